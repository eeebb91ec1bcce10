// The 2D lines of the trend viewer: one day of raw rows, one month of 5-minute rows or one year of hourly
// rows of the chosen machine (ten values, one series each) or of all machines (output power alone, summed),
// placed on a fixed grid of time slots so that each row finds its point by arithmetic alone.
//
// The table that is checked for is the one the query reads. With all machines, a machine whose table is
// missing is left out and the machines after it still count.
#pragma once

#include "platform/DateTime.h"
#include "trends/TrendHost.h"
#include "trends/TrendState.h"

namespace lv::trend {

// The time slot of a row stamped `time` in the period kind (0..lastSlot), or -1 for another kind.
int lineSlot(const QString& DType, const DateTime& time);

// Loads the lines of the shown period (sets LinePoints, SeriesScale, GridSpan, FrontRow and MaxDistance2D),
// then redraws the overview map and the scene through the host.
void DataInLine(TrendState& s, TrendHost& host);

// One machine: true when its table was found and read. `text` is the query.
bool LoadLinesOne(TrendState& s, const QString& path, const QString& table, const QString& text);
// All machines: `text` holds "TervoReplace" where each machine's table name belongs. True when every
// machine's table was found.
bool LoadLinesAll(TrendState& s, const QString& path, const QString& text);

// The factors of the series of one machine; every series without data has 1 or its listed factor.
std::array<Single, kSeriesCount> seriesScaleOfOneMachine();

} // namespace lv::trend
