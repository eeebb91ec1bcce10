// The toolbar's title places; see TitleLayout.h.
#include "trends/TitleLayout.h"

#include <algorithm>

namespace lv::trend {

namespace {

constexpr int kToolbarHeight = 65;
constexpr int kScrollWidth = 20;
constexpr int kComboLeft = 536, kComboTop = 16, kComboWidth = 161, kComboNarrow = 120;
constexpr int kComboTopOverCaption = 6; // the list moves up to make room for the caption under it
constexpr int kGap = 8;           // between the list and the titles, and between caption and total
constexpr int kLineGap = 6;       // between the list and the caption under it
constexpr int kTotalTop = 32;
constexpr int kCaptionTop = 40;
constexpr int kDesignCaptionFromRight = 270; // the caption's left edge as designed, from the scroll bar

struct Form {
    bool captionUnderCombo;
    int comboWidth;
    int rightMargin; // between the titles' right edge and the scroll bar
};

} // namespace

TitlePlaces placeTitles(int windowWidth, const TitleMeasures& m)
{
    // The forms from the designed look to the most compact; each is tried with the large type at full
    // size first and then a point smaller at a time.
    const Form forms[] = {{false, kComboWidth, 20}, {true, kComboWidth, 20}, {true, kComboNarrow, 6}};
    TitlePlaces p;
    for (const Form& form : forms) {
        for (int pt = kTitlePointSize; pt >= kTitleMinPointSize; --pt) {
            const QSize date = m.date(pt), total = m.total(pt);
            const int right = windowWidth - kScrollWidth - form.rightMargin;
            p.combo = QRect(kComboLeft, form.captionUnderCombo ? kComboTopOverCaption : kComboTop, form.comboWidth,
                            m.comboHeight);
            p.pointSize = pt;
            // Smaller type than designed stands in the middle of the room above the total, clear of the top edge.
            p.date = QPoint(right - date.width(), pt == kTitlePointSize ? 0 : std::max(0, (kTotalTop - date.height()) / 2));
            p.total = QPoint(right - total.width(), kTotalTop);
            const int free = p.combo.right() + 1 + kGap; // the first pixel right of the list the titles may use
            if (form.captionUnderCombo) {
                // On the total's line (their bottoms level), and a line's gap below the list.
                const int top = std::max(p.total.y() + total.height() - m.caption.height(), p.combo.bottom() + 1 + kLineGap);
                p.caption = QPoint(kComboLeft, top);
                p.fits = p.date.x() >= free && p.total.x() >= free && p.caption.x() + m.caption.width() + kGap <= p.total.x()
                         && top + m.caption.height() <= kToolbarHeight;
            } else {
                const int designed = windowWidth - kScrollWidth - kDesignCaptionFromRight;
                p.caption = QPoint(std::min(designed, p.total.x() - kGap - m.caption.width()), kCaptionTop);
                p.fits = p.date.x() >= free && p.caption.x() >= free;
                // The designed look keeps its large type: a window too narrow for it takes the next form.
                if (!p.fits)
                    break;
            }
            if (p.fits)
                return p;
        }
    }
    return p;
}

} // namespace lv::trend
