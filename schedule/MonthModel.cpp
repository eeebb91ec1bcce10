// The month model of the schedule editor; see MonthModel.h.
#include "schedule/MonthModel.h"

#include "platform/DateTime.h"
#include "schedule/CancelMarkers.h"
#include "schedule/ScheduleCalendar.h"

namespace lv {

namespace {

// Action codes by icon number: "T" is icon 0 .. "M" icon 7.
const QString kIconCodes = QStringLiteral("TLCSRABM");

} // namespace

QString MonthModel::queryText(int year, int month)
{
    const QString upper = month < 12 ? QStringLiteral("%1/%2/01#").arg(year).arg(month + 1)
                                     : QStringLiteral("%1/01/01#").arg(year + 1);
    QString repeating;
    for (int w = 0; w <= 6; ++w)
        repeating += QStringLiteral(",'W%1'").arg(w);
    for (int d = 1; d <= 31; ++d)
        repeating += QStringLiteral(",'M%1'").arg(d);
    return QStringLiteral("Select *  From [schedule] Where  [date] >= #%1/%2/01# AND  [date] < #")
               .arg(year)
               .arg(month)
        + upper + QStringLiteral(" Or [rept] In ('Day'") + repeating + QStringLiteral(" )");
}

const ScheduleRow* MonthModel::place(const std::vector<ScheduleRow>& rows, int year, int month)
{
    std::array<std::vector<ScheduleRow>, 31> days;
    const ScheduleRow* overflow = nullptr;
    // Adds the row to day d (1..31); false when the day is already full.
    const auto add = [&days](int d, const ScheduleRow& row) {
        auto& day = days[size_t(d - 1)];
        if (day.size() >= size_t(kScheduleDayLimit))
            return false;
        day.push_back(row);
        return true;
    };

    for (const ScheduleRow& row : rows) {
        bool placed = true;
        if (row.rept.startsWith(QLatin1Char('D'))) {
            for (int d = 1; d <= 31 && placed; ++d)
                if (IsDateStarted(year, month, d, row.date))
                    placed = add(d, row);
        } else if (row.rept.startsWith(QLatin1Char('W'))) {
            const double weekday = codeNumber(row.rept);
            int w = Getfirstday(year, month);
            for (int d = 1; d <= 31 && placed; ++d, w = (w + 1) % 7)
                if (w == weekday && IsDateStarted(year, month, d, row.date))
                    placed = add(d, row);
        } else if (row.rept.startsWith(QLatin1Char('M'))) {
            // A code that names no day of a month (none is written so, but the table is outside input) places
            // the row on no day rather than outside the month's records.
            const double d = codeWholeNumber(row.rept);
            if (d >= 1 && d <= 31 && IsDateStarted(year, month, int(d), row.date))
                placed = add(int(d), row);
        } else if (row.rept.startsWith(QLatin1Char('N'))) {
            // The query returns a one-time row only when it is dated in this month: no start test.
            placed = add(dayOfDateText(row.date), row);
        }
        if (!placed) {
            overflow = &row;
            break;
        }
    }

    if (!overflow)
        for (auto& day : days)
            applyCancelMarkers(day);

    for (size_t d = 0; d < days.size(); ++d) {
        ScheduleDay& record = MonthSchedule[d];
        record = ScheduleDay{};
        for (const ScheduleRow& entry : days[d]) {
            record.add(entry);
            const auto icon = entry.event.isEmpty() || overflow ? -1 : kIconCodes.indexOf(entry.event[0]);
            if (icon >= 0)
                record.icon[size_t(icon)] = true;
        }
    }
    return overflow;
}

} // namespace lv
