// The tab bar: paging and dragging over tabs of known widths, and the pixels of a marked tab.
#include "monitor/TabBar.h"
#include "platform/gui/ClassicFont.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace lv {
namespace {

// Tabs of widths 100, 120, 80, 150, 60 (captions 86, 106, 66, 136, 46 wide).
TabBarModel fiveTabs()
{
    TabBarModel m;
    int k = 0;
    for (int caption : {86, 106, 66, 136, 46}) {
        m.AddTab(QStringLiteral("T%1").arg(k), Integer(k), caption);
        ++k;
    }
    return m;
}

std::vector<int> lefts(const TabBarModel& m)
{
    std::vector<int> out;
    for (int i = 0; i < m.TabCount(); ++i)
        out.push_back(m.left(i));
    return out;
}

TEST(TabBarModel, LayoutPutsTabsBeforeTheFirstOutOfViewToTheLeft)
{
    TabBarModel m = fiveTabs();
    EXPECT_EQ(lefts(m), (std::vector<int>{0, 100, 220, 300, 450}));
    m.FirstTab = 2;
    m.LayoutTabs();
    EXPECT_EQ(lefts(m), (std::vector<int>{-220, -120, 0, 80, 230}));
    // A tab that is not visible is skipped.
    m.Tabs[1].Visible = false;
    m.LayoutTabs();
    EXPECT_EQ(m.left(0), -100);
}

TEST(TabBarModel, PagingButtons)
{
    struct Case {
        int first;
        int button;
        int clientWidth;
        int expected;
    };
    // All tabs together are 510 wide.
    const Case cases[] = {
        {3, 0, 400, 0},   // to the first tab
        {0, 1, 400, 0},   // back stops at 0
        {2, 1, 400, 1},
        {0, 2, 558, 0},   // 510 fit into 558 - 48: forward does nothing
        {0, 2, 557, 1},   // 510 > 557 - 48
        {4, 2, 10, 4},    // forward stops at the last tab
        {0, 3, 400, 2},   // 60, 210, 290 fit into 400 - 78; with 120 more they do not
        {0, 3, 368, 2},   // 290 <= 290
        {0, 3, 367, 3},   // 290 > 289
        {1, 3, 137, 1},   // the last tab alone (60) does not fit into 59: the first tab stays
        {0, 3, 1000, 0},  // everything fits
    };
    for (const Case& c : cases) {
        TabBarModel m = fiveTabs();
        m.FirstTab = c.first;
        m.page(c.button, c.clientWidth);
        EXPECT_EQ(m.FirstTab, c.expected) << "first " << c.first << " button " << c.button << " width " << c.clientWidth;
    }
}

TEST(TabBarModel, DraggingStopsTheFirstTabAndTheLastPageAtTheLeftEdge)
{
    struct Case {
        int first;       // paging position before the drag
        double start;    // pointer x within the tab at mouse down
        double to;       // pointer x within the tab at the move
        int clientWidth;
        int moved;       // the distance every tab moved
    };
    const Case cases[] = {
        {0, 10, 40, 400, 0},      // tab 0 already at the left edge: no move to the right
        {2, 10, 40, 400, 30},     // tab 0 at -220 moves right by 30
        {2, 10, 400, 400, 220},   // ... at most until it reaches 0
        {0, 50, 20, 400, -30},    // to the left: the last page (tab 2 at 220) may still move
        {0, 50, -500, 400, -220}, // ... until tab 2 reaches 0
        {0, 50, 20, 1000, 0},     // everything fits: the last page is tab 0, at 0
        {0, 10, 10.4, 400, 0},    // less than half a pixel
    };
    for (const Case& c : cases) {
        TabBarModel m = fiveTabs();
        m.FirstTab = c.first;
        m.LayoutTabs();
        const int before = m.left(3);
        m.dragStart(c.start, c.clientWidth);
        EXPECT_EQ(m.dragTo(c.to), c.moved) << "first " << c.first << " to " << c.to;
        EXPECT_EQ(m.left(3), before + c.moved);
        EXPECT_EQ(m.FirstTab, c.first);
    }
}

TEST(TabBarDrawing, AMarkedTabIsRed)
{
    const TabPictures pictures = TabPictures::builtIn();
    ASSERT_FALSE(pictures.left.isNull());
    const QFont font = classicFont(QStringLiteral("MS Sans Serif"), 9);
    const QString caption = QStringLiteral("Inverter 2");

    PictureBox normal;
    drawTab(normal, pictures, caption, font, false, true);
    EXPECT_EQ(normal.width(), 7 + captionWidth(caption, font) + 7);
    EXPECT_EQ(normal.height(), 24);
    // The caption's pixels are pure red: every pixel that is not the band's is #FF0000.
    PictureBox plain;
    drawTab(plain, pictures, caption, font, false, false);
    const QImage marked = normal.image().convertToFormat(QImage::Format_RGB32);
    const QImage unmarked = plain.image().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixel(x, y) == unmarked.pixel(x, y))
                continue;
            EXPECT_EQ(QColor(marked.pixel(x, y)), QColor(255, 0, 0)) << x << "," << y;
            EXPECT_EQ(QColor(unmarked.pixel(x, y)), QColor(0, 0, 0)) << x << "," << y;
            ++red;
        }
    EXPECT_GT(red, 20);

    // Selected and marked: the whole tab is ORed with red.
    PictureBox selected;
    drawTab(selected, pictures, caption, font, true, true);
    const QImage image = selected.image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qRed(image.pixel(x, y)), 255) << x << "," << y;
    // Selected and healthy: black caption on the white tab, no red wash.
    PictureBox healthy;
    drawTab(healthy, pictures, caption, font, true, false);
    EXPECT_EQ(QColor(healthy.image().pixel(healthy.width() / 2, 20)), QColor(255, 255, 255));
}

} // namespace
} // namespace lv
