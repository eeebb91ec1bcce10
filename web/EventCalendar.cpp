// Month calendar and day table of the Event rows.
#include "web/EventCalendar.h"

#include "platform/Clock.h"
#include "platform/dao/Database.h"
#include "platform/DateTime.h"
#include "platform/LvError.h"
#include "shared/Data1Tables.h"
#include "web/Data1Link.h"
#include "web/WebTexts.h"

#include <QDate>
#include <algorithm>

namespace lv {

namespace {

constexpr int kAlarmIconText = 218;
constexpr int kErrorIconText = 219;
// The offsets are added to an event number to find its text: event 5 is text 105 when raised and
// 283 when cleared.
constexpr int kRaisedEventText = 100;
constexpr int kClearedEventText = 278;
constexpr int kFirstErrorFlag = 32;

// Month and day go in without leading zeros: 2010, 8, 5 with "00:00:00" gives #2010/8/5 00:00:00#.
QString dateLiteral(int year, int month, int day, const char* time)
{
    return QStringLiteral("#%1/%2/%3 %4#").arg(year).arg(month).arg(day).arg(QLatin1String(time));
}

Recordset noSelection()
{
    return Recordset(); // a closed recordset: reading it fails as the missing selection does
}

QString icon(int picture, int text)
{
    return QStringLiteral("<img border=0 src=EventPic%1.jpg width=24 height=24 alt=\"%2\" >").arg(picture).arg(webText(text));
}

} // namespace

Database EventCalendar::data1()
{
    if (data1_)
        return data1_->database();
    return Database::OpenDatabase(Data1::path());
}

// Selects from the 1st of the month up to, but not including, the 1st of the next, so no month
// length is needed: for 2010/12 the bounds are 2010/12/1 and 2011/1/1.
void EventCalendar::GetMonthEvents(Integer year, Integer month)
{
    Database db = data1();
    Recordset rows = noSelection();
    if (month > 0) {
        // December runs to the 1st of January of the next year.
        const int nextYear = month == 12 ? year + 1 : year;
        const int nextMonth = month == 12 ? 1 : month + 1;
        rows = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [%2] >= %3 AND [%2] < %4")
                                    .arg(Data1::EventTable, Data1::EventTimeColumn, dateLiteral(year, month, 1, "00:00:00"),
                                         dateLiteral(nextYear, nextMonth, 1, "00:00:00")));
    }
    // The old days are dropped only once the query has gone through; a query that throws leaves
    // the former month's days in place. A month of 0 or less clears them and then fails at Eof().
    WebDayEvents_.fill(DayEvents{});
    if (rows.Eof())
        return;
    for (; !rows.Eof(); rows.MoveNext()) {
        const int d = rows.Fields(Data1::EventTimeColumn).DateValue().day();
        DayEvents& day = WebDayEvents_[size_t(d - 1)];
        // Rows past the limit are left out altogether, so they don't affect the day's alarm and
        // error flags either.
        if (day.count >= kMaxDayEvents)
            continue;
        ++day.count;
        day.numbers.push_back(Integer(rows.Fields(QStringLiteral("EventMun")).Value().toInt()));
    }
    for (DayEvents& day : WebDayEvents_)
        for (Integer n : day.numbers) {
            // Both flags can be set for one day: numbers 5 and 40 give an alarm and an error.
            day.alarm = day.alarm || n < kFirstErrorFlag;
            day.error = day.error || n >= kFirstErrorFlag;
        }
}

Integer EventCalendar::FirstWeekday(Integer year, Integer month)
{
    // The lengths are stored before the month is checked, so WebMonthLength_ holds this year's
    // values even when the call then fails.
    const auto lengths = monthLengths(year);
    std::copy(lengths.begin(), lengths.end(), WebMonthLength_.begin());
    if (month > 13)
        throw LvError(SubscriptOutOfRange, QStringLiteral("month %1").arg(month));
    // Month 13 runs on from December: the 1st of January of the next year. Months before January count
    // as January.
    if (month == 13)
        return Integer(Getfirstday(year + 1, 1));
    return Integer(Getfirstday(year, std::max<int>(month, 1)));
}

