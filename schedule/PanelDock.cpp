// Snapping and holding of the schedule window's floating panels; see PanelDock.h.
#include "schedule/PanelDock.h"

#include <cstdlib>

namespace lv {

namespace {

// Both ends count, so panels whose edges merely touch overlap.
bool within(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Limits of the rectangle as the classic controls count them: Right = Left + Width.
int rightOf(const QRect& r) { return r.left() + r.width(); }
// QRect::bottom() would be one less: top 20 and height 30 give 50 here but 49 there. Mixing the
// two would leave snapped panels a pixel off.
int bottomOf(const QRect& r) { return r.top() + r.height(); }

} // namespace

std::optional<int> PanelDock::MakeXPoint(const FloatingPanel& P, const FloatingPanel& Q, int x) const
{
    if (!Q.visible)
        return std::nullopt;
    const QRect& p = P.rect;
    const QRect& q = Q.rect;
    // Q's top or bottom lies within P's height, or P lies wholly within Q's. The remaining case, Q
    // inside P, is caught by the first test.
    const bool overlap = within(q.top(), p.top(), bottomOf(p)) || within(bottomOf(q), p.top(), bottomOf(p))
                         || (p.top() >= q.top() && bottomOf(p) <= bottomOf(q));
    if (!overlap)
        return std::nullopt;
    // x is relative to the panel, so the shift is its distance from the press point: Left 100,
    // pressed at 5, mouse now at 12 gives 107.
    const int L = p.left() + x - drag.x();
    // The comparison is strict, so a gap of 9 snaps and 10 does not. With L 107, width 80 and Q at
    // 195 the gap is 8, and the panel goes to 115.
    if (std::abs(L + p.width() - q.left()) < kSnapDistance)
        return q.left() - p.width();
    if (std::abs(L - rightOf(q)) < kSnapDistance)
        return rightOf(q);
    return std::nullopt;
}

std::optional<int> PanelDock::MakeYPoint(const FloatingPanel& P, const FloatingPanel& Q, int y) const
{
    if (!Q.visible)
        return std::nullopt;
    const QRect& p = P.rect;
    const QRect& q = Q.rect;
    const bool overlap = within(q.left(), p.left(), rightOf(p)) || within(rightOf(q), p.left(), rightOf(p))
                         || (p.left() >= q.left() && rightOf(p) <= rightOf(q));
    if (!overlap)
        return std::nullopt;
    const int T = p.top() + y - drag.y();
    if (std::abs(T + p.height() - q.top()) < kSnapDistance)
        return q.top() - p.height();
    if (std::abs(T - bottomOf(q)) < kSnapDistance)
        return bottomOf(q);
    return std::nullopt;
}

std::optional<int> PanelDock::MakeXPointForm(const FloatingPanel& P, int x, int n, QSize window)
{
    const int L = P.rect.left() + x - drag.x();
    if (std::abs(window.width() - (L + P.rect.width())) < kSnapDistance) {
        // The flag is only ever set here; dragTitle clears it once neither edge is near.
        DockEdges[size_t(n)].right = true;
        return window.width() - P.rect.width();
    }
    if (std::abs(L) < kSnapDistance) {
        DockEdges[size_t(n)].left = true;
        return 0;
    }
    return std::nullopt;
}

std::optional<int> PanelDock::MakeYPointForm(const FloatingPanel& P, int y, int n, QSize window)
{
    const int T = P.rect.top() + y - drag.y();
    if (std::abs(window.height() - (T + P.rect.height())) < kSnapDistance) {
        DockEdges[size_t(n)].bottom = true;
        return window.height() - P.rect.height();
    }
    if (std::abs(T) < kSnapDistance) {
        DockEdges[size_t(n)].top = true;
        return 0;
    }
    return std::nullopt;
}

// Each axis is settled on its own and the first hit wins. Both are worked out from the rectangle
// as it was before the move, so P must not be moved until left and top are known.
void PanelDock::dragTitle(FloatingPanels& panels, int n, QPoint pos, QSize window)
{
    FloatingPanel& P = panels[size_t(n)];
    // The two other panels in their order.
    const FloatingPanel& A = panels[n == 0 ? 1 : 0];
    const FloatingPanel& B = panels[n == 2 ? 1 : 2];

    std::optional<int> left = MakeXPoint(P, A, pos.x());
    if (!left)
        left = MakeXPoint(P, B, pos.x());
    if (!left)
        left = MakeXPointForm(P, pos.x(), n, window);
    std::optional<int> top = MakeYPoint(P, A, pos.y());
    if (!top)
        top = MakeYPoint(P, B, pos.y());
    if (!top)
        top = MakeYPointForm(P, pos.y(), n, window);
    const QPoint moved(left.value_or(P.rect.left() + pos.x() - drag.x()), top.value_or(P.rect.top() + pos.y() - drag.y()));
    P.rect.moveTopLeft(moved);

    // The panel now stands where the mouse is relative to it: ask the edges again from there.
    const QPoint here = drag;
    // Passing the press point itself makes the shift zero, so the test applies to the panel's
    // present place. The returned position is ignored; the call matters for the flags it sets and
    // for its empty result, which releases both edges of the axis. This also finds an edge reached
    // by snapping to another panel.
    if (!MakeYPointForm(P, here.y(), n, window)) {
        DockEdges[size_t(n)].top = false;
        DockEdges[size_t(n)].bottom = false;
    }
    if (!MakeXPointForm(P, here.x(), n, window)) {
        DockEdges[size_t(n)].left = false;
        DockEdges[size_t(n)].right = false;
    }
}

void PanelDock::dragBody(FloatingPanel& panel, QPoint pos) const
{
    // drag stays unchanged: pos is relative to the panel, so after the move the mouse is back over
    // the press point.
    panel.rect.translate(pos - drag);
}

// The order of the passes sets the priority: panels are first pulled inside, then put on held
// right and bottom edges, and last on left and top, which override them.
void PanelDock::ReWindow(FloatingPanels& panels, QSize window) const
{
    const int W = window.width();
    const int H = window.height();
    for (FloatingPanel& p : panels) {
        // In a window 800 wide, a panel of width 200 at 700 moves to 600, while one of width 900
        // goes to 0.
        if (p.rect.left() + p.rect.width() > W)
            p.rect.moveLeft(W - p.rect.width() < 0 ? 0 : W - p.rect.width());
        if (p.rect.left() < 0)
            p.rect.moveLeft(0);
    }
    for (FloatingPanel& p : panels) {
        if (p.rect.top() + p.rect.height() > H)
            p.rect.moveTop(H - p.rect.height() < 0 ? 0 : H - p.rect.height());
        if (p.rect.top() < 0)
            p.rect.moveTop(0);
    }
    for (size_t n = 0; n < panels.size(); ++n) {
        if (DockEdges[n].right)
            panels[n].rect.moveLeft(W - panels[n].rect.width());
        if (DockEdges[n].bottom)
            panels[n].rect.moveTop(H - panels[n].rect.height());
    }
    for (size_t n = 0; n < panels.size(); ++n) {
        if (DockEdges[n].left)
            panels[n].rect.moveLeft(0);
        if (DockEdges[n].top)
            panels[n].rect.moveTop(0);
    }
}

} // namespace lv
