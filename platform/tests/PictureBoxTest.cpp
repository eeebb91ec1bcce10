/*
 * Draws into a small picture box and reads single pixels back, which pins down exactly which
 * pixels a line, arc, polygon, text or picture touches. The fixture starts each test from an image
 * filled with one known colour, and inked() turns whatever differs from it into a set that can be
 * compared whole. Later tests cover clearing, resizing, mouse signals and the conversion between
 * twips, pixels and font points.
 */
#include "platform/LvError.h"
#include "platform/gui/PictureBox.h"
#include "platform/gui/Twips.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <numbers>
#include <set>

using namespace lv;

namespace {

const QColor kBack(10, 20, 30);
const QColor kInk(200, 100, 50);

class PictureBoxTest : public ::testing::Test {
protected:
    // The clear comes last so that the whole 40 by 30 image starts in kBack, the colour inked()
    // compares with.
    void SetUp() override
    {
        box.resize(40, 30);
        box.setBackColor(kBack);
        box.clear();
    }

    // The set of inked pixels, as (x, y) pairs.
    std::set<std::pair<int, int>> inked() const
    {
        // A pixel counts as inked when it differs from kBack, whatever its colour, so drawing in
        // kBack itself would go unnoticed.
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                if (box.pixel(x, y) != kBack)
                    out.insert({x, y});
        return out;
    }

    PictureBox box;
};

using Pixels = std::set<std::pair<int, int>>;

} // namespace

TEST_F(PictureBoxTest, LinesLeaveOutTheirEndPixel)
{
    box.line(2, 3, 6, 3, kInk);
    EXPECT_EQ(inked(), (Pixels{{2, 3}, {3, 3}, {4, 3}, {5, 3}}));

    box.clear();
    box.line(6, 3, 2, 3, kInk); // drawn backwards: the start is in, (2, 3) is out
    EXPECT_EQ(inked(), (Pixels{{6, 3}, {5, 3}, {4, 3}, {3, 3}}));

    box.clear();
    // On a diagonal the end pixel is left out as well: (1, 1) to (4, 4) gives three pixels, not
    // four.
    box.line(1, 1, 4, 4, kInk);
    EXPECT_EQ(inked(), (Pixels{{1, 1}, {2, 2}, {3, 3}}));

    box.clear();
    box.line(5, 5, 5, 5, kInk); // a line without length has only its end pixel
    EXPECT_TRUE(inked().empty());
}

TEST_F(PictureBoxTest, LinesAreNeverAntialiased)
{
    // A shallow slope and a partial arc are shapes where smoothing would leave blended colours.
    // Only the two pure colours may occur.
    box.line(0, 0, 37, 11, kInk);
    box.arc(20, 15, 9, 0.3, 2.5, kInk);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            const QColor c = box.pixel(x, y);
            EXPECT_TRUE(c == kBack || c == kInk) << x << "," << y;
        }
}

TEST_F(PictureBoxTest, BoxOutlineIncludesBothCornersAndLeavesTheInside)
{
    box.box(8, 6, 2, 3, kInk); // corners in any order
    const Pixels got = inked();
    EXPECT_TRUE(got.count({2, 3}) && got.count({8, 6}) && got.count({8, 3}) && got.count({2, 6}));
    // The top and bottom rows have 7 pixels each, x from 2 to 8. The sides add only rows 4 and 5,
    // since rows 3 and 6 are already counted: 14 + 4 = 18.
    EXPECT_EQ(got.size(), size_t(2 * 7 + 2 * 2));
    EXPECT_EQ(box.pixel(5, 4), kBack);
}

TEST_F(PictureBoxTest, ArcAnglesAreRadiansCounterClockwiseFromThreeOClock)
{
    // Angles grow upwards although y grows downwards: 0 is (30, 15), and a quarter turn is (20,
    // 5), that is 15 - 10.
    box.arc(20, 15, 10, 0, std::numbers::pi / 2, kInk); // upper right quarter
    EXPECT_EQ(box.pixel(30, 15), kInk);
    EXPECT_EQ(box.pixel(20, 5), kInk);
    EXPECT_EQ(box.pixel(10, 15), kBack);
    EXPECT_EQ(box.pixel(20, 25), kBack);

    box.clear();
    // The start angle is greater than the end angle, so the arc runs on from 270 degrees through 0
    // to 90. It meets (30, 15) and never reaches (10, 15) on the left.
    box.arc(20, 15, 10, 3 * std::numbers::pi / 2, std::numbers::pi / 2, kInk); // through three o'clock
    EXPECT_EQ(box.pixel(30, 15), kInk);
    EXPECT_EQ(box.pixel(10, 15), kBack);

    box.clear();
    box.circle(20, 15, 10, kInk);
    EXPECT_EQ(box.pixel(10, 15), kInk);
    EXPECT_EQ(box.pixel(20, 25), kInk);
    EXPECT_EQ(box.pixel(20, 15), kBack);
}