QString EventCalendar::BuildMonthCalendar(Integer year, Integer month)
{
    // These two calls fill the members read below: GetMonthEvents sets WebDayEvents_, and
    // FirstWeekday sets WebMonthLength_ and returns the column of the 1st.
    GetMonthEvents(year, month);
    const int w = FirstWeekday(year, month);
    // FirstWeekday accepts month 13, which would index past the twelve month lengths in the loop
    // below.
    if (month < 1 || month > 12)
        throw LvError(SubscriptOutOfRange, QStringLiteral("month %1").arg(month));
    // Six weeks of seven days; 0 marks a cell without a day. The longest case fits: with the 1st
    // on a Saturday (6), day 31 lands in cell 36.
    std::array<int, 42> cells{};
    for (int d = 1; d <= WebMonthLength_[size_t(month - 1)]; ++d) {
        // With the 1st on a Wednesday (w = 3), day 1 goes to cell 3 and day 5 to cell 7, the first
        // cell of the second row.
        const int cell = w + d - 1;
        if (cell < 0 || cell >= int(cells.size()))
            throw LvError(SubscriptOutOfRange, QStringLiteral("calendar cell %1").arg(cell));
        cells[size_t(cell)] = d;
    }

    // The clock is read once, so all cells are compared with the same date even if midnight passes
    // meanwhile.
    const DateTime today = now();
    QString out = QStringLiteral("\r\n");
    for (int row = 0; row < 6; ++row) {
        out += QStringLiteral("<tr>");
        for (int column = 0; column < 7; ++column) {
            const int d = cells[size_t(row * 7 + column)];
            if (d == 0) {
                out += QStringLiteral("<td></td>");
                continue;
            }
            const bool isToday = today.year() == year && today.month() == month && today.day() == d;
            out += isToday ? QStringLiteral("<td bgcolor=#99CCFF onclick = 'postdata(") : QStringLiteral("<td onclick = 'postdata(");
            out += QString::number(d) + QStringLiteral(");'>") + QString::number(d) + QStringLiteral("<br>");
            const DayEvents& events = WebDayEvents_[size_t(d - 1)];
            if (events.alarm)
                out += icon(0, kAlarmIconText);
            if (events.error)
                out += icon(1, kErrorIconText);
            out += QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\r\n");
    }
    return out;
}

QString EventCalendar::BuildDayEventTable(Integer year, Integer month, Integer day)
{
    Database db = data1();
    Recordset rows = noSelection();
    if (month > 0) {
        // The date carries over as a calendar does: months past 12 into the next years, days past the
        // month's end (or before its 1st) into the neighbouring months.
        const int months = year * 12 + (month - 1);
        // Counting months from year 0 carries the year: 2010, month 13, day 0 gives 24132 months,
        // that is January 2011, and adding -1 day gives 2010/12/31.
        const QDate date = QDate(months / 12, months % 12 + 1, 1).addDays(day - 1);
        rows = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [%2] BETWEEN %3 AND %4")
                                    .arg(Data1::EventTable, Data1::EventTimeColumn, dateLiteral(date.year(), date.month(), date.day(), "00:00:00"),
                                         dateLiteral(date.year(), date.month(), date.day(), "23:59:59")));
    }
    // Only a query without rows gives the NoData row; for a month of 0 or less the recordset is
    // closed and Eof() fails instead.
    if (rows.Eof())
        return QStringLiteral("<tr><td>NoData</td></tr>");
    auto cell = [](const QString& value) { return QStringLiteral("<td align='center'>") + value + QStringLiteral("</td>"); };
    QString out;
    for (; !rows.Eof(); rows.MoveNext()) {
        const int number = rows.Fields(QStringLiteral("EventMun")).Value().toInt();
        const bool raised = rows.Fields(QStringLiteral("Type")).Value().toBool();
        // The cell helper inserts its value as it stands, so the device name is escaped before it
        // is passed in.
        out += QStringLiteral("<tr>") + cell(rows.Fields(Data1::EventTimeColumn).Text()) +
               cell(rows.Fields(QStringLiteral("MachineMun")).Text()) +
               cell(rows.Fields(QStringLiteral("MachineName")).Text().toHtmlEscaped()) +
               cell(webText(number + (raised ? kRaisedEventText : kClearedEventText))) + QStringLiteral("</tr>");
    }
    return out;
}

} // namespace lv
