// The simulator's time: local wall-clock seconds that start at a chosen moment and run at a chosen speed,
// so a demo at night can show a sunny noon and a test can freeze the sun (speed 0).
#pragma once

#include <QDateTime>
#include <QElapsedTimer>

namespace lv::sim {

class SimClock {
public:
    SimClock();
    // Simulated time restarts at `start` (local time) and runs on from there.
    void setStart(const QDateTime& start);
    // Simulated seconds per real second, 0 or more.
    void setSpeed(double speed);
    // Seconds since 1970-01-01 00:00 local wall-clock time (time-zone offset added, so day boundaries
    // fall at local midnight).
    double now() const;

private:
    double startSeconds_ = 0;
    double speed_ = 1;
    QElapsedTimer elapsed_;
};

// Reads the --start text: "HH:MM", "HH:MM:SS", or a date and time "YYYY-MM-DD HH:MM[:SS]" (a "T" may join
// them). A time alone means that time today. Invalid when unreadable.
QDateTime parseStartTime(const QString& text);

} // namespace lv::sim
