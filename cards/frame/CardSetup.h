// The setup string of a display card: one line of comma-separated fields without blanks, first the card
// kind, then the count n of the fields that follow, then those n fields. Integer fields are decimal
// integers; single-precision fields are the shortest decimal text that reads back as the same value, always
// with "." as the point whatever the locale. Per kind:
//
//   0 text rows      0,7,r0,...,r6                 seven value indexes, -1 for a hidden row
//   1 dial gauge     1,2,max,index                 full-scale value (single), value index
//   2 chart          2,n,table,width,D|H,i0,m0,... n = 2 x lines + 3; per line a value index and its maximum
//   3 value card     3,5,width,i0,i1,i2,i3         width in pixels (single), four value indexes
//   4 illumination   4,1,index
//   5 thermometer    5,1,index
//
// Reading is strict: a wrong count for the kind, a missing field, a field that is not a number of its type or
// a width outside 0..kMaxCardWidth fails with error 13 (type mismatch) and yields nothing, so no card is
// ever made from half a string.
#pragma once

#include "platform/Values.h"

#include <QList>
#include <QString>
#include <array>

namespace lv {

enum CardKind : int {
    TextRowsCard = 0,
    GaugeCard = 1,
    ChartCard = 2,
    ValueCard = 3,
    IlluminationCard = 4,
    ThermometerCard = 5,
};

constexpr int kMaxChartLines = 4;
// The widest card a setup string may state, in pixels: a 16-bit screen coordinate.
constexpr int kMaxCardWidth = 32767;

struct CardSetup {
    int kind = -1;
    // Value indexes: rows of kind 0 (seven), of kind 3 (four), the one index of kinds 1, 4 and 5 (first
    // entry), the lines of kind 2 (one to four).
    QList<Integer> index;
    // Full-scale value of kind 1; the line maxima of kind 2.
    QList<Single> maximum;
    // Width in pixels of kinds 2 and 3.
    Single width = 0;
    // Kind 2: the device's table name and the time kind "D" or "H".
    QString table;
    QString timeType;
};

// The shortest decimal text of a single-precision value with "." as the point: 350 gives "350", 0.1f
// gives "0.1".
QString singleText(Single value);

// Reads one card setup string (exactly the kind, the count and that many fields). Error 13 when it does not
// hold what its kind needs.
CardSetup parseCardSetup(const QString& text);

// Writes a setup in the grammar above; parseCardSetup(writeCardSetup(s)) gives s back.
QString writeCardSetup(const CardSetup& setup);

} // namespace lv
