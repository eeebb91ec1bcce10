// The bar grid of the 3D view: the energy of each hour, day or month summed from the machines' 5-minute
// and hourly tables in Data1.mdb, turned into boxes in world coordinates, with the row labels, the scroll
// bar's range, the value axis, the vertical grid and the floor grid.
//
// Each machine's table is read once per view, over the whole span of the grid, and its rows are added to
// the bars whose spans hold them: an hour from HH:00:00 to HH:59:59, a day from 00:00:00 to 23:59:59, a
// month from midnight of its first to midnight of the next first (both included). Sums are read as
// numbers. A machine whose table is missing or invalid, or whose query fails, adds 0 and the other
// machines still count.
#pragma once

#include "platform/dao/Database.h"
#include "trends/TrendHost.h"
#include "trends/TrendState.h"

namespace lv::trend {

// Days of month `InMon` of `InYear`: from its first to the first of the next month.
Integer Month_Days(int InYear, int InMon);

// Rebuilds the grid for period kind "D", "M" or "Y" (any case) from "\database\data1.mdb" under the
// program folder; sets the scroll bar's range through the host first. A database that cannot be opened
// gives bars of 0.
void BarDataIn(TrendState& s, TrendHost& host, const QString& DType1);

// The floor rectangle and its grid under the scroll position `valueLeft`, in steps of 120.
void CalGuide(TrendState& s, Long valueLeft);

// The first year of the five rows of the year view.
inline int firstYearOfFive(int year) { return year / 5 * 5; }

} // namespace lv::trend
