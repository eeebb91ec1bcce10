// The calendar's cells and navigation.
#include "monitor/CalendarModel.h"

#include "platform/DateTime.h"

namespace lv {

// Works out which day each calendar cell holds and steps the shown month. RepaintTable rebuilds
// DayOfCell after each change made by these methods, and clicks, colours and texts are answered
// from it, so start must run first. Paging leaves the marked ForceDate as it is.
void CalendarModel::start(const QDate& force)
{
    ForceDate = force;
    ShownYear = Integer(force.year());
    ShownMonth = Integer(force.month());
    RepaintTable();
}

void CalendarModel::RepaintTable()
{
    DayOfCell.fill(-1);
    const std::array<int, 12> lengths = monthLengths(ShownYear);
    for (int m = 1; m <= 12; ++m)
        MonthDays[size_t(m)] = Integer(lengths[size_t(m - 1)]);
    const int first = Getfirstday(ShownYear, ShownMonth);
    // With first = 3, day 1 lands in cell 10. Even first = 6 with 31 days ends at cell 43, inside
    // the 49.
    for (int d = 1; d <= MonthDays[size_t(ShownMonth)]; ++d)
        DayOfCell[size_t(first + 6 + d)] = Integer(d);
}

bool CalendarModel::click(int cell)
{
    if (cell < 0 || cell >= kCells || DayOfCell[size_t(cell)] == -1)
        return false;
    ForceDate = QDate(ShownYear, ShownMonth, DayOfCell[size_t(cell)]);
    RepaintTable();
    return true;
}

void CalendarModel::Lastmonth()
{
    // The year is tested before the step: January 1900 still passes and becomes December 1899,
    // where paging stops. Nextmonth ends at January 2301 in the same way.
    if (ShownYear < 1900)
        return;
    if (--ShownMonth < 1) {
        ShownMonth = 12;
        --ShownYear;
    }
    RepaintTable();
}

void CalendarModel::Nextmonth()
{
    if (ShownYear > 2300)
        return;
    if (++ShownMonth > 12) {
        ShownMonth = 1;
        ++ShownYear;
    }
    RepaintTable();
}

QColor CalendarModel::cellColor(int cell) const
{
    const Integer day = DayOfCell[size_t(cell)];
    // The whole date is compared, so the mark shows only in its own month and year.
    if (day > 0 && ForceDate == QDate(ShownYear, ShownMonth, day))
        return QColor(255, 192, 192);
    return QColor(200 + cell, 243, 200);
}

QString CalendarModel::cellText(int cell, const std::array<QString, 7>& weekdays) const
{
    if (cell < 7)
        return weekdays[size_t(cell)];
    const Integer day = DayOfCell[size_t(cell)];
    return day > 0 ? QString::number(day) : QString();
}

QString CalendarModel::title(const QString& yearSuffix, const std::array<QString, 12>& monthNames) const
{
    return QString::number(ShownYear) + yearSuffix + QLatin1Char(' ') + monthNames[size_t(ShownMonth - 1)];
}

} // namespace lv
