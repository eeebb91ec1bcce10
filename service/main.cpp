// The program Lumivolta: the main window Main and its event loop. Without a display, or when it runs as
// a service, the program runs on Qt's offscreen platform and every message goes to the log. The shell
// handles the switches, the hand-over to a running copy, the service's signals and the tray icon.
#include "platform/EventLoop.h"
#include "platform/LogLines.h"
#include "platform/gui/DesktopMessages.h"
#include "platform/gui/ScreenPlacement.h"
#include "service/Main.h"
#include "platform/system/Processes.h"
#include "platform/system/Service.h"
#include "service/Shell.h"
#include "service/SuiteWindows.h"
#include "platform/gui/SystemTrayIcon.h"
#include "platform/gui/WindowRegistry.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    lv::LogLines::install();
    lv::Processes::keepRunningWhenOutputReaderGoes();
    const bool headless = lv::Service::runsAsService()
                          || (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    lv::useQtEventLoop(); // the web server answers many short connections
    QApplication app(argc, argv);
    lv::WindowRegistry::keepRunningWithoutWindows();
    lv::DesktopMessages::install();
    lv::keepWindowsOnScreen();

    // The switches are compared with the whole command line, the arguments joined by blanks.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    lv::SystemTrayIcon icon;
    lv::Shell shell(&icon);
    lv::Main window(&shell);
    shell.attach(window);
    lv::defineSuiteWindows(window, shell);
    shell.catchServiceSignals();
    const int code = window.startUp(arguments.join(QLatin1Char(' '))) ? shell.run() : 0;
    // The windows that the shutdown unloaded go before the process ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
