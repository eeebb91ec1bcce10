// Hourly energy of one day from the hourly tables and today's raw samples.
#include "web/HourBars.h"

#include "platform/Clock.h"
#include "platform/dao/Database.h"
#include "platform/LvError.h"
#include "device/Machine.h"
#include "platform/ProgramFolder.h"
#include "web/WebHost.h"

namespace lv {

namespace {

// A date-time literal of the query dialect, the date without leading zeros: #2010/8/5 13:00:00#.
QString literal(Integer year, Integer month, Integer day, const QString& time)
{
    return QStringLiteral("#%1/%2/%3 %4#").arg(year).arg(month).arg(day).arg(time);
}

} // namespace

void BuildHourBars(const WebHost& host, std::array<double, 24>& HourBars, Integer machine, Integer year, Integer month,
                   Integer day)
{
    HourBars.fill(0);
    const std::vector<Machine*> machines = host.Machines();
    if (machine != -1 && (machine < 0 || size_t(machine) >= machines.size()))
        return;
    Database db;
    if (!passOver([&] { db = Database::OpenDatabase(ProgramFolder::file(QStringLiteral("\\database\\Data1.mdb"))); }))
        return;

    const DateTime clock = now();
    const bool today = clock.year() == year && clock.month() == month && clock.day() == day;
    const QString hour = QStringLiteral("%1").arg(clock.hour(), 2, 10, QLatin1Char('0'));
    const bool all = machine == -1;

    auto readDevice = [&](const Machine& m) {
        const QString table = m.GetTableName();
        passOver([&] {
            Recordset rows = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1SpeedH] WHERE [DateAndTime] BETWEEN %2 AND %3")
                                                  .arg(table, literal(year, month, day, QStringLiteral("00:00:00")),
                                                       literal(year, month, day, QStringLiteral("23:59:59"))));
            for (; !rows.Eof(); rows.MoveNext())
                passOver([&] {
                    const int h = rows.Fields(0).DateValue().hour();
                    const QVariant value = rows.Fields(1).Value();
                    if (value.isNull())
                        throw LvError(TypeMismatch, QStringLiteral("hourly row without a value"));
                    // One device: a later row of the hour replaces an earlier one; all devices add up.
                    HourBars[size_t(h)] = (all ? HourBars[size_t(h)] : 0.0) + value.toDouble();
                });
        });
        if (!today)
            return;
        passOver([&] {
            Recordset sum = db.OpenRecordset(QStringLiteral("SELECT SUM(Output_power) FROM [%1] WHERE [DateAndTime] BETWEEN %2 AND %3")
                                                 .arg(table, literal(year, month, day, hour + QStringLiteral(":00:00")),
                                                      literal(year, month, day, hour + QStringLiteral(":59:59"))));
            const QVariant samples = sum.Fields(0).Value();
            if (samples.isNull())
                return; // no sample yet in the running hour
            const double energy = samples.toDouble() * host.TimeSpend() / 3600.0;
            HourBars[size_t(clock.hour())] = (all ? HourBars[size_t(clock.hour())] : 0.0) + energy;
        });
    };

    if (all) {
        for (const Machine* m : machines)
            readDevice(*m);
    } else {
        readDevice(*machines[size_t(machine)]);
    }
    db.Close();
}

} // namespace lv
