// System clock and the replaceable instance pointer.
#include "platform/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace lv {

namespace {
class SystemClock : public Clock {
public:
    SystemClock() { started_.start(); }
    DateTime now() const override { return DateTime::fromQDateTime(QDateTime::currentDateTime()); }
    // Counts from the construction of this clock, which happens at the first call of instance().
    int64_t tickCount() const override { return started_.elapsed(); }

private:
    QElapsedTimer started_;
};

// Not owned: whoever installs a clock must reset this before destroying it, or later calls read a
// dead object.
const Clock* g_installed = nullptr;
} // namespace

const Clock& Clock::instance()
{
    static const SystemClock systemClock;
    return g_installed ? *g_installed : systemClock;
}

void Clock::setInstance(const Clock* clock)
{
    g_installed = clock;
}

} // namespace lv
