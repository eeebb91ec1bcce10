// The main window's shutdown sequence. Every step is passed over on failure so that the later ones still
// run; the process ends afterwards in any case (the caller ends it).
#include "service/Main.h"

#include "service/DebugView.h"
#include "links/LinkPort.h"
#include "platform/LvError.h"
#include "device/Machine.h"
#include "platform/WaitingEvents.h"
#include "web/WebServer.h"
#include "platform/gui/WindowRegistry.h"

#include <QStringList>

namespace lv {

namespace {

// The windows in the order they close: CSV export, calendar, schedule, mail settings, event log, event day
// grid, web server, SMS settings, language picker, add-component dialog, About box, and last the monitor
// window, which saves the array-map layout as it closes. Windows this program does not define are absent.
const QStringList& windowsInClosingOrder()
{
    static const QStringList names{
        QStringLiteral("Form2"), QStringLiteral("Form3"), QStringLiteral("Form4"), QStringLiteral("Form5"),
        QStringLiteral("Form6"), QStringLiteral("Form7"), QStringLiteral("Form8"), QStringLiteral("Form9"),
        QStringLiteral("LanguageForm"), QStringLiteral("ObjectLIst"), QStringLiteral("Form16"), QStringLiteral("Form1")};
    return names;
}

} // namespace

void Main::ShutdownProgram()
{
    // A close or stop that arrives while the sequence lets events run must not start it a second time.
    if (shuttingDown_)
        return;
    shuttingDown_ = true;

    // 1: ticks and commands already waiting run before the timers stop.
    passOver([] { letWaitingEventsRun(); });
    // 2
    ExitLumivolta = true;
    // 3: the poll loop, the logging timer and the tray timer stop; the schedule timer stays enabled.
    passOver([&] { poll.Timer1.setEnabled(false); });
    passOver([&] { logging.Timer2.setEnabled(false); });
    passOver([&] { tray.Timer3.setEnabled(false); });
    // Rows that wait for another program's write lock get a short wait for it.
    passOver([&] { logging.finishHeldRows(LoggingTimer::kStopWaitMs); });
    // 4: the web server stops and unloads (it agrees now that ExitLumivolta is set).
    if (webServer_) {
        passOver([&] { webServer_->StopWebServer(); });
        passOver([&] { webServer_->Unload(); });
    }
    // 5
    passOver([&] { tray.DeleteTrayIcon(); });
    // 6
    poll.CurrentLink = nullptr;
    // 7: every link of every device, sensor links included; links of unknown kind are passed over.
    for (const auto& device : machines) {
        Integer adjunct = 0;
        if (!passOver([&] { adjunct = device->AdjunctNum(); }))
            continue;
        for (Integer k = 0; k <= adjunct; ++k) {
            passOver([&] {
                LinkPort* link = linkAt(device->GetConnectType(k), int(device->GetLineMun(k)));
                if (link)
                    link->DisConnect();
            });
        }
    }
    // 8: element 0 goes with the window.
    passOver([&] {
        if (machines.size() > 1)
            machines.resize(1);
    });
    // 9: the windows, then the main window itself (visible only as the debug view).
    for (const QString& name : windowsInClosingOrder())
        passOver([&] { WindowRegistry::unload(name); });
    passOver([&] {
        if (debugView_)
            debugView_->hide();
    });
}

} // namespace lv
