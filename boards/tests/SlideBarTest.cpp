/*
 * Drives the vertical and horizontal slide bars with synthetic mouse events and compares the thumb
 * position, the stored values and the ChangValue signals with figures worked out by hand. Time
 * plays no part: a press starts the repeat, and the tests then call repeatTick themselves.
 * Positions are pixels and values are units, tied together by the track length, so most
 * expectations are a value times 200 / 1000. The last groups check the painted looks pixel by
 * pixel and the defaults of new bars.
 */
#include "boards/slidebar/HSlideBar.h"
#include "platform/LvError.h"
#include "tests/support/MouseEvents.h"
#include "boards/slidebar/VSlideBar.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace lv;

namespace {

// A bar 236 px long: track from S = 18 to E = 218, L = 200.
constexpr int kLength = 236;
constexpr double S = 18, E = 218, L = 200;

// Flattens the recorded signals to their single argument, in the order raised, so that a test can
// compare number and sequence of events at once.
std::vector<Long> raised(const QSignalSpy& spy)
{
    std::vector<Long> out;
    for (const auto& args : spy)
        out.push_back(args.at(0).value<Long>());
    return out;
}

// Starts each test with maximum 1000, width 250 and offset 0: the thumb is 200 * 250 / 1000 = 50
// px long, one pixel stands for 5 units, and the largest offset is 750. The bar is a child of
// host, which deletes it.
template <typename Bar>
class BarFixture : public ::testing::Test {
protected:
    BarFixture()
    {
        host.resize(1200, 400);
        bar = new Bar(&host);
        if constexpr (std::is_same_v<Bar, VSlideBar>)
            bar->resize(18, kLength);
        else
            bar->resize(kLength, 18);
        host.show();
        bar->ValueLeft = 0;
        bar->SetValue(1000, 250);
        // Attached after the first SetValue, so each test begins with an empty record.
        spy.emplace(bar, &SlideBar::ChangValue);
    }

