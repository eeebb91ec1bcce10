// Device set-ups and simulated moments shared by the simulator's tests.
#pragma once

#include "simulator/PlantConfig.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace lv::simtest {

using sim::DeviceKind;
using sim::DeviceSpec;
using sim::PlantConfig;

// A device of `kind` at `address` with option words as in the configuration ("kw=5 flags=3").
inline DeviceSpec device(DeviceKind kind, int address, const QString& options = {})
{
    DeviceSpec d;
    d.kind = kind;
    d.address = address;
    QString error;
    for (const QString& word : options.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_TRUE(PlantConfig::applyOption(word, d, error)) << qPrintable(error);
    return d;
}

// SimClock::now() at `hour` (fractions allowed) of 21 June 2024, a long summer day.
inline double midsummer(double hour)
{
    const QDateTime day(QDate(2024, 6, 21), QTime(0, 0));
    return double(day.toSecsSinceEpoch() + day.offsetFromUtc()) + hour * 3600.0;
}

} // namespace lv::simtest
