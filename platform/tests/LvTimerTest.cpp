/*
 * Checks when a timer runs and that it really ticks. Running needs both the enabled flag and an
 * interval other than zero, and either can be changed without losing the other. The tick test
 * turns the event loop itself, since timers deliver nothing without it.
 */
#include "platform/LvTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace lv;

TEST(LvTimer, IntervalZeroMeansStopped)
{
    LvTimer timer(nullptr, 0, true);
    EXPECT_FALSE(timer.isRunning());
    timer.setInterval(10);
    EXPECT_TRUE(timer.isRunning());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.isRunning());
    timer.setInterval(20);
    EXPECT_FALSE(timer.isRunning());
    timer.setEnabled(true);
    EXPECT_TRUE(timer.isRunning());
    timer.setInterval(0);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_TRUE(timer.enabled());
}

TEST(LvTimer, TicksWhileRunning)
{
    LvTimer timer(nullptr, 5, true);
    int ticks = 0;
    QObject::connect(&timer, &LvTimer::tick, [&] { ++ticks; });
    QElapsedTimer wait;
    wait.start();
    while (ticks < 2 && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(ticks, 2);
}
