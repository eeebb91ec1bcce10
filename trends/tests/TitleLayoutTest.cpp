// The places of the toolbar's titles: the designed look where the window is wide enough, and on narrower
// windows no title over the machine list, over another title or under the scroll bar.
#include "trends/TitleLayout.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace lv::trend {
namespace {

// Text sizes about as the desktop font draws them: "17/06/2024" and "19.3kWh" in large type, and the
// caption in the toolbar's font.
TitleMeasures measures(int captionWidth)
{
    return TitleMeasures{[](int pt) { return QSize(7 * pt, pt * 16 / 10); },
                         [](int pt) { return QSize(53 * pt / 10, pt * 16 / 10); }, QSize(captionWidth, 15), 24};
}

QRect rectAt(QPoint at, QSize size) { return QRect(at, size); }

struct Case {
    int windowWidth;
    int captionWidth;
    bool designed; // the designed look is expected
};

class TitleLayoutTest : public testing::TestWithParam<Case> {};

TEST_P(TitleLayoutTest, TitlesKeepClearOfTheListEachOtherAndTheScrollBar)
{
    const Case c = GetParam();
    const TitleMeasures m = measures(c.captionWidth);
    const TitlePlaces p = placeTitles(c.windowWidth, m);
    ASSERT_TRUE(p.fits);
    const QRect date = rectAt(p.date, m.date(p.pointSize));
    const QRect total = rectAt(p.total, m.total(p.pointSize));
    const QRect caption = rectAt(p.caption, m.caption);
    for (const QRect& r : {date, total, caption}) {
        EXPECT_FALSE(r.intersects(p.combo)) << r.x() << "," << r.y();
        EXPECT_LE(r.right(), c.windowWidth - 20); // the scroll bar takes the last 20 pixels
        EXPECT_LE(r.bottom(), 65);                // the toolbar's height
        EXPECT_GE(r.left(), 0);
    }
    EXPECT_FALSE(date.intersects(total));
    EXPECT_FALSE(caption.intersects(total));
    EXPECT_FALSE(caption.intersects(date));
    if (c.designed) {
        EXPECT_EQ(p.pointSize, kTitlePointSize);
        EXPECT_EQ(p.combo, QRect(536, 16, 161, 24));
        EXPECT_EQ(p.caption, QPoint(c.windowWidth - 290, 40));
        EXPECT_EQ(p.date, QPoint(c.windowWidth - 40 - 7 * kTitlePointSize, 0));
    } else {
        // The caption under the list stands level with the total, a line's gap below the list; smaller type
        // keeps off the top edge.
        EXPECT_EQ(caption.bottom(), std::max(total.bottom(), p.combo.bottom() + 6 + caption.height()));
        EXPECT_GE(caption.top(), p.combo.bottom() + 7);
        if (p.pointSize < kTitlePointSize) {
            EXPECT_GE(date.top(), 3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, TitleLayoutTest,
                         testing::Values(Case{1920, 95, true}, Case{1200, 75, true}, Case{1024, 95, true},
                                         Case{900, 75, false}, Case{800, 75, false}, Case{800, 110, false},
                                         Case{760, 95, false}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return "w" + std::to_string(info.param.windowWidth) + "_caption" +
                                    std::to_string(info.param.captionWidth);
                         });

TEST(TitleLayout, AWindowTooNarrowForAnyFormGetsTheSmallestForm)
{
    const TitlePlaces p = placeTitles(560, measures(95));
    EXPECT_FALSE(p.fits);
    EXPECT_EQ(p.pointSize, kTitleMinPointSize);
    EXPECT_EQ(p.combo.width(), 120);
}

} // namespace
} // namespace lv::trend
