// Hourly energy of one day from the hourly tables and today's raw samples.
#include "web/HourBars.h"

#include "platform/Clock.h"
#include "platform/LvError.h"
#include "device/Machine.h"
#include "shared/Data1Tables.h"
#include "web/Data1Link.h"
#include "web/WebHost.h"

namespace lv {

namespace {

// A date-time literal of the query dialect, the date without leading zeros: #2010/8/5 13:00:00#.
QString literal(Integer year, Integer month, Integer day, const QString& time)
{
    return QStringLiteral("#%1/%2/%3 %4#").arg(year).arg(month).arg(day).arg(time);
}

// The devices the bars add up: the one asked for, or all of them for -1; none for an unknown device.
std::vector<const Machine*> devicesOf(const WebHost& host, Integer machine)
{
    const std::vector<Machine*> machines = host.Machines();
    if (machine == -1)
        return {machines.begin(), machines.end()};
    if (machine < 0 || size_t(machine) >= machines.size())
        return {};
    return {machines[size_t(machine)]};
}

// The hourly rows of the day. One device: a later row of the hour replaces an earlier one; all devices add
// up. False when a query failed (the bars then lack that device).
bool readHourlyRows(Database& db, const std::vector<const Machine*>& devices, bool all, std::array<double, 24>& HourBars,
                    Integer year, Integer month, Integer day)
{
    bool whole = true;
    for (const Machine* m : devices) {
        whole = passOver([&] {
            Recordset rows = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [%2] BETWEEN %3 AND %4")
                                                  .arg(Data1::hourTable(m->GetTableName()), Data1::TimeColumn, literal(year, month, day, QStringLiteral("00:00:00")),
                                                       literal(year, month, day, QStringLiteral("23:59:59"))));
            for (; !rows.Eof(); rows.MoveNext())
                passOver([&] {
                    const int h = rows.Fields(0).DateValue().hour();
                    const QVariant value = rows.Fields(1).Value();
                    if (value.isNull())
                        throw LvError(TypeMismatch, QStringLiteral("hourly row without a value"));
                    HourBars[size_t(h)] = (all ? HourBars[size_t(h)] : 0.0) + value.toDouble();
                });
        }) && whole;
    }
    return whole;
}

// Today's running hour from the raw samples: their sum times the save period over 3600 s. One device's
// energy replaces the hour's value, all devices' energies add to it; no sample yet leaves it.
void addRunningHour(const WebHost& host, Database& db, const std::vector<const Machine*>& devices, bool all,
                    std::array<double, 24>& HourBars, const DateTime& clock)
{
    const QString hour = QStringLiteral("%1").arg(clock.hour(), 2, 10, QLatin1Char('0'));
    const Integer year = Integer(clock.year()), month = Integer(clock.month()), day = Integer(clock.day());
    double& bar = HourBars[size_t(clock.hour())];
    for (const Machine* m : devices)
        passOver([&] {
            Recordset sum = db.OpenRecordset(QStringLiteral("SELECT SUM(%1) FROM [%2] WHERE [%3] BETWEEN %4 AND %5")
                                                 .arg(Data1::PowerColumn, m->GetTableName(), Data1::TimeColumn, literal(year, month, day, hour + QStringLiteral(":00:00")),
                                                      literal(year, month, day, hour + QStringLiteral(":59:59"))));
            const QVariant samples = sum.Fields(0).Value();
            if (samples.isNull())
                return;
            const double energy = samples.toDouble() * host.TimeSpend() / 3600.0;
            bar = (all ? bar : 0.0) + energy;
        });
}

bool isToday(const DateTime& clock, Integer year, Integer month, Integer day)
{
    return clock.year() == year && clock.month() == month && clock.day() == day;
}

} // namespace

void BuildHourBars(const WebHost& host, std::array<double, 24>& HourBars, Integer machine, Integer year, Integer month,
                   Integer day)
{
    HourBars.fill(0);
    const std::vector<const Machine*> devices = devicesOf(host, machine);
    if (devices.empty() && machine != -1)
        return;
    Database db;
    if (!passOver([&] { db = Database::OpenDatabase(Data1::path()); }))
        return;
    const DateTime clock = now();
    readHourlyRows(db, devices, machine == -1, HourBars, year, month, day);
    if (isToday(clock, year, month, day))
        addRunningHour(host, db, devices, machine == -1, HourBars, clock);
    db.Close();
}

void HourBarsSource::build(const WebHost& host, Data1Link& data1, std::array<double, 24>& HourBars, Integer machine,
                           Integer year, Integer month, Integer day)
{
    HourBars.fill(0);
    const std::vector<const Machine*> devices = devicesOf(host, machine);
    if (devices.empty() && machine != -1)
        return;
    Database db;
    if (!passOver([&] { db = data1.database(); }))
        return;
    const DateTime clock = now();
    const Key key{machine, year, month, day, clock.year(), clock.month(), clock.day(), clock.hour(), devices.size()};
    if (!cached_ || !(*cached_ == key)) {
        cached_.reset();
        finished_.fill(0);
        if (readHourlyRows(db, devices, machine == -1, finished_, year, month, day))
            cached_ = key; // a failed query is tried again by the next page
    }
    HourBars = finished_;
    if (isToday(clock, year, month, day))
        addRunningHour(host, db, devices, machine == -1, HourBars, clock);
}

} // namespace lv
