// The common part of the drawn scroll bars: values, thumb geometry, looks, dragging and the arrow
// buttons with their repeat timer. The bars differ only in their axis and in how a repeat tick moves
// the thumb.
#include "boards/slidebar/SlideBar.h"

#include "platform/LvError.h"

#include <QResizeEvent>
#include <cmath>
#include <limits>

namespace lv {

namespace {

constexpr int kRepeatMs = 50;

bool fitsLong(int64_t v)
{
    // The range is checked in 64 bits, before the value is narrowed to Long.
    return v >= std::numeric_limits<Long>::min() && v <= std::numeric_limits<Long>::max();
}

int pixel(double v)
{
    return int(std::lround(v));
}

} // namespace

SlideBar::SlideBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent),
      orientation_(orientation),
      nearArrow_(this),
      farArrow_(this),
      thumb_(this),
      repeat_(this, kRepeatMs, false),
      normal_(SlideBarLook::make(SlideBarLook::Kind::Normal, orientation)),
      active_(SlideBarLook::make(SlideBarLook::Kind::Active, orientation))
{
    // The bar's own surface is the track.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(193, 208, 222));
    setPalette(p);
    setAutoFillBackground(true);
    // Only the thickness is fixed; the host chooses the length, and the whole geometry follows
    // from it.
    if (orientation_ == Qt::Vertical)
        setFixedWidth(kButton);
    else
        setFixedHeight(kButton);

    nearArrow_.setGeometry(0, 0, kButton, kButton);
    farArrow_.resize(kButton, kButton);
    connect(&nearArrow_, &PictureBox::mouseDown, this, [this] { arrowDown(0); });
    connect(&nearArrow_, &PictureBox::mouseUp, this, [this] { arrowUp(0); });
    connect(&farArrow_, &PictureBox::mouseDown, this, [this] { arrowDown(1); });
    connect(&farArrow_, &PictureBox::mouseUp, this, [this] { arrowUp(1); });
    connect(&thumb_, &PictureBox::mouseDown, this, [this](Qt::MouseButton, QPointF pos) { thumbDown(pos); });
    connect(&thumb_, &PictureBox::mouseMove, this, [this](Qt::MouseButtons b, QPointF pos) { thumbMove(b, pos); });
    connect(&thumb_, &PictureBox::mouseUp, this, [this] { thumbUp(); });
    connect(&repeat_, &LvTimer::tick, this, [this] { guardBoundary("SlideBar repeat", [this] { repeatTick(); }); });
    AllRePaint();
}

double SlideBar::length() const
{
    return orientation_ == Qt::Vertical ? height() : width();
}

double SlideBar::along(QPointF pos) const
{
    return orientation_ == Qt::Vertical ? pos.y() : pos.x();
}

// Example with a 436-pixel bar (L = 400), ValueLeft 1500 and SetValue(2000, 1000): the view would
// end at 2500, so ValueLeft drops to 1000. The thumb becomes 200 long and starts at 218, which
// puts its far edge exactly on the track end, 418.
void SlideBar::SetValue(Long& Max, Long Width)
{
    if (Max < 1)
        Max = 1;
    ValueMax = Max;
    ValueWidth = Width;
    // Both results are formed in 64 bits because two Long values can overflow when added or
    // subtracted.
    const int64_t viewEnd = int64_t(Width) + ValueLeft;
    const int64_t room = int64_t(ValueMax) - Width;
    if (!fitsLong(viewEnd) || !fitsLong(room))
        throw LvError(Overflow, QStringLiteral("SetValue(%1, %2) with offset %3").arg(Max).arg(Width).arg(ValueLeft));
    if (viewEnd > ValueMax && room > 0) {
        ValueLeft = Long(room);
        emit ChangValue(ValueLeft);
    }
    if (Width > Max)
        ValueWidth = Max;

    const double L = trackLength();
    const double thumbLength = float(L * double(ValueWidth) / double(ValueMax));
    // A bar of 36 pixels or less has no positive track length; the thumb then keeps its former
    // length.
    if (thumbLength > 0)
        setThumbLength(thumbLength);
    const double start = L * double(ValueLeft) / double(ValueMax) + trackStart();
    if (start > 0)
        setThumbStart(start);
    thumb_.show();
}

void SlideBar::AllRePaint()
{
    nearArrow_.paintPicture(current_->nearArrow, QRectF(0, 0, kButton, kButton));
    farArrow_.paintPicture(current_->farArrow, QRectF(0, 0, kButton, kButton));
    repaintThumb();
}

void SlideBar::setThumbStart(double start)
{
    thumbStart_ = start;
    placeThumb();
}

// An unchanged length returns early and saves a repaint. Otherwise the thumb is placed before it
// is painted, because repaintThumb reads the size the widget has by then.
void SlideBar::setThumbLength(double length)
{
    if (length == thumbLength_)
        return;
    thumbLength_ = length;
    placeThumb();
    repaintThumb();
}

