// The mouse arithmetic: drags that turn and zoom, the colour probe and the value tip.
#include "trends/ChartMouse.h"

#include "trends/Engine.h"

#include <gtest/gtest.h>

namespace lv::trend {
namespace {

TEST(TrendDrag, TurnsAndZoomsTheThreeDimensionalView)
{
    const struct {
        const char* name;
        bool zoom;
        Single startPitch, startYaw, startDistance;
        Single dx, dy;
        Single pitch, yaw, distance;
    } cases[] = {
        {"right_50_turns_left", false, 10, 20, 1900, 50, 0, 10, 10, 1900},
        {"down_300_stops_at_40", false, 10, 0, 1900, 0, 300, 40, 0, 1900},
        {"up_stops_at_0", false, 10, 0, 1900, 0, -100, 0, 0, 1900},
        {"far_left_stops_at_80", false, 0, 60, 1900, -500, 0, 0, 80, 1900},
        {"zoom_100_down", true, 0, 0, 2000, 0, 100, 0, 0, 2300},
        {"zoom_beyond_4000", true, 0, 0, 3900, 0, 100, 0, 0, 4000},
        {"zoom_below_1900", true, 0, 0, 2000, 0, -200, 0, 0, 1900},
    };
    for (const auto& c : cases) {
        TrendState s;
        s.ViewPitch = c.startPitch;
        s.ViewYaw = c.startYaw;
        s.ViewDistance = c.startDistance;
        const DragStart start{400, 300, c.startPitch, c.startYaw, c.startDistance};
        if (c.zoom)
            dragZoom(s, start, 300 + c.dy);
        else
            dragTurn(s, start, 400 + c.dx, 300 + c.dy);
        EXPECT_FLOAT_EQ(s.ViewPitch, c.pitch) << c.name;
        EXPECT_FLOAT_EQ(s.ViewYaw, c.yaw) << c.name;
        EXPECT_FLOAT_EQ(s.ViewDistance, c.distance) << c.name;
        EXPECT_FLOAT_EQ(s.Camera.Yaw, -c.yaw) << c.name; // the camera follows at once
    }
}

TEST(TrendDrag, ThePanFollowsThePointerAtTheCurrentZoom)
{
    TrendState s;
    s.BackWidth = 400;
    s.BackHeight = 300;
    s.SceneWidth = 2000; // larger than the window at this zoom: no edge pulls the eye back
    s.SceneHeight = 2000;
    s.MaxDistance2D = 1e9;
    s.HomeCamera2D = {400, 250, 160000, 0, 0, 0, 80000, 0, 0};
    ClampView2D(s); // two world units per pixel
    const DragStart start{200, 150, s.Camera.EyeX - s.HomeCamera2D.EyeX, s.Camera.EyeY - s.HomeCamera2D.EyeY, 0};
    dragPan(s, start, 150, 170);
    EXPECT_FLOAT_EQ(s.PanOffset.X, 100);
    EXPECT_FLOAT_EQ(s.PanOffset.Y, 60); // 20 from the bottom margin at the start, 40 from the drag
    EXPECT_FLOAT_EQ(s.Camera.EyeX, 500);
    dragZoom2D(s, DragStart{0, 100, 0, 0, 0}, 90);
    EXPECT_FLOAT_EQ(s.PanOffset.Z, -3000);
    EXPECT_FLOAT_EQ(s.Camera.EyeZ, 157000);
}

TEST(TrendTip, TheProbeLooksPastLinesAndBackgroundWithinThreePixels)
{
    const QColor background(255, 255, 128), red(255, 0, 0);
    // A black grid line at y 10, the red series at y 12.
    auto pixel = [&](int, int y) { return y == 10 ? QColor(Qt::black) : y == 12 ? red : background; };
    EXPECT_EQ(probeColour(pixel, 5, 10, background), red);
    EXPECT_EQ(probeColour(pixel, 5, 9, background), red); // 3 below
    EXPECT_EQ(probeColour(pixel, 5, 5, background), background);
    EXPECT_EQ(probeColour([](int, int) { return QColor(); }, 5, 5, background), QColor());
    TrendState s;
    EXPECT_EQ(seriesOfColour(s, red), std::vector<int>{0});
    EXPECT_TRUE(seriesOfColour(s, QColor(1, 2, 3)).empty());
}

TEST(TrendTip, SlotsAndTextsByPeriod)
{
    TrendState s;
    s.SelYear = 2010;
    s.SelMonth = 3;
    s.DType = QStringLiteral("D");
    s.PointStep = 12;
    // The pointer at 13:45:05 (slot 9901): the tip shows the next drawn slot after it.
    EXPECT_EQ(tipSlot(s, 9901, 0), 9912);
    EXPECT_EQ(tipSlot(s, 9901, 7), 9912); // the drawn slots start from whole hours of 12
    s.PointStep = 1;
    EXPECT_EQ(tipSlot(s, 9901, 0), 9901);
    EXPECT_EQ(tipSlot(s, 0, 0), -1);
    EXPECT_EQ(tipSlot(s, 17280, 0), -1);
    s.PointStep = 12;
    EXPECT_EQ(tipSlot(s, 17279, 0), 17280); // never past the last slot
    EXPECT_EQ(tipText(s, QStringLiteral("Output power"), 9901, QStringLiteral("2.5")), QStringLiteral("Output power 13:45:05  2.5"));

    s.DType = QStringLiteral("M");
    EXPECT_EQ(tipText(s, QStringLiteral("P"), 578, QStringLiteral("6")), QStringLiteral("P 2010/3/03  00:10:00   6"));
    s.DType = QStringLiteral("Y");
    EXPECT_EQ(tipText(s, QStringLiteral("P"), 744 + 2 * 24 + 13, QStringLiteral("1.25")), QStringLiteral("P 2010/02/03   13:00:00   1.25"));
    s.DType = QStringLiteral("Q");
    EXPECT_EQ(tipText(s, QStringLiteral("P"), 5, QStringLiteral("1")), QString());
    EXPECT_EQ(plainNumber(2.5f), QStringLiteral("2.5"));
    EXPECT_EQ(plainNumber(1234.5f), QStringLiteral("1234.5"));
}

} // namespace
} // namespace lv::trend
