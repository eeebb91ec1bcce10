// Loading a month of event rows.
#include "events/EventMonth.h"

#include "platform/dao/Database.h"
#include "platform/DateTime.h"
#include "platform/LvError.h"
#include "shared/Data1Tables.h"

namespace lv {

EventMonth::EventMonth()
    : days_(std::make_unique<std::array<EventDay, 31>>())
{
}

QString EventMonth::monthQuery(Integer year, Integer month)
{
    const QString& time = Data1::EventTimeColumn;
    QString sql = QStringLiteral("Select *  From [%1] Where ").arg(Data1::EventTable);
    sql += QStringLiteral(" [%1] >= #%2/%3/01#").arg(time).arg(year).arg(month);
    sql += QStringLiteral(" AND ");
    // December rolls over into the next year: 2024 and 12 end at #2025/01/01#. The strict bound on
    // the next 1st takes in the whole last day without needing the month's length.
    if (month == 12)
        sql += QStringLiteral(" [%1] < #%2/01/01#").arg(time).arg(year + 1);
    else
        sql += QStringLiteral(" [%1] < #%2/%3/01#").arg(time).arg(year).arg(month + 1);
    return sql;
}

void EventMonth::clear()
{
    for (EventDay& d : *days_) {
        d.Count = 0;
        d.IconSlot.fill(-1);
    }
}

bool EventMonth::reloadmon(QString* problem)
{
    try {
        Database db = Database::OpenDatabase(Data1::path());
        Recordset rs = db.OpenRecordset(monthQuery(ShownYear, ShownMonth));
        // Reached only once the query has opened. A failure while reading rows ends in the catch,
        // which clears again so that no half-read month remains.
        clear();
        if (!rs.Eof()) {
            Field time = rs.Fields(Data1::EventTimeColumn);
            Field number = rs.Fields(QStringLiteral("EventMun"));
            Field name = rs.Fields(QStringLiteral("MachineName"));
            Field machine = rs.Fields(QStringLiteral("MachineMun"));
            Field type = rs.Fields(QStringLiteral("Type"));
            for (; !rs.Eof(); rs.MoveNext()) {
                // The query admits a single month, so the index stays within 0..30; the 31st lands
                // in record 30.
                EventDay& d = (*days_)[size_t(time.DateValue().day() - 1)];
                // A full day drops its further rows, but the loop goes on because later rows can
                // belong to other days.
                if (d.Count >= EventDay::kMaxRows)
                    continue;
                const int i = d.Count;
                d.DateANDTime[i] = time.Text();
                d.EventMun[i] = toInteger(number.Value().toDouble());
                d.MachineName[i] = name.Value().toString();
                d.MachineMun[i] = toInteger(machine.Value().toDouble());
                d.Type[i] = type.Value().toBool();
                ++d.Count;
            }
        }
        for (EventDay& d : *days_) {
            for (int i = 0; i < d.Count; ++i) {
                // Number 31 marks position 0 and 32 marks position 1; a day with both gets both
                // icons.
                if (d.EventMun[i] < 32)
                    d.IconSlot[0] = 0;
                else
                    d.IconSlot[1] = 1;
            }
        }
        return true;
    } catch (const LvError& e) {
        clear();
        if (problem)
            *problem = QString::fromUtf8(e.what());
        return false;
    }
}

Integer EventMonth::Getfirstday(Integer year, Integer month)
{
    const int m = month == -1 ? 1 : month;
    // The lv:: is needed because the member of the same name hides the free function. It runs
    // before MonthDays is written, so a refused month leaves the earlier lengths in place.
    const int first = lv::Getfirstday(year, m); // error 9 outside 1..12
    const std::array<int, 12> lengths = monthLengths(year);
    // Shifted by one so that the month number is the index: for 2024, MonthDays[2] is 29.
    for (int i = 0; i < 12; ++i)
        MonthDays[size_t(i + 1)] = Integer(lengths[size_t(i)]);
    return Integer(first);
}

} // namespace lv