// Rounding to whole pixels happens only here. The stored start keeps its fraction, so a glide step
// of 0.3 pixel still adds up over several ticks.
void SlideBar::placeThumb()
{
    if (orientation_ == Qt::Vertical)
        thumb_.setGeometry(0, pixel(thumbStart_), kButton, pixel(thumbLength_));
    else
        thumb_.setGeometry(pixel(thumbStart_), 0, pixel(thumbLength_), kButton);
}

void SlideBar::repaintThumb()
{
    // The body slice stretched over the whole thumb, the grip unscaled in its middle.
    thumb_.clear();
    if (thumb_.width() < 1 || thumb_.height() < 1)
        return;
    const QImage& grip = current_->grip;
    if (orientation_ == Qt::Vertical) {
        thumb_.paintPicture(current_->slice, QRectF(0, 0, kButton, thumb_.height()));
        thumb_.paintPicture(grip, QRectF(0, thumb_.height() / 2.0 - grip.height() / 2.0, grip.width(), grip.height()));
    } else {
        thumb_.paintPicture(current_->slice, QRectF(0, 0, thumb_.width(), kButton));
        thumb_.paintPicture(grip, QRectF(thumb_.width() / 2.0 - grip.width() / 2.0, 0, grip.width(), grip.height()));
    }
}

// This reverses the placing done in SetValue: with L = 400 and ValueMax 2000, a start of 118 gives
// (118 - 18) x 2000 / 400 = 500.
void SlideBar::offsetFromThumb()
{
    ValueLeft = toLong((thumbStart_ - trackStart()) * double(ValueMax) / trackLength());
}

void SlideBar::repeatTick()
{
    // offsetFromThumb divides by the track length, so a bar without room must leave before
    // reaching it.
    if (trackLength() <= 0) {
        repeat_.setEnabled(false);
        return;
    }
    // The timer stops before the signal goes out, so a handler of the last step already sees
    // isRepeating() as false. That last step is still reported.
    if (stepTowardsEnd(pressedArrow_))
        repeat_.setEnabled(false);
    offsetFromThumb();
    emit ChangValue(ValueLeft);
}

void SlideBar::thumbDown(QPointF pos)
{
    // The grabbed point within the thumb is kept, so the thumb does not jump under the pointer
    // when the drag begins.
    grab_ = along(pos);
    current_ = &active_;
    AllRePaint();
}

void SlideBar::thumbMove(Qt::MouseButtons buttons, QPointF pos)
{
    // Only a move with the left button alone drags; the pointer is in the thumb's own coordinates, so
    // the new place follows the pointer however far the thumb has moved already.
    if (buttons != Qt::LeftButton || trackLength() <= 0)
        return;
    // Grabbed at 5 and now at 12, a thumb starting at 100 moves to 107. The branches below hold it
    // inside the track: with the track end at 418 and a length of 200, the start stops at 218.
    const double next = thumbStart_ + (along(pos) - grab_);
    if (next <= trackStart())
        setThumbStart(trackStart());
    else if (next + thumbLength_ < trackEnd())
        setThumbStart(next);
    else
        setThumbStart(trackEnd() - thumbLength_);
    offsetFromThumb();
    // This is raised for each accepted move, even when the thumb is held at an end and the offset
    // stays the same.
    emit ChangValue(ValueLeft);
}

void SlideBar::thumbUp()
{
    current_ = &normal_;
    AllRePaint();
}

// Only the pressed arrow is painted in the active look; current_ is left alone, so the thumb and
// the other arrow keep theirs.
void SlideBar::arrowDown(int arrow)
{
    // The press itself moves nothing: the first step comes with the first tick.
    if (arrow == 0)
        nearArrow_.paintPicture(active_.nearArrow, QRectF(0, 0, kButton, kButton));
    else
        farArrow_.paintPicture(active_.farArrow, QRectF(0, 0, kButton, kButton));
    // The arrow is stored before the timer starts, since repeatTick passes it on to choose the
    // direction.
    pressedArrow_ = Integer(arrow);
    repeat_.setEnabled(true);
}

void SlideBar::arrowUp(int arrow)
{
    if (arrow == 0)
        nearArrow_.paintPicture(current_->nearArrow, QRectF(0, 0, kButton, kButton));
    else
        farArrow_.paintPicture(current_->farArrow, QRectF(0, 0, kButton, kButton));
    repeat_.setEnabled(false);
}

void SlideBar::resizeEvent(QResizeEvent*)
{
    guardBoundary("SlideBar resize", [this] {
        if (orientation_ == Qt::Vertical)
            farArrow_.move(0, height() - kButton);
        else
            farArrow_.move(width() - kButton, 0);
        // The same extents are applied again, so the thumb is scaled to the new track while
        // ValueLeft stays, unless the view passes the end. ValueMax itself is bound to the
        // reference parameter.
        SetValue(ValueMax, ValueWidth);
    });
}

} // namespace lv
