// Calendar, icon and day-grid rules of the event log window.
#include "events/EventLogRules.h"

#include "shared/Language.h"

#include <cmath>

namespace lv {

// Works out what the event log shows from plain numbers and texts, without touching a widget. Here
// day 1 goes into cell `first`: with first 5 and 31 days, the days fill cells 5 to 35, and a day
// falling outside the 42 cells is dropped. The edge from dayIconSize is meant to be passed on to
// iconPositionAt, so that drawing and pointing agree. currentEventTexts copies the language table
// into the EventTexts that dayGridRows and monthTitle read, so a change of language shows only
// after it is called again.
std::array<uint8_t, kCalendarCells> calendarCellDays(int first, int days)
{
    std::array<uint8_t, kCalendarCells> cells{};
    for (int d = 1; d <= days; ++d) {
        const int cell = first + d - 1;
        if (cell >= 0 && cell < kCalendarCells)
            cells[size_t(cell)] = uint8_t(d);
    }
    return cells;
}

const QColor& cellWhite()
{
    static const QColor c(255, 255, 255);
    return c;
}
const QColor& cellToday()
{
    static const QColor c(255, 192, 192);
    return c;
}
const QColor& cellSelected()
{
    static const QColor c(111, 127, 255);
    return c;
}

QColor dayCellColor(bool isToday, bool isSelected)
{
    if (isToday)
        return cellToday();
    return isSelected ? cellSelected() : cellWhite();
}

// A cell of 130 by 90 gives 25 from the width, below the 30 from the height; at a height of 60 the
// result is 20. Widths under 30 make the first value negative, which the lower limit turns into 1.
int dayIconSize(int outerWidth, int outerHeight)
{
    double size = std::nearbyint((outerWidth - 30) / 4.0); // the default rounding mode: halves to even
    const double byHeight = outerHeight / 3.0;
    if (byHeight < size)
        size = std::nearbyint(byHeight);
    return size < 1 ? 1 : int(size);
}

// With inner width 103 and icons of 25 the block starts at x = 3. The point (60, 30) is then
// column 57 / 25 = 2 in row 30 / 25 = 1, so position 6.
int iconPositionAt(double x, double y, int innerWidth, int iconSize)
{
    const double left = innerWidth - 4.0 * iconSize;
    // The size is tested before the divisions below, which would fail on zero.
    if (x <= left || iconSize <= 0)
        return -1;
    const int column = int(std::nearbyint(x - left)) / iconSize;
    const int row = int(std::nearbyint(y)) / iconSize;
    if (column < 0 || column > 3 || row < 0 || row > 2)
        return -1;
    return 4 * row + column;
}

// Each axis flips on its own. With the pointer at x = 500, a tip 150 wide and a window 600 wide,
// 510 + 150 passes the edge, so the tip starts at 350.
QPoint tipPosition(QPoint pointer, QSize tip, QSize window)
{
    QPoint at(pointer.x() + 10, pointer.y() + 10);
    if (at.x() + tip.width() > window.width())
        at.setX(pointer.x() - tip.width());
    if (at.y() + tip.height() > window.height())
        at.setY(pointer.y() - tip.height());
    return at;
}

EventTexts currentEventTexts()
{
    const LangTextArray& t = language().LangText;
    EventTexts texts;
    for (int m = 0; m < 12; ++m)
        texts.MonthNames[size_t(m)] = t[size_t(194 + m)];
    // The table keeps Sunday after Saturday, at 212, while Monday to Saturday stand at 206..211.
    texts.WeekdayNames[0] = t[212];
    for (int d = 1; d < 7; ++d)
        texts.WeekdayNames[size_t(d)] = t[size_t(205 + d)];
    for (int c = 0; c < 4; ++c)
        texts.DayGridTitles[size_t(c)] = t[size_t(214 + c)];
    for (int n = 0; n < 64; ++n) {
        texts.RaisedTexts[size_t(n)] = t[size_t(100 + n)];
        texts.ClearedTexts[size_t(n)] = t[size_t(278 + n)];
    }
    texts.IconTips = {t[218], t[219]};
    return texts;
}

std::vector<QStringList> dayGridRows(const EventDay& day, const EventTexts& texts)
{
    std::vector<QStringList> rows;
    rows.reserve(size_t(day.Count));
    for (int i = 0; i < day.Count; ++i) {
        // An unknown number still yields a row, so the list has exactly Count rows. The order of
        // the four texts must match DayGridTitles.
        const int n = day.EventMun[size_t(i)];
        QString event;
        if (n >= 0 && n < 64)
            event = day.Type[size_t(i)] ? texts.RaisedTexts[size_t(n)] : texts.ClearedTexts[size_t(n)];
        rows.push_back({day.DateANDTime[size_t(i)], QString::number(day.MachineMun[size_t(i)]),
                        day.MachineName[size_t(i)], event});
    }
    return rows;
}

QString dayGridCaption(int year, int month, int day)
{
    return QStringLiteral("%1 / %2 / %3").arg(year).arg(month).arg(day);
}

QString monthTitle(const EventTexts& texts, int year, int month)
{
    const QString name = month >= 1 && month <= 12 ? texts.MonthNames[size_t(month - 1)] : QString();
    return name + QLatin1Char(' ') + QString::number(year);
}

} // namespace lv
