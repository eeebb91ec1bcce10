// The rules of the event log window that need no screen: which day each of the 42 calendar cells holds,
// its colour, the size of the day icons and which icon position a pointer is over, where the tip opens,
// and what the day grid lists for a day. The window draws what these say.
#pragma once

#include "events/EventMonth.h"

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace lv {

constexpr int kCalendarCells = 42; // 6 rows of 7 days, Sunday first
constexpr int kNoCell = 50;        // SelectedCell when no cell is selected

// Day number drawn in each cell (0 none) for a month starting on weekday `first` with `days` days.
std::array<uint8_t, kCalendarCells> calendarCellDays(int first, int days);

const QColor& cellWhite();
const QColor& cellToday();
const QColor& cellSelected();
// Background of a cell holding a day: today's colour wins over the selection.
QColor dayCellColor(bool isToday, bool isSelected);

// Edge of the day icons in pixels for a cell of the given outer size: (width - 30) / 4, or height / 3
// when that is smaller, each rounded half to even; at least 1.
int dayIconSize(int outerWidth, int outerHeight);

// Icon position 0..11 under (x, y) of a cell of inner width `innerWidth`: the 4 by 3 block at the
// cell's top right. -1 left of the block (the day-number area) and outside the 12 positions.
int iconPositionAt(double x, double y, int innerWidth, int iconSize);

// Top-left corner of the tip of size `tip` for a pointer at `pointer` (window coordinates): 10 pixels
// right of and below the pointer; left of it when it would pass the window's right edge, above it when it
// would pass the bottom edge.
QPoint tipPosition(QPoint pointer, QSize tip, QSize window);

// The texts the day grid needs, by language.
struct EventTexts {
    std::array<QString, 12> MonthNames;
    std::array<QString, 7> WeekdayNames; // Sunday first
    std::array<QString, 4> DayGridTitles; // time, machine number, machine name, event
    std::array<QString, 64> RaisedTexts;
    std::array<QString, 64> ClearedTexts;
    std::array<QString, 2> IconTips; // alarm, error
};

// The texts of the current language table (LangText).
EventTexts currentEventTexts();

// The day grid's rows after its title row: time, machine number, machine name and the raised or cleared
// text of each of the day's rows in stored order; an event number outside 0..63 has an empty text.
std::vector<QStringList> dayGridRows(const EventDay& day, const EventTexts& texts);

// "2024 / 3 / 15".
QString dayGridCaption(int year, int month, int day);

// "March 2024".
QString monthTitle(const EventTexts& texts, int year, int month);

} // namespace lv