    QWidget host;
    Bar* bar = nullptr;
    std::optional<QSignalSpy> spy;
};

using VBar = BarFixture<VSlideBar>;
using HBar = BarFixture<HSlideBar>;

struct SetValueCase {
    const char* name;
    Long leftBefore;
    Long max;
    Long width;
    Long maxAfter;   // the caller's variable and ValueMax
    Long widthAfter;
    Long leftAfter;
    std::vector<Long> events;
    double thumbLength;
    double thumbStart;
};

void PrintTo(const SetValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetValueRules : public ::testing::TestWithParam<SetValueCase> {};

} // namespace

TEST_P(SetValueRules, StoreCorrectAndPlaceTheThumb)
{
    const SetValueCase& c = GetParam();
    QWidget host;
    VSlideBar* bar = new VSlideBar(&host);
    bar->resize(18, kLength);
    host.show();
    bar->ValueLeft = 0;
    // The zero-width case relies on this length: it expects the 100 px to survive.
    bar->SetValue(1000, 500); // thumb 100 long at S
    bar->ValueLeft = c.leftBefore;
    QSignalSpy spy(bar, &SlideBar::ChangValue);

    Long max = c.max;
    // The maximum is passed as a variable because a correction is expected to reach the caller
    // too.
    bar->SetValue(max, c.width);
    EXPECT_EQ(max, c.maxAfter);
    EXPECT_EQ(bar->ValueMax, c.maxAfter);
    EXPECT_EQ(bar->ValueWidth, c.widthAfter);
    EXPECT_EQ(bar->ValueLeft, c.leftAfter);
    EXPECT_EQ(raised(spy), c.events);
    EXPECT_NEAR(bar->thumbLength(), c.thumbLength, 1e-4);
    EXPECT_NEAR(bar->thumbStart(), c.thumbStart, 1e-4);
    EXPECT_TRUE(bar->thumb().isVisibleTo(bar));
}

// With view_past_end the offset falls to 1000 - 300 = 700, the thumb is 200 * 300 / 1000 = 60 long
// and starts 200 * 700 / 1000 = 140 into the track. When the width itself is cut to the maximum,
// the offset stays: 300 of 500 puts the thumb at S + 120. Only a correction of the offset raises
// an event.
INSTANTIATE_TEST_SUITE_P(
    ScrollBar, SetValueRules,
    ::testing::Values(
        SetValueCase{"max_below_one_becomes_one", 0, 0, 100, 1, 1, 0, {}, L, S},
        SetValueCase{"view_past_end_pulls_offset_back", 900, 1000, 300, 1000, 300, 700, {700}, 60, S + 140},
        SetValueCase{"width_beyond_max_is_cut_offset_kept", 300, 500, 800, 500, 500, 300, {}, L, S + 120},
        SetValueCase{"zero_width_keeps_thumb_length", 0, 1000, 0, 1000, 0, 0, {}, 100, S},
        SetValueCase{"offset_written_directly_is_pulled_back", 5000, 2000, 500, 2000, 500, 1500, {1500}, 50, S + 150},
        SetValueCase{"negative_offset_is_not_corrected", -50, 1000, 500, 1000, 500, -50, {}, 100, S - 10}),
    [](const auto& info) { return std::string(info.param.name); });

// The values are plain fields; the thumb follows them only when SetValue runs.
TEST_F(VBar, WritingAValueDirectlyMovesNothing)
{
    const double start = bar->thumbStart();
    bar->ValueLeft = 5000;
    bar->ValueMax = 7;
    EXPECT_EQ(bar->thumbStart(), start);
    EXPECT_TRUE(spy->isEmpty());
}

TEST_F(VBar, SetValueOutsideTheRangeFailsWithOverflowAfterStoring)
{
    bar->ValueLeft = std::numeric_limits<Long>::max();
    try {
        bar->SetValue(10, 5);
        FAIL();
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), Overflow);
    }
    // The maximum and width are stored before the error, so they keep the new values although the
    // call threw, and no event was raised.
    EXPECT_EQ(bar->ValueMax, 10);
    EXPECT_EQ(bar->ValueWidth, 5);
    EXPECT_TRUE(spy->isEmpty());
}

TEST_F(VBar, ArrowStepsOnePixelPerTickUntilTheEnd)
{
    // Up arrow with the thumb already at the top: one tick, offset 0, one event, the timer stops.
    test::mousePress(bar->nearArrow(), QPointF(5, 5));
    EXPECT_TRUE(bar->isRepeating());
    EXPECT_TRUE(spy->isEmpty()); // the press itself moves nothing
    bar->repeatTick();
    EXPECT_EQ(bar->thumbStart(), S);
    EXPECT_FALSE(bar->isRepeating());
    EXPECT_EQ(raised(*spy), std::vector<Long>{0});
    test::mouseRelease(bar->nearArrow(), QPointF(5, 5));

    // Down arrow: one pixel per tick (5 units of 1000 over 200 px), then the end.
    spy->clear();
    test::mousePress(bar->farArrow(), QPointF(5, 5));
    bar->repeatTick();
    bar->repeatTick();
    // Two ticks of one pixel make 2 px, which is 2 * 1000 / 200 = 10 units.
    EXPECT_EQ(bar->thumbStart(), S + 2);
    EXPECT_EQ(raised(*spy), (std::vector<Long>{5, 10}));
    while (bar->isRepeating())
        bar->repeatTick();
    EXPECT_EQ(bar->thumbStart(), E - bar->thumbLength());
    EXPECT_EQ(bar->ValueLeft, 750);
    test::mouseRelease(bar->farArrow(), QPointF(5, 5));
}

TEST_F(VBar, AClickShorterThanATickChangesNothing)
{
    // The press only starts the repeat; movement belongs to the ticks, so a release before the
    // first one leaves the bar untouched.
    test::mousePress(bar->farArrow(), QPointF(5, 5));
    test::mouseRelease(bar->farArrow(), QPointF(5, 5));
    EXPECT_FALSE(bar->isRepeating());
    EXPECT_EQ(bar->thumbStart(), S);
    EXPECT_TRUE(spy->isEmpty());
}

