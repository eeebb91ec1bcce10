// Dragging the schedule window's floating panels: snapping to another visible panel and to the window's
// edges within 10 pixels, holding an edge across resizes, and keeping panels inside a shrinking window.
#include "schedule/PanelDock.h"

#include <gtest/gtest.h>

using lv::FloatingPanels;
using lv::PanelDock;

namespace {

const QSize kWindow(741, 560);

// Panel 0 (the day list) is dragged; panel 1 stands at 400,100.
FloatingPanels twoPanels(bool secondVisible)
{
    FloatingPanels panels;
    panels[0] = {QRect(100, 100, 200, 150), true};
    panels[1] = {QRect(400, 120, 200, 100), secondVisible};
    panels[2] = {QRect(0, 0, 100, 50), false};
    return panels;
}

// Drags panel n by its title bar from (10, 10) by (dx, dy).
void drag(PanelDock& dock, FloatingPanels& panels, int n, int dx, int dy, QSize window = kWindow)
{
    dock.press(QPoint(10, 10));
    dock.dragTitle(panels, n, QPoint(10 + dx, 10 + dy), window);
}

TEST(PanelDock, SnapsAgainstAVisiblePanelWithinTheSnapDistance)
{
    PanelDock dock;
    FloatingPanels panels = twoPanels(true);
    drag(dock, panels, 0, 91, 0); // right edge would be at 391: 9 pixels from the other's left edge
    EXPECT_EQ(panels[0].rect.right() + 1, 400);

    panels = twoPanels(true);
    drag(dock, panels, 0, 90, 0); // 10 pixels away: no snap
    EXPECT_EQ(panels[0].rect.left(), 190);

    panels = twoPanels(false); // a hidden panel draws nothing to it
    drag(dock, panels, 0, 91, 0);
    EXPECT_EQ(panels[0].rect.left(), 191);

    panels = twoPanels(true);
    panels[1].rect.moveTop(300); // no vertical overlap: no snap
    drag(dock, panels, 0, 91, 0);
    EXPECT_EQ(panels[0].rect.left(), 191);
}

TEST(PanelDock, SnapsToTheOtherPanelsRightEdgeAndOnTheOtherAxis)
{
    PanelDock dock;
    FloatingPanels panels = twoPanels(true);
    panels[0].rect.moveTo(620, 130);
    drag(dock, panels, 0, -15, 0); // left edge would be at 605: 5 pixels from the other's right edge at 600
    EXPECT_EQ(panels[0].rect.left(), 600);

    panels = twoPanels(true);
    panels[0].rect.moveTo(420, 230);
    drag(dock, panels, 0, 0, -5); // top would be at 225, the other's bottom is at 220
    EXPECT_EQ(panels[0].rect.top(), 220);
}

TEST(PanelDock, PanelHeldAtTheRightEdgeFollowsItUntilDraggedAway)
{
    PanelDock dock;
    FloatingPanels panels = twoPanels(false);
    drag(dock, panels, 0, 432, 0); // right edge would be at 732: 9 pixels from the window's edge
    EXPECT_EQ(panels[0].rect.left(), 741 - 200);
    EXPECT_TRUE(dock.DockEdges[0].right);

    dock.ReWindow(panels, QSize(1000, 560));
    EXPECT_EQ(panels[0].rect.left(), 800);
    dock.ReWindow(panels, QSize(600, 560));
    EXPECT_EQ(panels[0].rect.left(), 400);

    drag(dock, panels, 0, -50, 0, QSize(600, 560));
    EXPECT_EQ(panels[0].rect.left(), 350);
    EXPECT_FALSE(dock.DockEdges[0].right);
    dock.ReWindow(panels, QSize(1000, 560));
    EXPECT_EQ(panels[0].rect.left(), 350);
}

TEST(PanelDock, TopAndLeftEdgesWinAndHold)
{
    PanelDock dock;
    FloatingPanels panels = twoPanels(false);
    drag(dock, panels, 0, -95, -92); // 5 and 8 pixels from the left and top edges
    EXPECT_EQ(panels[0].rect.topLeft(), QPoint(0, 0));
    EXPECT_TRUE(dock.DockEdges[0].left);
    EXPECT_TRUE(dock.DockEdges[0].top);
    dock.DockEdges[0].right = true; // held at both sides: the left one wins
    dock.ReWindow(panels, kWindow);
    EXPECT_EQ(panels[0].rect.left(), 0);
}

TEST(PanelDock, ShrinkingWindowBringsPanelsBackInside)
{
    PanelDock dock;
    FloatingPanels panels = twoPanels(true);
    dock.ReWindow(panels, QSize(500, 200));
    EXPECT_EQ(panels[1].rect.topLeft(), QPoint(300, 100));
    EXPECT_EQ(panels[0].rect.topLeft(), QPoint(100, 50));
    dock.ReWindow(panels, QSize(150, 90)); // smaller than the panel: it stands at 0
    EXPECT_EQ(panels[0].rect.topLeft(), QPoint(0, 0));
}

TEST(PanelDock, BodyDragFollowsTheMouseWithoutSnapping)
{
    PanelDock dock;
    FloatingPanels panels = twoPanels(true);
    dock.press(QPoint(50, 60));
    dock.dragBody(panels[0], QPoint(141, 61)); // would snap by its title bar
    EXPECT_EQ(panels[0].rect.topLeft(), QPoint(191, 101));
    EXPECT_FALSE(dock.DockEdges[0].right);
}

} // namespace
