// The one source of "now" for the whole suite. Tests install a fixed or stepping clock so the schedule,
// the logging timer and the averages run against a known time.
#pragma once

#include "platform/DateTime.h"

#include <cstdint>

namespace lv {

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    // Milliseconds from an arbitrary start; only differences are meaningful (the classic tick count).
    virtual int64_t tickCount() const = 0;

    // The clock in use; the system clock unless a test installed another.
    static const Clock& instance();
    // Installs `clock` (not owned) until it is reset with nullptr.
    static void setInstance(const Clock* clock);
};

// Convenience for the common call.
inline DateTime now() { return Clock::instance().now(); }

// A clock that stands still until told to move; for tests.
class ManualClock : public Clock {
public:
    explicit ManualClock(DateTime start) : now_(start) {}
    DateTime now() const override { return now_; }
    int64_t tickCount() const override { return ticks_; }
    void set(DateTime t) { ticks_ += (t.seconds() - now_.seconds()) * 1000; now_ = t; }
    void advanceSeconds(int64_t s) { set(now_.addSeconds(s)); }

private:
    DateTime now_;
    int64_t ticks_ = 0;
};

} // namespace lv
