// The camera animation: the turns between the 3D and the 2D view and the flight to a period.
#include "trends/Animate.h"

#include "trends/Engine.h"
#include "trends/tests/FakeHost.h"

#include <gtest/gtest.h>

namespace lv::trend {
namespace {

// Runs the animation without a window: the tests call AnimateStep in place of a timer tick, while
// FakeHost keeps the timer flag, the scroll position and the record of finished turns.
class AnimateTest : public ::testing::Test {
protected:
    AnimateTest()
    {
        s.BackWidth = 1000;
        s.BackHeight = 600;
        s.SceneWidth = 650;
        s.SceneHeight = 500;
        s.Bars.resize(31);
        SetCamera(s, 0, 100, 800, 0, 0, 0, 2000, 500, 300);
        // CalCamera3D gets nothing but the state, so the new scroll position has to be in
        // ScrollOffset before the camera is worked out again.
        host.onChange = [this] {
            s.ScrollOffset = Single(host.valueLeft);
            CalCamera3D(s);
        };
    }

    // Steps until the host's timer is off and returns the ticks used. The cap makes an animation
    // that never stops fail on its count or end state instead of hanging the test.
    int runUntilStopped(int cap = 5000)
    {
        int ticks = 0;
        while (host.timer && ticks < cap) {
            AnimateStep(s, host);
            ++ticks;
        }
        return ticks;
    }

    TrendState s;
    test::FakeHost host;
};

TEST_F(AnimateTest, TheTurnTo2DTakes82TicksAndEndsLookingStraightAhead)
{
    s.ViewMode = 3;
    s.ViewYaw = 35.4f;
    s.ViewPitch = 28.6f;
    s.ScrollOffset = 830;
    host.valueLeft = 830;
    CalCamera3D(s);
    StartAnimation(s, host, 0);
    // The first 51 ticks bring the eye to the middle of the 650 x 500 scene, 325 and 250.
    for (int tick = 0; tick < 51; ++tick)
        AnimateStep(s, host);
    EXPECT_NEAR(s.Camera.EyeX, 325, 0.05);
    EXPECT_NEAR(s.Camera.EyeY, 250, 0.05);
    EXPECT_NEAR(s.Camera.EyeZ, 1900, 0.05);
    EXPECT_NEAR(s.LookAt.Y, 200, 0.05);
    EXPECT_NEAR(s.LookAt.Z, 530, 0.05);
    EXPECT_EQ(s.AnimState, 2);
    // Ticks 52 to 81 level yaw and pitch to 0 while the view mode stays 3. Only tick 82 switches
    // it to 2 and stops the timer.
    for (int tick = 0; tick < 30; ++tick)
        AnimateStep(s, host);
    EXPECT_EQ(s.AnimState, 3);
    EXPECT_NEAR(s.Camera.Yaw, 0, 0.01);
    EXPECT_NEAR(s.Camera.Pitch, 0, 0.01);
    EXPECT_EQ(s.ViewMode, 3);
    AnimateStep(s, host);
    EXPECT_EQ(s.ViewMode, 2);
    EXPECT_FALSE(host.timer);
    EXPECT_EQ(host.turnsEnded, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(s.HomeCamera2D.Focal, 200000);
    EXPECT_FLOAT_EQ(s.MaxDistance2D, Single(650.0 / 970 * 200000 + 800));
}

TEST_F(AnimateTest, TheTurnTo3DTakes81TicksAndMovesTheScrollBarToTheFrontRow)
{
    s.ViewMode = 2;
    s.FrontRow = 4;
    // The saved yaw is -35.4 against a ViewYaw of 35.4, because the camera's yaw has the opposite
    // sign.
    s.Saved3D = {1000, 900, 1500, 28.6f, -35.4f, 2000};
    SetCamera(s, 325, 250, 130000, 0, 0, 0, 200000, 500, 300);
    s.ViewYaw = 35.4f;
    s.ViewPitch = 28.6f;
    s.ScrollOffset = 200;
    StartAnimation(s, host, 101);
    AnimateStep(s, host);
    EXPECT_EQ(s.ViewMode, 3); // the 3D scene is drawn from the first tick
    for (int tick = 1; tick < 81; ++tick)
        AnimateStep(s, host);
    EXPECT_EQ(s.AnimState, 104);
    EXPECT_FALSE(host.timer);
    EXPECT_EQ(host.turnsEnded, std::vector<bool>{true});
    // Rows lie 50 apart, so front row 4 puts the bar at 4 x 50 = 200.
    EXPECT_EQ(host.valueLeft, 200);
    EXPECT_NEAR(s.Camera.Focal, 2000, 0.5);
}

TEST_F(AnimateTest, TheFlightEndsOnTheGoalsOfThePeriod)
{
    // The scroll goals follow 50 n - 20 for row n: March gives 3 x 50 - 20 = 130, day 17 gives
    // 830, and 2024 gives 230 as row 5.
    const struct {
        const char* kind;
        int year, month, day;
        double pitch, yaw;
        Long scroll;
    } cases[] = {{"M", 2010, 3, 1, 14.8, 45.2, 130}, {"Y", 2024, 1, 1, 27.2, 45.4, 230}, {"D", 2010, 3, 17, 28.6, 35.4, 830}};
    for (const auto& c : cases) {
        s.DType = QString::fromLatin1(c.kind);
        s.SelYear = Integer(c.year);
        s.SelMonth = Integer(c.month);
        s.SelDay = Integer(c.day);
        // State and host are shared by the cases, so each flight has to start again from zero or
        // it would begin at the goals of the one before.
        s.ViewYaw = 0;
        s.ViewPitch = 0;
        host.valueLeft = 0;
        StartAnimation(s, host, 200);
        EXPECT_LT(runUntilStopped(), 200) << c.kind;
        EXPECT_EQ(s.AnimState, 201);
        EXPECT_FLOAT_EQ(s.ViewPitch, Single(c.pitch)) << c.kind;
        EXPECT_FLOAT_EQ(s.ViewYaw, Single(c.yaw)) << c.kind;
        EXPECT_EQ(host.valueLeft, c.scroll) << c.kind;
    }
}

TEST_F(AnimateTest, AFlightEndsAlsoWhenTheScrollBarCannotComeWithinFive)
{
    // A bar that only reaches multiples of 8: from 822 a tenth of the gap rounds to no move at all.
    s.DType = QStringLiteral("D");
    s.SelDay = 17;
    s.ViewYaw = 35.4f;
    s.ViewPitch = 28.6f;
    // 816 is 14 short of the goal 830. A tenth of that is 1.4, too little to reach 824, so the
    // flight has to end with the bar stuck.
    host.grain = 8;
    host.valueLeft = 816;
    StartAnimation(s, host, 200);
    EXPECT_LT(runUntilStopped(), 50);
    EXPECT_EQ(s.AnimState, 201);

    // A fly-to whose angles match but whose scroll position is 7 away keeps running until it is within 5.
    host.grain = 1;
    host.valueLeft = 823;
    StartAnimation(s, host, 200);
    // The gap of 7 gives a step of 0.7, and 823.7 rounds to 824, still 6 away.
    AnimateStep(s, host);
    EXPECT_EQ(s.AnimState, 200);
    EXPECT_EQ(host.valueLeft, 824);
    runUntilStopped();
    EXPECT_EQ(s.AnimState, 201);
    EXPECT_EQ(host.valueLeft, 830);
}

} // namespace
} // namespace lv::trend
