// The right end of the trend viewer's toolbar: the machine list, the date of the front row in large type,
// and under it the total of that row with its caption ("Total energy:"). On a wide window the caption sits
// on the total's line, as designed; where the toolbar is too narrow for that, the caption moves under the
// machine list (still level with the total, the list moving up to make room), the list gets narrower and
// the large type smaller, so that nothing runs over the list or past the scroll bar, and the smaller date
// keeps clear of the window's top edge.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

namespace lv::trend {

struct TitleMeasures {
    // The size of the date and of the total at a point size of their font.
    std::function<QSize(int pointSize)> date;
    std::function<QSize(int pointSize)> total;
    QSize caption;   // the caption in its own font
    int comboHeight; // the machine list's height
};

struct TitlePlaces {
    QRect combo;
    QPoint date, total, caption;
    int pointSize = 0;       // of the date and the total
    bool fits = true;        // false: even the smallest form runs over; the smallest form is given
};

inline constexpr int kTitlePointSize = 18;    // the date and total as designed
inline constexpr int kTitleMinPointSize = 10; // the smallest they get on a narrow window

// The places for a window `windowWidth` pixels wide.
TitlePlaces placeTitles(int windowWidth, const TitleMeasures& m);

} // namespace lv::trend
