// The boards' frame of raised alarms.
#include "boards/controls/MessageFrame.h"

#include "platform/LvError.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lv {

namespace {

constexpr int kRaisedAlarmText = 100; // text number of the raised alarm of flag 0

} // namespace

MessageFrame::MessageFrame(QWidget* parent, QSize size, QRect listGeometry)
    : QWidget(parent), list_(this)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 192, 192));
    setPalette(p);
    setAutoFillBackground(true);
    // QRect::right() is left + width - 1, hence the extra -1: a list at x 10, 180 wide, in a frame
    // 200 wide has right() 189 and a right margin of 10.
    listMargins_ = QMargins(listGeometry.left(), listGeometry.top(), size.width() - listGeometry.right() - 1,
                            size.height() - listGeometry.bottom() - 1);
    resize(size);
    // A hidden widget gets its resize event only when it is shown, so the list is placed directly
    // here; the later event computes the same rectangle from the margins.
    list_.setGeometry(listGeometry);
    list_.setFocusPolicy(Qt::NoFocus);
    hide();
}

void MessageFrame::resizeEvent(QResizeEvent*)
{
    list_.setGeometry(rect().marginsRemoved(listMargins_));
}

void MessageFrame::paintEvent(QPaintEvent*)
{
    // A pink plate with a darker edge and its caption above the list.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(QColor(200, 120, 120));
    // A one-pixel outline extends one pixel beyond the rectangle's width and height, so the right
    // and bottom edges would be cut off without the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(8, 0, width() - 16, list_.y()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Message"));
}

QStringList MessageFrame::lines() const
{
    QStringList out;
    for (int i = 0; i < list_.count(); ++i)
        out << list_.item(i)->text();
    return out;
}

void MessageFrame::showRaisedAlarms(const QList<bool>& flags, const LangTextArray& texts)
{
    const bool any = flags.contains(true);
    setVisible(any);
    if (!any)
        return;
    // Hiding the list during the refill keeps half-filled states off the screen.
    list_.hide();
    list_.clear();
    for (int i = 0; i < flags.size(); ++i) {
        if (!flags[i])
            continue;
        // List rows are not flag numbers: flags 0 and 33 fill rows 0 and 1 with texts 100 and 133.
        const int number = kRaisedAlarmText + i;
        if (number >= int(texts.size()))
            throw LvError(SubscriptOutOfRange, QStringLiteral("alarm text %1").arg(number));
        list_.addItem(texts[size_t(number)]);
    }
    list_.show();
}

void MessageFrame::mousePressEvent(QMouseEvent* event)
{
    guardBoundary("MessageFrame mouse down", [&] { pressPoint_ = event->position(); });
}

void MessageFrame::mouseMoveEvent(QMouseEvent* event)
{
    // The frame follows the pointer while the left button alone is held: positions are relative to the
    // frame, which has moved by the previous step.
    guardBoundary("MessageFrame mouse move", [&] {
        if (event->buttons() != Qt::LeftButton)
            return;
        const QPointF delta = event->position() - pressPoint_;
        // The press point must stay as it was: pressed at x 10 and now at 14, the frame moves by 4
        // and the pointer is over x 10 again.
        move(x() + qRound(delta.x()), y() + qRound(delta.y()));
        emit dragged();
    });
}

QRect placeMessageFrame(const QRectF& home, QSizeF designFace, QSize face)
{
    const double sx = face.width() / designFace.width(), sy = face.height() / designFace.height();
    const int w = std::min(face.width(), int(std::lround(home.width() * std::min(1.0, sx))));
    const int h = std::min(face.height(), int(std::lround(home.height() * std::min(1.0, sy))));
    const int left = int(std::lround(home.center().x() * sx - w / 2.0));
    const int top = int(std::lround(home.top() * sy));
    // std::clamp needs an upper bound not below the lower one; limiting w and h to the face above
    // ensures that.
    return QRect(std::clamp(left, 0, face.width() - w), std::clamp(top, 0, face.height() - h), w, h);
}

QRectF messageFrameHome(const QRect& placed, QSizeF homeSize, QSizeF designFace, QSize face)
{
    const double sx = face.width() / designFace.width(), sy = face.height() / designFace.height();
    // A face without width or height has no scale to divide by, so the placed corner is taken
    // unscaled.
    if (!(sx > 0 && sy > 0))
        return QRectF(QPointF(placed.topLeft()), homeSize);
    // The centre is scaled back, not the left edge, because the placed frame may have shrunk: x
    // 150 and width 100 at scale 0.5 give centre 400, and a home width of 200 gives left 300.
    const double centre = (placed.x() + placed.width() / 2.0) / sx;
    return QRectF(QPointF(centre - homeSize.width() / 2, placed.y() / sy), homeSize);
}

} // namespace lv