TEST_F(VBar, DraggingFollowsThePointerAndStopsAtTheEnds)
{
    const QColor normalEdge(0xE0, 0xF8, 0xFC), activeEdge(0xFC, 0xFA, 0xE0);
    EXPECT_EQ(bar->thumb().pixel(0, 2), normalEdge);

    test::mousePress(bar->thumb(), QPointF(5, 10));
    EXPECT_EQ(bar->thumb().pixel(0, 2), activeEdge); // the held thumb shows the active look
    // Mouse positions are relative to the thumb. Grabbed at 10 and moved to 50, it travels 40 px,
    // which is 40 * 1000 / 200 = 200 units.
    test::mouseMove(bar->thumb(), QPointF(5, 50));
    EXPECT_EQ(bar->thumbStart(), S + 40);
    EXPECT_EQ(bar->ValueLeft, 200);
    test::mouseMove(bar->thumb(), QPointF(5, 10)); // the pointer did not move against the thumb
    EXPECT_EQ(bar->thumbStart(), S + 40);
    test::mouseMove(bar->thumb(), QPointF(5, 500)); // far beyond the end
    EXPECT_EQ(bar->thumbStart(), E - 50);
    EXPECT_EQ(bar->ValueLeft, 750);
    test::mouseMove(bar->thumb(), QPointF(5, -900));
    EXPECT_EQ(bar->thumbStart(), S);
    // Each move raises an event, even the second one, which changed nothing; hence 200 appears
    // twice.
    EXPECT_EQ(raised(*spy), (std::vector<Long>{200, 200, 750, 0}));

    test::mouseRelease(bar->thumb(), QPointF(5, 10));
    EXPECT_EQ(bar->thumb().pixel(0, 2), normalEdge);
}

