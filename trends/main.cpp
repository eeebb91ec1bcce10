// TrendView: the trend viewer. Its one argument is the language index (0..10).
#include "platform/LogLines.h"
#include "platform/gui/DesktopMessages.h"
#include "platform/gui/ScreenPlacement.h"
#include "platform/system/Processes.h"
#include "trends/TrendWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    lv::LogLines::install();
    // Started from the monitor window, it may outlive the main program and whoever read its output.
    lv::Processes::keepRunningWhenOutputReaderGoes();
    QApplication app(argc, argv);
    lv::DesktopMessages::install();
    lv::keepWindowsOnScreen();
    const QStringList args = app.arguments().mid(1);
    lv::trend::TrendWindow window;
    window.showMaximized();
    if (!window.Start(args.join(QLatin1Char(' '))))
        return 0;
    return app.exec();
}
