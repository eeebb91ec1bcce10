// The main program's shell around its window Main: the command-line switches, the hand-over to a copy
// that is already running (the local server "LumivoltaDDE" under the program's name), the service events
// (stop, pause and continue as SIGTERM, SIGUSR1 and SIGUSR2), closing from the tray or from another copy,
// and the tray icon. Start-up reaches it through StartupShell.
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

    // How the process ends after a shutdown that did not come from start-up; QCoreApplication::exit(0)
    // by default, so that the program returns from its event loop.
    void setEndProcess(std::function<void()> endProcess);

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

    // Closes the program: "net stop" of the service when it runs as one (not waited for), the shutdown,
    // and the end of the process.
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
    void shutDownAndEnd();
    SingleInstance& instance();

    TrayIcon* icon_;
    Main* main_ = nullptr;
    Service service_;
    std::unique_ptr<SingleInstance> instance_;
    std::function<void()> endProcess_;
};

} // namespace lv