TEST_F(VBar, OtherButtonsShowTheActiveLookButDoNotDrag)
{
    test::mousePress(bar->thumb(), QPointF(5, 10), Qt::RightButton);
    // Pressing the thumb switches the look of the whole bar, so the arrow shows it as well.
    EXPECT_EQ(bar->nearArrow().pixel(0, 0), QColor(0xFC, 0xFA, 0xE0));
    test::mouseMove(bar->thumb(), QPointF(5, 60), Qt::RightButton);
    // Adding the left button during the move starts no drag, because the press was made with the
    // right one.
    test::mouseMove(bar->thumb(), QPointF(5, 60), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(bar->thumbStart(), S);
    EXPECT_TRUE(spy->isEmpty());
    test::mouseRelease(bar->thumb(), QPointF(5, 10), Qt::RightButton);
    EXPECT_EQ(bar->nearArrow().pixel(0, 0), QColor(0xE0, 0xF8, 0xFC));
}

TEST_F(VBar, MoveToValueLandsOnTheValueEvenOutsideTheRange)
{
    bar->MoveToValue(333);
    EXPECT_EQ(bar->ValueLeft, 333);
    // 333 * 200 / 1000 = 66.6: the thumb may stand between pixels.
    EXPECT_NEAR(bar->thumbStart(), S + 66.6, 1e-9);

    bar->MoveToValue(-100);
    EXPECT_EQ(bar->ValueLeft, -100);
    EXPECT_LT(bar->thumbStart(), S); // over the up arrow
    EXPECT_EQ(raised(*spy), (std::vector<Long>{333, -100}));
}

TEST_F(VBar, ABarWithoutTrackNeverDividesByItsLength)
{
    for (int height : {36, 30}) {
        // The two arrows take 36 px, so these heights leave 0 and -6 for the track.
        bar->resize(18, height); // L = 0 and L < 0
        spy->clear();
        const double start = bar->thumbStart();

        test::mousePress(bar->thumb(), QPointF(5, 5));
        test::mouseMove(bar->thumb(), QPointF(5, 20));
        test::mouseRelease(bar->thumb(), QPointF(5, 20));
        EXPECT_EQ(bar->thumbStart(), start);

        test::mousePress(bar->farArrow(), QPointF(5, 5));
        bar->repeatTick();
        EXPECT_FALSE(bar->isRepeating());
        test::mouseRelease(bar->farArrow(), QPointF(5, 5));
        EXPECT_TRUE(spy->isEmpty());

        // Without a track the value is still stored and reported; only the mouse has no effect.
        bar->MoveToValue(250);
        EXPECT_EQ(bar->ValueLeft, 250);
        EXPECT_EQ(raised(*spy), std::vector<Long>{250});
    }
}

TEST_F(VBar, ResizeKeepsTheWidthAndReproportionsTheThumb)
{
    // The thumb grows with the track, 400 * 250 / 1000 = 100. The offset was valid, so this resize
    // raises no event.
    bar->resize(50, 436); // L = 400
    EXPECT_EQ(bar->width(), 18);
    EXPECT_EQ(bar->farArrow().y(), 418);
    EXPECT_DOUBLE_EQ(bar->thumbLength(), 100);

    bar->ValueLeft = 900; // beyond ValueMax - ValueWidth
    // A resize checks the offset again, which is how the value written above is pulled back to
    // 1000 - 250.
    bar->resize(18, 236);
    EXPECT_EQ(bar->ValueLeft, 750);
    EXPECT_EQ(raised(*spy), std::vector<Long>{750});
    EXPECT_DOUBLE_EQ(bar->thumbLength(), 50);
}

TEST_F(HBar, ArrowGlidesATenthOfTheRemainingWayEachTick)
{
    // Thumb 50 px long; put it 100 px before the end of the track.
    bar->ValueLeft = 250;
    // The field alone moves nothing; SetValue places the thumb, and the record is cleared
    // afterwards.
    bar->SetValue(1000, 250);
    ASSERT_DOUBLE_EQ(bar->thumbStart(), S + 50);
    spy->clear();

    test::mousePress(bar->farArrow(), QPointF(5, 5));
    bar->repeatTick();
    // The thumb can start at E - 50 at most, 100 px away. The steps are a tenth of what is left:
    // 10, then 9, then 8.1.
    EXPECT_NEAR(bar->thumbStart(), S + 60, 1e-9);
    bar->repeatTick();
    EXPECT_NEAR(bar->thumbStart(), S + 69, 1e-9);
    bar->repeatTick();
    EXPECT_NEAR(bar->thumbStart(), S + 77.1, 1e-9);
    int ticks = 3;
    while (bar->isRepeating()) {
        bar->repeatTick();
        ++ticks;
    }
    // After n ticks 100 * 0.9^n px remain: about 1.08 after 43 and 0.97 after 44. The glide ends
    // once less than a pixel is left, and the thumb lands exactly on the end.
    EXPECT_EQ(ticks, 44);
    EXPECT_EQ(spy->size(), 44);
    EXPECT_EQ(bar->thumbStart(), E - 50);
    test::mouseRelease(bar->farArrow(), QPointF(5, 5));

    // Left arrow with the thumb at the start: one tick, one event, the timer stops.
    bar->ValueLeft = 0;
    bar->SetValue(1000, 250);
    spy->clear();
    test::mousePress(bar->nearArrow(), QPointF(5, 5));
    bar->repeatTick();
    EXPECT_EQ(bar->thumbStart(), S);
    EXPECT_FALSE(bar->isRepeating());
    EXPECT_EQ(raised(*spy), std::vector<Long>{0});
}

TEST_F(HBar, LooksAreTheVerticalOnesTurnedAQuarter)
{
    bar->SetValue(1000, 500); // thumb 100 px wide
    ASSERT_EQ(bar->thumb().width(), 100);
    const QColor gripLine(0x6A, 0x72, 0x90);
    // The grip sits in the middle: its left edge at 100 / 2 - 16 / 2 = 42, lines 2 px in and 4 px apart.
    for (int x : {44, 48, 52, 56})
        EXPECT_EQ(bar->thumb().pixel(x, 9), gripLine) << x;
    // Pixels 43 and 57 lie just outside the first and last line, which fixes where the grip begins
    // and how thick its lines are.
    EXPECT_NE(bar->thumb().pixel(43, 9), gripLine);
    EXPECT_NE(bar->thumb().pixel(57, 9), gripLine);
}

TEST(SlideBarLook, HorizontalImagesAreTheVerticalOnesTurnedCounterClockwise)
{
    // A quarter turn counter-clockwise takes pixel (x, 0) of the 18 px slice to (0, 17 - x), so
    // the right end of the vertical slice becomes the top of the horizontal one.
    const SlideBarLook v = SlideBarLook::make(SlideBarLook::Kind::Normal, Qt::Vertical);
    const SlideBarLook h = SlideBarLook::make(SlideBarLook::Kind::Normal, Qt::Horizontal);
    const SlideBarLook active = SlideBarLook::make(SlideBarLook::Kind::Active, Qt::Vertical);
    EXPECT_EQ(v.slice.size(), QSize(18, 1));
    EXPECT_EQ(v.grip.size(), QSize(18, 16));
    EXPECT_EQ(h.slice.size(), QSize(1, 18));
    EXPECT_EQ(h.grip.size(), QSize(16, 18));
    EXPECT_EQ(QColor(v.slice.pixel(0, 0)), QColor(0xE0, 0xF8, 0xFC));
    EXPECT_EQ(QColor(v.slice.pixel(17, 0)), QColor(0x64, 0xE9, 0xFB));
    EXPECT_EQ(QColor(h.slice.pixel(0, 0)), QColor(0x64, 0xE9, 0xFB)); // the reverse order, top to bottom
    EXPECT_EQ(QColor(h.slice.pixel(0, 17)), QColor(0xE0, 0xF8, 0xFC));
    EXPECT_EQ(QColor(active.slice.pixel(17, 0)), QColor(0xFB, 0xEC, 0x64));
    // The up arrow's triangle points up: dark edge near the top in the middle, gradient in the corners.
    EXPECT_EQ(QColor(v.nearArrow.pixel(0, 0)), QColor(0xE0, 0xF8, 0xFC));
    EXPECT_LT(QColor(v.nearArrow.pixel(9, 12)).lightness(), 200);
    EXPECT_EQ(QColor(v.nearArrow.pixel(3, 5)), QColor(v.slice.pixel(3, 0)));
    EXPECT_EQ(QColor(h.nearArrow.pixel(5, 3)), QColor(h.slice.pixel(0, 3))); // left arrow: apex on the left
    EXPECT_LT(QColor(h.nearArrow.pixel(12, 9)).lightness(), 200);
}

TEST_F(HBar, ResizeKeepsTheHeightAndTheRightArrowAtTheEnd)
{
    bar->resize(436, 40);
    EXPECT_EQ(bar->height(), 18);
    EXPECT_EQ(bar->farArrow().x(), 418);
    EXPECT_DOUBLE_EQ(bar->thumbLength(), 100);
}

TEST(ScrollBarCreation, NewBarsStartWithTheirDefaults)
{
    VSlideBar v;
    EXPECT_EQ(v.ValueMax, 2000);
    EXPECT_EQ(v.ValueWidth, 1000);
    // At 15 twips to the pixel, 1000 twips are 66.7 px, rounded to 67.
    EXPECT_EQ(v.size(), QSize(18, 67)); // 1000 twips high
    HSlideBar h;
    EXPECT_EQ(h.ValueMax, 2000);
    EXPECT_EQ(h.size(), QSize(1000, 18)); // 15000 twips wide
    // The width is half the maximum, so the thumb fills half of the track left between the arrows.
    EXPECT_DOUBLE_EQ(h.thumbLength(), (1000 - 36) / 2.0);
}
