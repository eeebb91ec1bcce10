// Placement of anchored children; positions are rounded to whole pixels.
#include "boards/controls/ProportionalLayout.h"

#include "platform/LvError.h"
#include "platform/gui/Twips.h"

#include <cmath>

namespace lv {

void setAnchorFont(QWidget& child, const MyRect& anchor, double r)
{
    const double points = pixelsToFontPoints(anchor.Height * r);
    // The negated test also refuses NaN, which a plain "points <= 0" would let through.
    if (!(points > 0))
        throw LvError(InvalidCall, QStringLiteral("font size %1").arg(points));
    QFont font = child.font();
    font.setPointSizeF(points);
    child.setFont(font);
}

// The child's current height counts, so set its font and size first. An anchor at 50 of 100,
// scaled to a height of 200, puts a child 20 high at y 90.
void placeOnCentre(QWidget& child, const MyRect& anchor, const LayoutScale& scale)
{
    child.move(child.x(), int(std::lround(scale.y(anchor.Top) - child.height() / 2.0)));
}

// This depends on the child's current width, so call it again whenever the text or font changes.
void placeRightEdge(QWidget& child, const MyRect& anchor, const LayoutScale& scale)
{
    child.move(int(std::lround(scale.x(anchor.Left) - child.width())), child.y());
}

void placeLeftEdge(QWidget& child, const MyRect& anchor, const LayoutScale& scale)
{
    child.move(int(std::lround(scale.x(anchor.Left))), child.y());
}

} // namespace lv
