// The program Lumivolta: the main window Main and its event loop. Without a display, or when it runs as
// a service, the program runs on Qt's offscreen platform and every message goes to the log.
#include "DesktopMessages.h"
#include "Main.h"
#include "Service.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    const bool headless = lv::Service::runsAsService()
                          || (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    lv::DesktopMessages::install();

    // The switches are compared with the whole command line, the arguments joined by blanks.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    lv::Main window;
    if (!window.startUp(arguments.join(QLatin1Char(' '))))
        return 0;
    return QApplication::exec();
}
