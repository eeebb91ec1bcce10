// A program folder with a logged history for the trend viewer, for its gallery, its real-process checks and
// its benchmarks: the shipped LangData.mdb and Data1.mdb, a Config.qcf listing the devices, and device
// tables holding a plausible day of raw rows, a month of 5-minute rows and a year of hourly rows. The rows
// go in through SQLite directly, in one transaction, in the stored form.
#pragma once

#include <QDate>
#include <QString>

namespace lv::trend {

struct SampleHistory {
    int devices = 3;
    QDate today;
    bool rawDay = true;     // raw rows of `today`, every 5 seconds of daylight
    bool fiveMinute = true; // 5-minute rows of today's month
    bool hourly = true;     // hourly rows of every day of today's year
    bool allHours = false;  // hourly rows for all 24 hours (else daylight only)
};

// The table name of device n (1 -> "Inv01").
QString sampleTable(int n);

// Writes the folder (created when missing) from the databases in `shippedDatabases`. False on a failure,
// with the reason in `error`.
bool stageSampleHistory(const QString& folder, const QString& shippedDatabases, const SampleHistory& history,
                        QString* error = nullptr);

} // namespace lv::trend
