// The one source of "now" for the whole suite. Tests install a fixed or stepping clock
// (tests/support/ManualClock.h) so the schedule, the logging timer and the averages run against a known time.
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

} // namespace lv
