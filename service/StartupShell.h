// What start-up asks of the program's shell: the command-line switches, the hand-over to a copy that is
// already running, the service's name and the monitor window. Start-up calls these steps in its order;
// a program built without a shell passes them by and says so in the log.
#pragma once

#include <QString>

namespace lv {

class StartupShell {
public:
    virtual ~StartupShell() = default;

    // The service's display name, for a known edition.
    virtual void setServiceDisplayName(const QString& name) = 0;
    // Acts on the command-line switches; with `exitAllowed` it may shut the program down. True when the
    // program is to end now.
    virtual bool ProcessCommandLine(const QString& commandLine, bool exitAllowed) = 0;
    // True when another copy of the program runs for this user.
    virtual bool otherCopyRunning() = 0;
    virtual void SendToRunningInstance(const QString& command) = 0;
    virtual void ShutdownProgram() = 0;
    // True once a stop was asked for; start-up that waited on a box meanwhile then ends with the shutdown.
    virtual bool stopRequested() const = 0;
    // Shows the monitor window.
    virtual void ShowMonitorWindow() = 0;
};

} // namespace lv
