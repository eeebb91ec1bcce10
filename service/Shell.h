// The main program's shell around its window Main: the command-line switches, the hand-over to a copy
// that is already running (the local server "LumivoltaDDE" under the program's name), the service events
// (stop, pause and continue as SIGTERM, SIGUSR1 and SIGUSR2), closing from the tray or from another copy,
// and the tray icon. Start-up reaches it through StartupShell.
//
// A stop (the service's stop, "close", the tray's Close, the monitor window before the settings editor)
// may come while a handler waits on a message box or a modal window. It closes what is open as cancelled,
// leaves every event loop, and the shutdown runs once the handlers have returned: after the main loop in
// run(), or at the end of start-up when the stop came during it. A second stop meanwhile does no harm.
#pragma once

#include "platform/system/Service.h"
#include "platform/system/SingleInstance.h"
#include "service/StartupShell.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace lv {

class Main;
class TrayIcon;

class Shell : public QObject, public StartupShell {
    Q_OBJECT
public:
    // `icon` (not owned, may be nullptr) is the tray icon the program shows.
    explicit Shell(TrayIcon* icon = nullptr, QObject* parent = nullptr);
    ~Shell() override;

    // The window whose start-up, timers and shutdown the shell serves; before its start-up.
    void attach(Main& main);
    // Catches the service's stop, pause and continue signals; false when they cannot be caught (logged).
    bool catchServiceSignals();

    // How a stop leaves the event loops; QCoreApplication::exit(0) by default (every running loop ends,
    // and run() returns to its caller).
    void setLeaveEventLoops(std::function<void()> leave);

    // Runs the event loop until it ends; after a stop, runs the shutdown. The process's exit code.
    int run();
    // A stop was asked for (the shutdown follows once the handlers have returned).
    bool stopRequested() const override { return stopRequested_; }

    // StartupShell
    void setServiceDisplayName(const QString& name) override;
    bool ProcessCommandLine(const QString& commandLine, bool exitAllowed) override;
    bool otherCopyRunning() override;
    void SendToRunningInstance(const QString& command) override;
    void ShutdownProgram() override;
    void ShowMonitorWindow() override;

    // Sets the text value `name` of the current user's Run key (created when missing) to `Comm`, which
    // also writes the autostart entry; the RunServices key for the 9x branch. False when the key cannot
    // be opened or created; a failure to set the value is not looked at.
    static bool SetStartProgram(const QString& name, const QString& Comm);
    static bool SetStartProgram98(const QString& name, const QString& Comm);
    // The Run value's data: the program in double quotes, then " \M" when `withSwitch`.
    static QString runData(bool withSwitch);

    // Closes the program: "net stop" of the service when it runs as one (not waited for), then the stop.
    void CloseProgram_Click();

    // The service events.
    void serviceStop();
    void servicePause();
    void serviceContinue();

    Service& service() { return service_; }
    SingleInstance* singleInstance() const { return instance_.get(); }

private:
    void SendDdeCommand(const QString& command);
    // Runs `step`; a failure becomes the event-log entry (type 109, number 1, "[number] description").
    void withFailureEntry(const std::function<void()>& step);
    // Closes open boxes and modal windows as cancelled and leaves the event loops.
    void requestStop();
    SingleInstance& instance();

    TrayIcon* icon_;
    Main* main_ = nullptr;
    Service service_;
    std::unique_ptr<SingleInstance> instance_;
    std::function<void()> leaveEventLoops_;
    bool stopRequested_ = false;
};

} // namespace lv
