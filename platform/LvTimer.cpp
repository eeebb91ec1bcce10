/*
 * Keeps interval and on/off flag apart and rebuilds the Qt timer from both, so an interval set
 * while disabled counts once enabled.
 */
#include "platform/LvTimer.h"

namespace lv {

LvTimer::LvTimer(QObject* parent, int intervalMs, bool enabled)
    : QObject(parent), interval_(intervalMs < 0 ? 0 : intervalMs), enabled_(enabled)
{
    connect(&timer_, &QTimer::timeout, this, &LvTimer::tick);
    apply();
}

void LvTimer::setInterval(int ms)
{
    interval_ = ms < 0 ? 0 : ms;
    apply();
}

void LvTimer::setEnabled(bool on)
{
    // Enabling a running timer again leaves its count undisturbed.
    if (on == enabled_)
        return;
    enabled_ = on;
    apply();
}

void LvTimer::apply()
{
    timer_.stop();
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
}

} // namespace lv
