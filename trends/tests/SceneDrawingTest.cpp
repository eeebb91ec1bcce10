// The drawn scene, checked by its pixels: bars by depth, the selected column, the 2D value grid and lines.
#include "trends/SceneDrawing.h"

#include "trends/BarData.h"
#include "trends/Engine.h"
#include "trends/tests/FakeHost.h"

#include "tests/support/TempProgramFolder.h"

#include <QSet>
#include <gtest/gtest.h>

namespace lv::trend {
namespace {

QPointF centre(const BarRow& row, int bar, std::initializer_list<int> corners)
{
    double x = 0, y = 0;
    for (int k : corners) {
        x += row.Corner[size_t(k)][size_t(bar)].ScreenX;
        y += row.Corner[size_t(k)][size_t(bar)].ScreenY;
    }
    return {x / double(corners.size()), y / double(corners.size())};
}

QSet<QRgb> coloursOf(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
}

QRgb rgb(const QColor& c) { return c.rgb() & 0xFFFFFF; }

class SceneDrawingTest : public ::testing::Test {
protected:
    SceneDrawingTest()
    {
        back.resize(1000, 600);
        back.setBackColor(QColor(255, 255, 128));
        s.BackWidth = 1000;
        s.BackHeight = 600;
    }

    // A year grid (five rows of twelve bars) of equal bars, seen from the right and above.
    void yearGrid(Long valueLeft, double height)
    {
        s.SelYear = 2012;
        BarDataIn(s, host, QStringLiteral("Y")); // no database: bars of 0, raised below
        for (BarRow& row : s.Bars)
            for (int k : {3, 4, 5, 6})
                for (Point3D& p : row.Corner[size_t(k)])
                    p.Y = Single(height);
        host.valueLeft = valueLeft;
        SetCamera(s, 0, 100, 800, 0, 0, 0, 2000, 500, 300);
        s.ViewPitch = 27.2f;
        s.ViewYaw = 45.4f;
        s.ScrollOffset = Single(valueLeft);
        CalGuide(s, valueLeft);
        CalCamera3D(s);
        s.ViewMode = 3;
    }

