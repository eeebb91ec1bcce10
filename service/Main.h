// Main: the main program's hidden main window. It owns the Machine array and the three arrays of link
// controls for the whole run, the poll loop with Timer1, and start-up: the edition's program name, the
// settings and the language, Config.qcf, and finally the timers. In debug mode ("\Debug") it shows
// itself as the debug view.
//
// The arrays are indexed as Config.qcf numbers them; element 0 of each exists from the start, also
// when the file configures none, and start-up adds the further ones. Nothing is removed before the end.
#pragma once

#include "platform/DateTime.h"
#include "service/DeviceEvents.h"
#include "service/LoggingTimer.h"
#include "service/PollLoop.h"
#include "service/TrayStatus.h"
#include "platform/Values.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace lv {

struct DeviceLine;
class DebugView;
class HidLinkObj;
class LinkPort;
class Machine;
class SerialLinkObj;
class ScheduleFiring;
class ScheduleStore;
class StartupShell;
class WebServer;
// The TCP link control; its class name is also a link kind's, hence the elaborated name.
using TcpLink = class RJ45;

class Main : public QObject {
    Q_OBJECT
public:
    // `shell` (not owned) runs the start-up steps of the command line, the running copy and the monitor
    // window; without one those steps are passed by with a log line.
    explicit Main(StartupShell* shell = nullptr, QObject* parent = nullptr);
    ~Main() override;

    // Start-up in its order; every step runs even when an earlier one failed. False when the program is
    // to end at once (the shell handed over to a running copy or acted on a closing switch).
    bool startUp(const QString& commandLine);

    // Reads "\Config.qcf": poll interval, save period, devices and links. Logs every line it cannot read
    // (its number from 1 and the field); a device whose line cannot be read is refused (not polled), a link
    // whose line cannot be read keeps no settings, and a count that cannot be read or is larger than the
    // lines left in the file ends the reading there. The first such failure is then reported to the
    // caller, after everything readable was set up.
    void ReadConfigFile();

    // The link control of a kind and index; nullptr when the array has no such element.
    LinkPort* linkAt(EnumConnectType kind, int index) const;
    // The Machine array from element 0 to the last, for the parts that work over every device.
    std::vector<Machine*> machineList() const;

    // Control arrays: Machine, SerialLinkObj, HidLinkObj and RJ.
    std::vector<std::unique_ptr<Machine>> machines;
    std::vector<std::unique_ptr<SerialLinkObj>> serialLinks;
    std::vector<std::unique_ptr<HidLinkObj>> hidLinks;
    std::vector<std::unique_ptr<TcpLink>> tcpLinks;

    // The poll loop and its timer Timer1.
    PollLoop poll;

    // The shutdown sequence up to the end of the process, which is the caller's: lets waiting events run,
    // sets ExitLumivolta, stops the timers, the web server and the tray icon, disconnects every link, drops
    // the devices and closes the windows. Every step runs even when an earlier one failed; a second call
    // while one runs returns at once.
    void ShutdownProgram();
    // Set at the very start of the shutdown; windows and the web server agree to unload only then.
    bool ExitLumivolta = false;

    bool DebugMode = false;
    QString ProgramName;
    Integer MachineMax = 0;
    DateTime StartTime;

    // The answers to the events of the Machine array: event rows, e-mail and SMS, StatusLevel.
    DeviceEvents events;
    // The tray icon with Timer3; the shell gives it the icon.
    TrayStatus tray{ProgramName, events.StatusLevel()};

    // Timer2: raw rows, averages and the data board over the connected devices.
    LoggingTimer logging{[this] { return machineList(); }};
    // The schedule store, made at step 3 when the program name is known, and ScheduleTimer that fires it.
    std::unique_ptr<ScheduleStore> schedule;
    std::unique_ptr<ScheduleFiring> scheduleFiring;

    // Values that other parts own, read here for the windows: the tray's status level (the device events),
    // the save period and the previous 5-minute and hourly pass times (the logging timer).
    Integer StatusLevel() const { return events.StatusLevel(); }
    Integer TimeSpend() const { return logging.TimeSpend(); }
    DateTime Last5MinTime() const { return logging.Last5MinTime(); }
    DateTime LastHourTime() const { return logging.LastHourTime(); }

    // The debug view, made by start-up in debug mode only.
    DebugView* debugView() const { return debugView_.get(); }
    // The web server, made by start-up when Set.qcf switches it on; nullptr otherwise.
    WebServer* webServer() const { return webServer_.get(); }

private:
    // Sets device `index` up from its line; its tables are made in the start-up's logging pass `tables`.
    void configureDevice(int index, const DeviceLine& line, LogPass& tables);
    void enableTimers();

    void startWebServer();

    class WebHostOfMain;
    StartupShell* shell_;
    bool shuttingDown_ = false;
    std::unique_ptr<DebugView> debugView_;
    std::unique_ptr<WebHostOfMain> webHost_;
    std::unique_ptr<WebServer> webServer_;
};

} // namespace lv
