#include "platform/gui/ScreenPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace lv;

namespace {

TEST(ScreenPlacementTest, AFrameKeepsItsPlaceWhereItFitsAndIsMovedOrShrunkIntoTheAreaElse)
{
    const QRect area(0, 30, 1024, 738); // a 1024x768 screen under a 30 pixel panel
    struct Case {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect expected;
    };
    const Case cases[] = {
        {"inside", QRect(214, 134, 740, 562), {}, QRect(214, 134, 740, 562)},
        {"past the bottom: moved up", QRect(100, 500, 771, 420), {}, QRect(100, 348, 771, 420)},
        {"past the right and above the area", QRect(900, 0, 300, 200), {}, QRect(724, 30, 300, 200)},
        {"larger than the area: shrunk to it", QRect(-20, 10, 1100, 900), {}, QRect(0, 30, 1024, 738)},
        {"cannot shrink that far: its top left on the screen", QRect(50, 50, 1100, 900), QSize(1050, 800),
         QRect(0, 30, 1050, 800)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitIntoArea(c.frame, area, c.minimum), c.expected) << c.what;
}

// The offscreen platform has one screen and draws no frame but gives each window a frame's margins: a window
// is fitted as it is shown and again when it is first exposed.
TEST(ScreenPlacementTest, EveryWindowShownAfterwardsLiesOnTheScreen)
{
    keepWindowsOnScreen();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    QWidget placed;
    placed.setGeometry(area.left() + 10, area.top() + 10, 200, 100);
    QWidget offScreen;
    offScreen.resize(300, 200);
    offScreen.move(area.right() - 100, area.bottom() - 50);
    QWidget tooLarge;
    tooLarge.resize(area.width() + 200, area.height() + 100);
    QWidget fixedLarge;
    fixedLarge.setFixedSize(area.width() + 40, 50);
    for (QWidget* w : {&placed, &offScreen, &tooLarge, &fixedLarge})
        w->show();
    QCoreApplication::processEvents(); // their first exposure, with the frame the platform puts around them

    EXPECT_EQ(placed.geometry(), QRect(area.left() + 10, area.top() + 10, 200, 100));
    EXPECT_TRUE(area.contains(offScreen.frameGeometry())) << offScreen.frameGeometry().x() << "," << offScreen.frameGeometry().y();
    EXPECT_EQ(offScreen.size(), QSize(300, 200));
    EXPECT_TRUE(area.contains(tooLarge.frameGeometry()));
    EXPECT_EQ(fixedLarge.size(), QSize(area.width() + 40, 50));
    EXPECT_EQ(fixedLarge.frameGeometry().topLeft(), area.topLeft());
}

} // namespace
