// The floating panels of the schedule window (0 the day list, 1 the entry box, 2 the delete choice): dragged
// by their title bars they snap to each other and to the window's edges within 10 pixels, and a panel
// snapped to an edge stays held there when the window is resized. Plain geometry in pixels, kept apart from
// the widgets so the rules can be checked without a screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <optional>

namespace lv {

struct FloatingPanel {
    QRect rect;
    bool visible = false;
};

using FloatingPanels = std::array<FloatingPanel, 3>;

class PanelDock {
public:
    static constexpr int kSnapDistance = 10;

    // The edges of the window each panel is held to.
    struct Edges {
        bool left = false;
        bool top = false;
        bool right = false;
        bool bottom = false;
    };
    std::array<Edges, 3> DockEdges{};

    // Where the latest press on a panel's title bar or body happened, in that panel's coordinates.
    QPoint drag;

    // The Left that puts P's right edge against Q's left edge, or P's left edge against Q's right edge,
    // when the panels overlap vertically and the dragged place (P.Left + x - drag.x) is within the snap
    // distance; none when Q is hidden or nothing is near.
    std::optional<int> MakeXPoint(const FloatingPanel& P, const FloatingPanel& Q, int x) const;
    // The same on the other axis, for Top.
    std::optional<int> MakeYPoint(const FloatingPanel& P, const FloatingPanel& Q, int y) const;
    // The Left that puts panel n on the window's right edge (checked first) or left edge, holding it there.
    std::optional<int> MakeXPointForm(const FloatingPanel& P, int x, int n, QSize window);
    // The same for the bottom and top edges.
    std::optional<int> MakeYPointForm(const FloatingPanel& P, int y, int n, QSize window);

    void press(QPoint pos) { drag = pos; }
    // A mouse move at `pos` (panel coordinates) over the title bar of panel n with the left button held:
    // the panel snaps to another panel first, then to the window's edges, else follows the mouse; after the
    // move the held edges are those it still lies on.
    void dragTitle(FloatingPanels& panels, int n, QPoint pos, QSize window);
    // A mouse move over a panel's body: the panel follows the mouse, with no snapping.
    void dragBody(FloatingPanel& panel, QPoint pos) const;

    // Keeps every panel inside the window (at 0 when it is larger) and on the edges it is held to; left
    // wins over right and top over bottom.
    void ReWindow(FloatingPanels& panels, QSize window) const;
};

} // namespace lv
