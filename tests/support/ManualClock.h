// A clock that stands still until told to move: tests, galleries and benchmarks run against a known time.
#pragma once

#include "platform/Clock.h"

#include <cstdint>

namespace lv {

class ManualClock : public Clock {
public:
    explicit ManualClock(DateTime start) : now_(start) {}
    DateTime now() const override { return now_; }
    int64_t tickCount() const override { return ticks_; }
    void set(DateTime t) { ticks_ += (t.seconds() - now_.seconds()) * 1000; now_ = t; }
    void advanceSeconds(int64_t s) { set(now_.addSeconds(s)); }
    // Moves the tick count by `ms`, and the time by the whole seconds the tick count crosses.
    void advanceMs(int64_t ms)
    {
        const int64_t before = ticks_ / 1000;
        ticks_ += ms;
        now_ = now_.addSeconds(ticks_ / 1000 - before);
    }

private:
    DateTime now_;
    int64_t ticks_ = 0;
};

// A manual clock that is the program's clock while it lives.
class InstalledManualClock : public ManualClock {
public:
    explicit InstalledManualClock(DateTime start) : ManualClock(start) { Clock::setInstance(this); }
    ~InstalledManualClock() override { Clock::setInstance(nullptr); }
    InstalledManualClock(const InstalledManualClock&) = delete;
    InstalledManualClock& operator=(const InstalledManualClock&) = delete;
};

} // namespace lv
