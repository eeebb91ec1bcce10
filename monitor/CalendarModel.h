// The month calendar of the CSV export's date picker, without a screen: 49 cells in 7 columns, Sunday
// first; cells 0..6 hold the weekday labels and cells 7..48 the six rows of days (cell 7 + 7r + w is row r,
// column w). The shown month steps back and forward between December 1899 and January 2301.
#pragma once

#include "platform/Values.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <array>

namespace lv {

class CalendarModel {
public:
    static constexpr int kCells = 49;

    // Load: the month of `force` is shown with that day marked.
    void start(const QDate& force);
    // Fills the cells of the shown month.
    void RepaintTable();
    // A click on cell i: true when it holds a day, which becomes ForceDate.
    bool click(int cell);
    void Lastmonth();
    void Nextmonth();

    // Back colour of cell i: RGB(200 + i, 243, 200), the marked day RGB(255, 192, 192).
    QColor cellColor(int cell) const;
    // The text printed in cell i: a weekday label (0..6) from `weekdays`, a day number, or nothing.
    QString cellText(int cell, const std::array<QString, 7>& weekdays) const;
    // The title: the year, the year suffix, a blank and the month's name.
    QString title(const QString& yearSuffix, const std::array<QString, 12>& monthNames) const;

    QDate ForceDate;
    Integer ShownYear = 0;
    Integer ShownMonth = 1;
    std::array<Integer, 13> MonthDays{};
    std::array<Integer, kCells> DayOfCell{};
};

} // namespace lv