TEST_F(PictureBoxTest, PixelsReadBackExactlyAndNothingOutside)
{
    box.setPixel(0, 0, QColor(1, 2, 3));
    // The last pixel of a 40 by 30 box is (39, 29); 39.4 and 29.4 round down to it.
    box.setPixel(39.4, 29.4, QColor(4, 5, 6)); // rounds to the last pixel
    EXPECT_EQ(box.pixel(0, 0), QColor(1, 2, 3));
    EXPECT_EQ(box.pixel(39, 29), QColor(4, 5, 6));
    box.setPixel(40, 5, kInk); // outside: ignored
    EXPECT_FALSE(box.pixel(40, 5).isValid());
    EXPECT_FALSE(box.pixel(-1, 0).isValid());
}

TEST_F(PictureBoxTest, TextStartsAtItsTopLeftPoint)
{
    box.setForeColor(kInk);
    box.resize(120, 40);
    box.print(10, 8, QStringLiteral("Hg"));
    // The start values lie outside the box, so if print() drew nothing, minX would stay 1000 and
    // the check against 12 would fail.
    int minX = 1000, minY = 1000, maxY = -1;
    for (const auto& [x, y] : inked()) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_GE(minX, 10);
    // Two pixels of slack are allowed because a glyph may begin slightly right of its origin.
    EXPECT_LE(minX, 12);
    EXPECT_GE(minY, 8);
    EXPECT_LT(maxY, 8 + box.textHeight(QStringLiteral("Hg")));
    EXPECT_GT(box.textWidth(QStringLiteral("HgHg")), box.textWidth(QStringLiteral("Hg")));
}