    test::TempProgramFolder folder; // an empty program folder: no Data1.mdb
    TrendState s;
    test::FakeHost host;
    PictureBox back;
};

TEST_F(SceneDrawingTest, TheFrontRowIsWhiteAndEachRowBehindItDarkerWithGreenEdgesByDepth)
{
    yearGrid(230, 200); // front row 4
    DrawScene(s, back, host.valueLeft);
    const QImage& image = back.image();

    const QPointF front = centre(s.Bars[4], 6, {0, 1, 6, 5});
    EXPECT_EQ(image.pixel(front.toPoint()) & 0xFFFFFF, rgb(Qt::white));
    const QPointF top3 = centre(s.Bars[3], 6, {3, 4, 5, 6});
    EXPECT_EQ(image.pixel(top3.toPoint()) & 0xFFFFFF, rgb(stockBrushColor(StockBrush::LightGray)));
    const QPointF top2 = centre(s.Bars[2], 6, {3, 4, 5, 6});
    EXPECT_EQ(image.pixel(top2.toPoint()) & 0xFFFFFF, rgb(stockBrushColor(StockBrush::Gray)));

    const QSet<QRgb> colours = coloursOf(image);
    for (int d = 0; d <= 4; ++d)
        EXPECT_TRUE(colours.contains(rgb(depthEdgeColor(d)))) << "edges of depth " << d;
    EXPECT_FALSE(colours.contains(rgb(depthEdgeColor(5)))); // five rows: no sixth one behind
    EXPECT_FALSE(colours.contains(rgb(QColor(255, 0, 255))));
    EXPECT_EQ(depthEdgeColor(3), QColor(0, 153, 0));

    // The outlines of the front row are kept for the hit test.
    EXPECT_EQ(HitTestBar(s, Single(front.x()), Single(front.y())), 6);
}

TEST_F(SceneDrawingTest, ASelectedBarEndsEveryRowInMagentaAndTheBarsBeyondItAreLeftOut)
{
    yearGrid(230, 200);
    s.SelBar = 5;
    DrawScene(s, back, host.valueLeft);
    const QImage& image = back.image();
    EXPECT_TRUE(coloursOf(image).contains(rgb(QColor(255, 0, 255))));
    EXPECT_EQ(image.pixel(centre(s.Bars[4], 5, {0, 1, 6, 5}).toPoint()) & 0xFFFFFF, rgb(Qt::white));
    EXPECT_NE(image.pixel(centre(s.Bars[4], 8, {0, 1, 6, 5}).toPoint()) & 0xFFFFFF, rgb(Qt::white));
}

TEST_F(SceneDrawingTest, RowLabelsKeepClearOfTheScrollBarOverTheChartsRightEdge)
{
    yearGrid(230, 200);
    s.Bars[4].RowLabel = QString(120, QLatin1Char('M')); // runs far past the right edge from its row's end
    DrawScene(s, back, host.valueLeft);
    const QImage& image = back.image();
    int blue = 0, blueUnderBar = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == rgb(QColor(0, 0, 255)))
                ++(x >= image.width() - kScrollBarWidth ? blueUnderBar : blue);
    EXPECT_GT(blue, 0);
    EXPECT_EQ(blueUnderBar, 0);
}

TEST_F(SceneDrawingTest, CoordinatesThatAreNotFiniteAreNotDrawn)
{
    yearGrid(230, 200);
    s.Bars[4].Corner[6][3].Y = std::numeric_limits<Single>::quiet_NaN();
    s.Camera.EyeZ = s.Bars[4].Corner[0][0].Z; // an eye inside the front row
    DrawScene(s, back, host.valueLeft);
    SUCCEED();
}

TEST_F(SceneDrawingTest, TheTwoDimensionalGridFollowsTheSpanAndZeroValuesAreGaps)
{
    s.SelYear = 2012;
    s.SelMonth = 5;
    BarDataIn(s, host, QStringLiteral("D"));
    s.ViewMode = 2;
    s.FrontRow = 0;
    // One world unit per pixel; the bottom of the picture at world Y 37.6, its top 180 above.
    back.resize(1000, 180);
    s.BackWidth = 1000;
    s.BackHeight = 180;
    SetCamera(s, 325, 127.6, 200000, 0, 0, 0, 200000, 500, 90);
    s.GridSpan = s.GridRight - s.GridLeft;
    s.LinePoints.assign(kSeriesCount, std::vector<Point3D>(17281));
    auto& line = s.LinePoints[0];
    for (int i = 0; i <= 17280; ++i)
        line[size_t(i)].X = Single(s.GridLeft + s.GridSpan * i / 17280.0);
    for (int i = 0; i <= 8640; i += 12)
        line[size_t(i)].Y = 100; // the morning only
    line[12000].Y = 100;         // a lone point in the afternoon has no neighbour to join
    DrawScene(s, back, 0);

    EXPECT_FLOAT_EQ(s.ScaleMin, 25);
    EXPECT_FLOAT_EQ(s.ScaleMax, 275);
    EXPECT_FLOAT_EQ(s.AxisPoints[1].Y, 50);
    EXPECT_FLOAT_EQ(s.AxisPoints[21].Y, 275);
    EXPECT_EQ(s.PointStep, 12);

    const QImage& image = back.image();
    int redLeft = 0, redRight = 0;
    const double middle = WorldToScreenX(s, Single(s.GridLeft + s.GridSpan / 2));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == rgb(QColor(255, 0, 0)))
                (x <= middle + 2 ? redLeft : redRight) += 1; // the last segment ends at the middle
    EXPECT_GT(redLeft, 100);
    EXPECT_EQ(redRight, 0);
    // Margin strips in the back colour along the left and bottom edges.
    EXPECT_EQ(image.pixel(5, 60) & 0xFFFFFF, rgb(QColor(255, 255, 128)));
}

TEST(TrendAxisText, RoundsToTwoDecimalsAndLeavesRoomForTheSign)
{
    EXPECT_EQ(axisValueText(25), QStringLiteral(" 25"));
    EXPECT_EQ(axisValueText(2.5), QStringLiteral(" 2.5"));
    EXPECT_EQ(axisValueText(1.0 / 3), QStringLiteral(" 0.33"));
    EXPECT_EQ(axisValueText(-12.345), QStringLiteral("-12.35"));
}

} // namespace
} // namespace lv::trend
