// The program's side of running as a system service (systemd unit data/lumivolta.service).
//
// - The program runs as a service when the environment variable LUMIVOLTA_SERVICE is set and not empty;
//   the unit sets it to its own name (%n), which is also the unit that "net stop" stops. INVOCATION_ID is
//   not used: systemd sets it for desktop autostart entries run as user services too.
// - Service events arrive as signals: SIGTERM and SIGINT stop, SIGUSR1 pause, SIGUSR2 continue. The handlers only
//   write the signal's number to a pipe; the GUI thread reads it and raises the Qt signals below, so all
//   the work happens between ticks like any other event. The start event is the process start itself;
//   there is no control event.
// - Event-log entries go to syslog with their type, number and text ("[type 4, event 110] Service
//   Continued"), under the display name as identifier; error entries (type 1) as LOG_ERR, warnings (2)
//   and audit failures (16) as LOG_WARNING, information (4) and audit successes (8) as LOG_INFO, entries
//   of any other type as LOG_NOTICE.
#pragma once

#include "platform/Values.h"

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace lv {

class Service : public QObject {
    Q_OBJECT
public:
    explicit Service(QObject* parent = nullptr);
    // Gives the three signals back to their earlier handlers when this object caught them.
    ~Service() override;

    // True while the program runs as a service (LUMIVOLTA_SERVICE set).
    static bool runsAsService();
    // The systemd unit the program runs under; empty when it is not a service.
    static QString unitName();

    // The name the entries are logged under; the program's name by default.
    QString displayName() const;
    void setDisplayName(const QString& name);

    // Catches SIGTERM, SIGINT, SIGUSR1 and SIGUSR2 for this object. One object at a time; false when the pipe or
    // a handler cannot be set up (logged).
    bool catchSignals();

    // True once a stop signal (SIGTERM or SIGINT) arrived while the signals were caught, also before the
    // event loop has read it: long work that runs before the loop (start-up) asks this to end early.
    static bool stopSignalled();

    // Writes an event-log entry.
    void logEvent(Integer type, Long number, const QString& text) const;
    // The syslog line and priority of an entry.
    static QString eventLine(Integer type, Long number, const QString& text);
    static int eventPriority(Integer type);

    // "net stop" of the service: asks systemd to stop the unit and does not wait for it. False when the
    // program is not a service or systemctl cannot be started.
    bool stopUnitWithoutWaiting() const;

    // Tests replace the syslog writer; nullptr restores it.
    using EventWriter = std::function<void(int priority, const QString& identifier, const QString& line)>;
    static void setEventWriter(EventWriter writer);

signals:
    void stopRequested();     // SIGTERM or SIGINT
    void pauseRequested();    // SIGUSR1
    void continueRequested(); // SIGUSR2

private:
    void readSignals();
    void releaseSignals();
    void closeSignalPipe();

    QString displayName_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace lv
