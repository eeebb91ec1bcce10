// The trend viewer's camera, projections, 2D transforms and hit test.
#include "trends/Engine.h"

#include <gtest/gtest.h>
#include <cmath>

namespace lv::trend {
namespace {

constexpr double kPi = 3.14159265358979;

TrendState cameraAt(double pitch, double yaw, double distance, double scroll)
{
    TrendState s;
    s.BackWidth = 1000;
    s.BackHeight = 600;
    SetCamera(s, 0, 100, 800, 0, 0, 0, 2000, 500, 300);
    s.ViewPitch = Single(pitch);
    s.ViewYaw = Single(yaw);
    s.ViewDistance = Single(distance);
    s.ScrollOffset = Single(scroll);
    CalCamera3D(s);
    return s;
}

struct CameraCase {
    const char* name;
    double pitch, yaw, distance, scroll;
    double eyeX, eyeY, eyeZ, keptDistance;
};

class CameraTable : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraTable, PutsTheEyeOnItsOrbit)
{
    const CameraCase& c = GetParam();
    const TrendState s = cameraAt(c.pitch, c.yaw, c.distance, c.scroll);
    EXPECT_NEAR(s.Camera.EyeX, c.eyeX, 0.05);
    EXPECT_NEAR(s.Camera.EyeY, c.eyeY, 0.05);
    EXPECT_NEAR(s.Camera.EyeZ, c.eyeZ, 0.05);
    EXPECT_FLOAT_EQ(s.ViewDistance, Single(c.keptDistance));
    EXPECT_FLOAT_EQ(s.Camera.Yaw, Single(-c.yaw));
    EXPECT_FLOAT_EQ(s.Camera.Pitch, Single(c.pitch));
    EXPECT_FLOAT_EQ(s.Camera.Focal, 2000); // the focal length and centre stay
}

// Expected eyes computed with pi = 3.14159 as the camera converts degrees.
INSTANTIATE_TEST_SUITE_P(
    Trend, CameraTable,
    ::testing::Values(CameraCase{"rest", 0, 0, 1900, 0, 250, 0, 1600, 1900},
                      CameraCase{"near_clamped", 0, 0, 1000, 0, 250, 0, 1600, 1900},
                      CameraCase{"far_clamped", 0, 0, 5000, 0, 250, 0, 3700, 4000},
                      CameraCase{"day_flight", 28.6, 35.4, 1900, 130, 250 + 1900 * std::cos(28.6 * 3.14159 / 180) * std::sin(35.4 * 3.14159 / 180),
                                 1900 * std::sin(28.6 * 3.14159 / 180),
                                 1900 * std::cos(28.6 * 3.14159 / 180) * std::cos(35.4 * 3.14159 / 180) + 130 - 300, 1900},
                      CameraCase{"turned_left", 10, -80, 2500, 400, 250 + 2500 * std::cos(10 * 3.14159 / 180) * std::sin(-80 * 3.14159 / 180),
                                 2500 * std::sin(10 * 3.14159 / 180),
                                 2500 * std::cos(10 * 3.14159 / 180) * std::cos(-80 * 3.14159 / 180) + 100, 2500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrendProjection, TheOrbitCentreProjectsToTheScreenCentreAndNearerPointsGrow)
{
    TrendState s = cameraAt(0, 0, 1900, 0);
    std::vector<Point3D> points(3);
    SetPoint3D(points[0], 250, 0, 0);
    SetPoint3D(points[1], 350, 100, 0);
    SetPoint3D(points[2], 350, 100, 800); // halfway to the eye: twice as far from the centre
    ProjectPoints(s, points);
    EXPECT_NEAR(points[0].ScreenX, 500, 1e-3);
    EXPECT_NEAR(points[0].ScreenY, 300, 1e-3);
    EXPECT_NEAR(points[1].ScreenX, 500 + 2000 * 100 / 1600.0, 1e-3);
    EXPECT_NEAR(points[1].ScreenY, 300 - 2000 * 100 / 1600.0, 1e-3);
    EXPECT_NEAR(points[2].ScreenX - 500, 2 * (points[1].ScreenX - 500), 1e-3);

    // A point in the eye's own plane is projected with depth -1, not divided by zero.
    std::vector<Point3D> atEye(1);
    SetPoint3D(atEye[0], 260, 0, 1600);
    ProjectPoints(s, atEye);
    EXPECT_TRUE(std::isfinite(atEye[0].ScreenX));
    EXPECT_NEAR(atEye[0].ScreenX, 500 - 2000 * 10, 1e-2);
}

TEST(TrendProjection, YawAndPitchUseTheirOwnPiAndALevelEyeHasNoPitch)
{
    const double a = 30 * kPi / 180, d = 1000;
    const Single yaw = CalYaw(250, -300, Single(250 + d * std::sin(a)), Single(-300 + d * std::cos(a)));
    EXPECT_NEAR(yaw, -a * 180 / 3.14, 1e-3);
    EXPECT_EQ(CalPitch(0, 50, 0, 100, 50, 900), 0);
    EXPECT_GT(CalPitch(0, 0, 0, 0, 500, 1000), 0); // an eye above the target looks down
    // Eye and target at the same depth: no division by zero reaches the result.
    EXPECT_TRUE(std::isfinite(CalYaw(10, 5, 0, 5)));
}

TEST(TrendProjection, FlatProjectionStepsThroughTheRangeAndGivesBackTheEnd)
{
    TrendState s;
    SetCamera(s, 100, 50, 1000, 0, 0, 0, 2000, 400, 300);
    std::vector<Point3D> points(30);
    for (int i = 0; i < 30; ++i)
        SetPoint3D(points[size_t(i)], Single(i * 10), Single(i), 0);
    for (Point3D& p : points)
        p.ScreenX = p.ScreenY = -7;
    int last = -1;
    ProjectFlat(s, points, 12, 0, last);
    EXPECT_EQ(last, 29);
    for (int i = 0; i < 30; ++i) {
        if (i % 12 == 0) {
            EXPECT_NEAR(points[size_t(i)].ScreenX, 2000.0 / 1000 * (i * 10 - 100) + 400, 1e-3) << i;
            EXPECT_NEAR(points[size_t(i)].ScreenY, 300 - 2.0 * (i - 50), 1e-3) << i;
        } else {
            EXPECT_EQ(points[size_t(i)].ScreenX, -7) << i; // points outside the steps keep their place
        }
    }
    // The depth of the first point is the eye's: the scale is -Focal, never a division by zero.
    points[0].Z = 1000;
    last = 0;
    ProjectFlat(s, points, 1, 0, last);
    EXPECT_NEAR(points[0].ScreenX, -2000.0 * (0 - 100) + 400, 1e-3);
}

TEST(TrendProjection, TransformsInvertEachOtherAndZeroDepthGivesFiniteValues)
{
    TrendState s;
    s.BackWidth = 800;
    s.BackHeight = 400;
    SetCamera(s, 300, 200, 5000, 0, 0, 0, 160000, 400, 200);
    for (double x : {-100.0, 0.0, 123.5, 650.0}) {
        EXPECT_NEAR(ScreenToWorldX(s, WorldToScreenX(s, Single(x))), x, 1e-2);
        EXPECT_NEAR(ScreenToWorldY(s, WorldToScreenY(s, Single(x))), x, 1e-2);
    }
    EXPECT_NEAR(WorldToScreenX(s, 300), 400, 1e-3);
    s.Camera.EyeZ = 0;
    s.Camera.Focal = 0;
    for (Single v : {WorldToScreenX(s, 10), WorldToScreenY(s, 10), ScreenToWorldX(s, 10), ScreenToWorldY(s, 10)})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(TrendProjection, ClampKeepsTheDataAgainstTheMargins)
{
    TrendState s;
    s.BackWidth = 400;
    s.BackHeight = 300;
    s.SceneWidth = 825;
    s.SceneHeight = 500;
    s.MinDistance2D = 3000;
    s.MaxDistance2D = 1e9;
    s.HomeCamera2D.EyeZ = 80000; // one world unit is one pixel at Focal = 400 * 200
    s.HomeCamera2D.EyeX = 412.5;
    s.HomeCamera2D.EyeY = 250;

    // A pan that would put world X = 0 at screen x 100 is pulled back to x 15.
    s.PanOffset = {};
    s.PanOffset.X = Single(100 - 412.5);
    ClampView2D(s);
    EXPECT_NEAR(WorldToScreenX(s, 0), 15, 1e-3);
    EXPECT_NEAR(s.PanOffset.X, s.Camera.EyeX - s.HomeCamera2D.EyeX, 1e-3);

    // A pan that would leave the right end at W - 50 puts it at W - 15.
    s.PanOffset = {};
    s.PanOffset.X = Single(675 - 412.5); // eye at 675: X 825 at screen 350
    ClampView2D(s);
    EXPECT_NEAR(WorldToScreenX(s, 825), 385, 1e-3);

    // The eye distance stays within the bounds; the lower bound wins when they cross.
    s.PanOffset = {};
    s.PanOffset.Z = -1e6;
    s.MaxDistance2D = 2000;
    ClampView2D(s);
    EXPECT_FLOAT_EQ(s.Camera.EyeZ, 3000);
    EXPECT_FLOAT_EQ(s.PanOffset.Z, -1e6f);
    EXPECT_FLOAT_EQ(s.Camera.Focal, 80000);
}

TEST(TrendHitTest, PointInPolygonIsStrictlyInside)
{
    const std::vector<ScreenPoint> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(PointInPolygon(0.5f, 0.5f, square));
    EXPECT_FALSE(PointInPolygon(2, 0.5f, square));
    EXPECT_FALSE(PointInPolygon(-1, 0.5f, square));
    EXPECT_FALSE(PointInPolygon(0, 0.5f, square)); // on an edge
    const std::vector<ScreenPoint> hexagon = {{0, 0}, {10, 0}, {14, -5}, {14, -25}, {4, -25}, {0, -20}};
    EXPECT_TRUE(PointInPolygon(7, -10, hexagon));
    EXPECT_FALSE(PointInPolygon(1, -24, hexagon)); // the cut corner
    EXPECT_FALSE(SegmentsCross({0, 0}, {1, 0}, {0, 1}, {1, 1})); // parallel lines never meet
}

TEST(TrendHitTest, FindsTheBarOfTheFrontRowInTheOrderOfTheYaw)
{
    TrendState s;
    s.Bars.resize(1);
    for (auto& corner : s.Bars[0].Corner)
        corner.resize(3);
    s.BarOutlines.resize(3);
    // Bars 1 and 2 overlap between x 25 and 30; bar 0 stands apart.
    const double lefts[3] = {0, 15, 25};
    for (int b = 0; b < 3; ++b) {
        const Single l = Single(lefts[b]), r = Single(lefts[b] + 15);
        s.BarOutlines[size_t(b)] = {{{l, 100}, {r, 100}, {r, 50}, {r, 40}, {l, 40}, {l, 50}}};
    }
    s.ViewYaw = 20;
    EXPECT_EQ(HitTestBar(s, 5, 70), 0);
    EXPECT_EQ(HitTestBar(s, 27, 70), 2); // the last bar first for a yaw of 0 and above
    s.ViewYaw = -20;
    EXPECT_EQ(HitTestBar(s, 27, 70), 1);
    EXPECT_EQ(HitTestBar(s, 200, 70), -1);

    // Outlines that all coincide (zeroed after a rebuild) contain every point.
    for (auto& o : s.BarOutlines)
        o = {};
    EXPECT_EQ(HitTestBar(s, 300, 300), 0);
    s.ViewYaw = 0;
    EXPECT_EQ(HitTestBar(s, 300, 300), 2);
}

} // namespace
} // namespace lv::trend
