// The scroll-bar interface shared by the drawn vertical and horizontal bars. The host tells the bar the
// total extent of its content (`ValueMax`) and the visible extent (`ValueWidth`) in its own units; the bar
// shows a thumb of proportional length and place between two arrow buttons, lets the user drag the thumb
// or step it with the arrows (repeating every 50 ms while an arrow is held), and reports every new scroll
// offset (`ValueLeft`) with `ChangValue`. The bar knows nothing of its host.
//
// Geometry along the bar, in pixels: track start S = 18 (the near arrow), track end E = length - 18,
// track length L = length - 36. Positions along the track are kept with fractions.
#pragma once

#include "platform/LvTimer.h"
#include "platform/gui/PictureBox.h"
#include "boards/slidebar/SlideBarLook.h"
#include "platform/Values.h"

#include <QWidget>

namespace lv {

class SlideBar : public QWidget {
    Q_OBJECT
public:
    // The three values are plain variables: a host may read and write them directly, and a write moves
    // nothing and raises nothing until the next `SetValue`, `MoveToValue` or user action.
    Long ValueMax = 0;   // total extent of the content; at least 1 after `SetValue`
    Long ValueWidth = 0; // visible extent; at most `ValueMax` after `SetValue`
    Long ValueLeft = 0;  // scroll offset: the content position shown at the near end of the view

    // Stores the extents: a `Max` below 1 becomes 1, in the caller's variable too; a view that would pass
    // the end pulls `ValueLeft` back to `ValueMax` - `Width` and raises `ChangValue` at once (before the
    // thumb is sized); then the thumb is sized and placed in proportion and shown. Fails with error 6
    // when `Width` + `ValueLeft` or `ValueMax` - `Width` leaves the 32-bit range (the extents are stored
    // by then).
    void SetValue(Long& Max, Long Width);
    void SetValue(Long&& Max, Long Width) { SetValue(Max, Width); }

    // Repaints both arrows and the thumb from the current look.
    void AllRePaint();

    // The thumb's place and length along the bar, in pixels with fractions.
    double thumbStart() const { return thumbStart_; }
    double thumbLength() const { return thumbLength_; }

    // The parts of the bar, through which the user's mouse reaches it.
    PictureBox& nearArrow() { return nearArrow_; }
    PictureBox& farArrow() { return farArrow_; }
    PictureBox& thumb() { return thumb_; }

    // The repeat timer's work: one step of the held arrow, then the offset and `ChangValue`. A bar
    // whose track has no room (L <= 0) only stops the timer.
    void repeatTick();
    bool isRepeating() const { return repeat_.enabled(); }

signals:
    // A new scroll offset; `X` is `ValueLeft`, or the caller's value for `MoveToValue`. Raised
    // synchronously inside the call or user action; handlers may call back into the bar.
    void ChangValue(lv::Long X);

protected:
    static constexpr int kButton = 18; // arrow buttons are 18 x 18; the bar is 18 px thick

    explicit SlideBar(Qt::Orientation orientation, QWidget* parent);

    double trackStart() const { return kButton; }
    double trackEnd() const { return length() - kButton; }
    double trackLength() const { return length() - 2.0 * kButton; }
    double length() const;

    void setThumbStart(double start);
    // `ValueLeft` from the thumb's place: (start - S) x `ValueMax` / L, rounded half to even; error 6
    // when it leaves the 32-bit range. Only called with L > 0.
    void offsetFromThumb();

    // Moves the thumb one repeat step towards the end of the held arrow (0 near, 1 far); true when it
    // reached that end and the repeat stops.
    virtual bool stepTowardsEnd(int pressedArrow) = 0;

    void resizeEvent(QResizeEvent* event) override;

private:
    void setThumbLength(double length);
    void placeThumb();
    void repaintThumb();
    double along(QPointF pos) const;

    void thumbDown(QPointF pos);
    void thumbMove(Qt::MouseButtons buttons, QPointF pos);
    void thumbUp();
    void arrowDown(int arrow);
    void arrowUp(int arrow);

    Qt::Orientation orientation_;
    PictureBox nearArrow_;
    PictureBox farArrow_;
    PictureBox thumb_;
    LvTimer repeat_;
    const SlideBarLook normal_;
    const SlideBarLook active_;
    const SlideBarLook* current_ = &normal_;

    Integer pressedArrow_ = 0;
    double grab_ = 0;
    double thumbStart_ = kButton;
    double thumbLength_ = 0;
};

} // namespace lv