TEST_F(PictureBoxTest, PicturesCopyExactlyStretchIntoTheirTargetAndCombineByOr)
{
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.setPixel(0, 0, qRgb(255, 0, 0));
    pic.setPixel(1, 0, qRgb(0, 255, 0));
    pic.setPixel(0, 1, qRgb(0, 0, 255));
    pic.setPixel(1, 1, qRgb(0x80, 0x40, 0x20));

    box.paintPicture(pic, QRectF(4, 4, 2, 2)); // own size: pixel for pixel
    EXPECT_EQ(box.pixel(4, 4), QColor(255, 0, 0));
    EXPECT_EQ(box.pixel(5, 4), QColor(0, 255, 0));
    EXPECT_EQ(box.pixel(5, 5), QColor(0x80, 0x40, 0x20));

    QImage halves(2, 1, QImage::Format_RGB32);
    halves.setPixel(0, 0, qRgb(255, 0, 0));
    halves.setPixel(1, 0, qRgb(0, 0, 255));
    // The target covers x from 10 to 17 and y from 10 to 13. The pixels checked at x 9, x 18 and y
    // 14 lie just outside it and must keep the back colour.
    box.paintPicture(halves, QRectF(10, 10, 8, 4)); // stretched: fills exactly the target, ends unmixed
    EXPECT_EQ(box.pixel(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(box.pixel(10, 13), QColor(255, 0, 0));
    EXPECT_EQ(box.pixel(17, 13), QColor(0, 0, 255));
    EXPECT_EQ(box.pixel(9, 10), kBack);
    EXPECT_EQ(box.pixel(18, 10), kBack);
    EXPECT_EQ(box.pixel(10, 14), kBack);

    // Gives the Or below a known ground, so that its result can be worked out by hand.
    box.fillPolygon(QPolygon(QRect(20, 20, 4, 4)), QColor(0x0F, 0x0F, 0x0F));
    // Or works on each colour channel: 0x80, 0x40, 0x20 over 0x0F give 0x8F, 0x4F, 0x2F, while 255
    // stays 255 and 0 becomes 0x0F.
    box.paintPicture(pic, QRectF(20, 20, 2, 2), PaintMode::Or);
    EXPECT_EQ(box.pixel(20, 20), QColor(255, 0x0F, 0x0F));
    EXPECT_EQ(box.pixel(21, 21), QColor(0x8F, 0x4F, 0x2F));

    // The last argument selects the source pixel (1, 1), so the lower right colour arrives and not
    // the upper left red.
    box.paintPicture(pic, QRectF(30, 0, 1, 1), PaintMode::Copy, QRect(1, 1, 1, 1)); // a part of the picture
    EXPECT_EQ(box.pixel(30, 0), QColor(0x80, 0x40, 0x20));

    EXPECT_THROW(box.paintPicture(QImage(), QRectF(0, 0, 2, 2)), LvError);
}

TEST_F(PictureBoxTest, PolygonRegionsLeaveOutRightAndBottomEdges)
{
    // Corners at x 2 and 6 and y 2 and 5 fill columns 2 to 5 and rows 2 to 4, which is 4 times 3
    // pixels. Polygons that share an edge therefore do not overlap.
    box.fillPolygon(QPolygon({QPoint(2, 2), QPoint(6, 2), QPoint(6, 5), QPoint(2, 5)}), StockBrush::Gray);
    Pixels expected;
    for (int y = 2; y < 5; ++y)
        for (int x = 2; x < 6; ++x)
            expected.insert({x, y});
    EXPECT_EQ(inked(), expected);
    EXPECT_EQ(box.pixel(2, 2), QColor(128, 128, 128));

    box.clear();
    // The null brush paints nothing, so the image stays as cleared.
    box.fillPolygon(QPolygon(QRect(0, 0, 5, 5)), StockBrush::Null);
    EXPECT_TRUE(inked().empty());

    EXPECT_EQ(stockBrushColor(StockBrush::White), QColor(255, 255, 255));
    EXPECT_EQ(stockBrushColor(StockBrush::LightGray), QColor(192, 192, 192));
    EXPECT_EQ(stockBrushColor(StockBrush::DarkGray), QColor(64, 64, 64));
    EXPECT_EQ(stockBrushColor(StockBrush::Black), QColor(0, 0, 0));
}

TEST_F(PictureBoxTest, ClearRestoresBackColourAndPicture)
{
    QImage pic(3, 2, QImage::Format_RGB32);
    pic.fill(qRgb(9, 9, 9));
    // The picture shows at the top left at once, without a clear. It is 3 by 2 pixels, so (2, 1)
    // is its last pixel and (3, 1), checked below, is already background.
    box.setPicture(pic);
    EXPECT_EQ(box.pixel(2, 1), QColor(9, 9, 9));
    box.line(0, 0, 30, 0, kInk);
    box.setPixel(20, 20, kInk);
    // Clearing removes the drawing both over the picture and beside it, then leaves the picture in
    // place on the back colour.
    box.clear();
    EXPECT_EQ(box.pixel(0, 0), QColor(9, 9, 9));
    EXPECT_EQ(box.pixel(20, 0), kBack);
    EXPECT_EQ(box.pixel(20, 20), kBack);
    EXPECT_EQ(box.pixel(3, 1), kBack);
}

TEST_F(PictureBoxTest, DrawingPersistsAcrossResizes)
{
    box.setPixel(5, 5, kInk);
    box.resize(60, 50); // also while hidden, before any resize event
    box.setPixel(55, 45, kInk);
    EXPECT_EQ(box.image().size(), QSize(60, 50));
    EXPECT_EQ(box.pixel(5, 5), kInk);
    EXPECT_EQ(box.pixel(55, 45), kInk);
    // The area gained by growing from 40 by 30 is filled with the back colour.
    EXPECT_EQ(box.pixel(50, 40), kBack);
}

TEST_F(PictureBoxTest, MouseEventsReportButtonsAndPixels)
{
    QSignalSpy down(&box, &PictureBox::mouseDown);
    QSignalSpy move(&box, &PictureBox::mouseMove);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), box.mapToGlobal(QPointF(3, 4)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
    // A move has no button of its own, so the event carries NoButton and the set of buttons held.
    // mouseMove reports that set, while mouseDown reports the one button pressed.
    QMouseEvent drag(QEvent::MouseMove, QPointF(7, 8), box.mapToGlobal(QPointF(7, 8)), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &drag);
    // ASSERT stops the test here if no signal came, because the next lines index into the spy.
    ASSERT_EQ(down.size(), 1);
    EXPECT_EQ(down[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(down[0][1].toPointF(), QPointF(3, 4));
    ASSERT_EQ(move.size(), 1);
    EXPECT_EQ(move[0][0].value<Qt::MouseButtons>(), Qt::LeftButton | Qt::RightButton);
}

TEST(Twips, FifteenPerPixel)
{
    EXPECT_EQ(kTwipsPerPixel, 15);
    EXPECT_DOUBLE_EQ(twipsToPixels(1000), 1000.0 / 15);
    EXPECT_DOUBLE_EQ(pixelsToTwips(18), 270);
    // The factor is 0.625 points per pixel: 20 * 0.625 = 12.5. Going through twips would give 15
    // points instead (20 * 15 / 20), so the two conversions must not be swapped.
    EXPECT_DOUBLE_EQ(pixelsToFontPoints(20), 12.5); // a 20-pixel label gets 12.5 points
}
