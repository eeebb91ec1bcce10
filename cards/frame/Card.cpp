// The card frame: pointer relay, close picture, background and font.
#include "cards/frame/Card.h"

#include "controls/ControlFont.h"
#include "controls/DrawBorder3D.h"
#include "platform/LvError.h"
#include "platform/gui/Twips.h"

#include <QHash>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace lv {

namespace {

// Loads the shared pictures and turns Qt mouse and resize events into the card's signals and its
// size callback. Events on the card's own surface go straight to the signals, while those on child
// widgets arrive through eventFilter, which handles the close picture, relays registered labels
// and consumes the rest. Both ways of changing the size meet in reactToSize, which compares with
// handledSize_ so that one change is handled once.
const QImage& picture(const char* path)
{
    static QHash<QString, QImage> loaded;
    const QString name = QString::fromLatin1(path);
    auto it = loaded.find(name);
    // A path is read and converted only on its first request. A picture that fails to load is kept
    // as a null image, so it is not tried again.
    if (it == loaded.end())
        it = loaded.insert(name, QImage(name).convertToFormat(QImage::Format_RGB32));
    return *it;
}

} // namespace

const QImage& closePicture()
{
    return picture(":/cards/kill.png");
}

const QImage& closePicturePressed()
{
    return picture(":/cards/kill-pressed.png");
}

const QImage& cardBackgroundStrip()
{
    return picture(":/cards/card-strip.png");
}

void DrawBorder3DRounded(PictureBox& face, const QImage& backStrip, Single X1, Single Y1, Single X2, Single Y2)
{
    DrawBorder3D(face, X1, Y1, X2, Y2);
    // The row is rounded and clamped to the strip: with a strip 167 pixels high, y = -1 reads row
    // 0 and y = 170 reads row 166. An empty strip gives an invalid colour.
    const auto strip = [&backStrip](double y) {
        const int row = std::clamp(int(std::lround(y)), 0, std::max(0, backStrip.height() - 1));
        return backStrip.valid(0, row) ? QColor(backStrip.pixel(0, row)) : QColor();
    };
    // The corners come after DrawBorder3D, since the border would otherwise be drawn over them.
    face.setPixel(X1 - 1, Y1 - 1, strip(Y1 - 1));
    face.setPixel(X1, Y1, QColor(196, 195, 199));
    face.setPixel(X1 - 1, Y2, strip(Y2));
    face.setPixel(X1, Y2, QColor(196, 195, 199));
    face.setPixel(X2, Y1 - 1, strip(Y1));
    face.setPixel(X2, Y2, QColor(245, 245, 255));
}

// Takes one button or a set of held ones, as the bits add up: left and right together give 3.
Integer classicButtons(Qt::MouseButtons buttons)
{
    Integer out = 0;
    if (buttons & Qt::LeftButton)
        out |= 1;
    if (buttons & Qt::RightButton)
        out |= 2;
    if (buttons & Qt::MiddleButton)
        out |= 4;
    return out;
}

Integer classicShift(Qt::KeyboardModifiers modifiers)
{
    Integer out = 0;
    if (modifiers & Qt::ShiftModifier)
        out |= 1;
    if (modifiers & Qt::ControlModifier)
        out |= 2;
    if (modifiers & Qt::AltModifier)
        out |= 4;
    return out;
}

Card::Card(QWidget* parent) : PictureBox(parent)
{
    resize(width(), kHeight);
    // Counts the starting size as handled, so a first resize event with the same size does not run
    // cardResized.
    handledSize_ = size();
}

void Card::setCardSize(int width, int height)
{
    if (size() == QSize(width, height))
        return;
    resize(width, height);
    // On a visible card the event sent by resize has already done the work, and this call finds
    // the size handled and returns.
    reactToSize(); // a hidden widget gets its resize event only when shown
}

void Card::resizeEvent(QResizeEvent* event)
{
    PictureBox::resizeEvent(event);
    guardBoundary("card resize", [this] { reactToSize(); });
}

void Card::reactToSize()
{
    if (size() == handledSize_)
        return;
    // Stored before the callback because cardResized may set the size again: the nested call must
    // compare with the size now being handled.
    handledSize_ = size();
    cardResized();
}

void Card::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
}

void Card::relayPointerEvents(QWidget& label)
{
    // Membership in this set is what makes eventFilter raise the label's events; the filter alone
    // would only consume them.
    relaying_.insert(&label);
    label.installEventFilter(this);
}

void Card::swallowPointerEvents(QWidget& child)
{
    child.installEventFilter(this);
}

void Card::makeClosePicture()
{
    KillPic = new PictureBox(this);
    KillPicR = new PictureBox(this);
    for (PictureBox* pic : {KillPic, KillPicR})
        pic->resize(kClosePictureSize, kClosePictureSize);
    KillPic->setPicture(closePicture());
    KillPicR->setPicture(closePicturePressed());
    KillPicR->hide();
    // Only KillPic is watched. Its twin stays hidden and serves as the source of the pressed look.
    KillPic->installEventFilter(this);
    placeClosePicture();
}

void Card::placeClosePicture()
{
    if (!KillPic)
        return;
    // A card 500 pixels wide puts the 15-pixel picture at 500 - 15 - 8 = 477.
    const int left = width() - KillPic->width() - 8;
    KillPic->move(left, 4);
    KillPicR->move(width() - KillPic->width() - 8, 4);
}

void Card::stretchBackground(const QImage& background)
{
    paintPicture(background, QRectF(0, 0, width(), height()));
}

void Card::raisePointer(QEvent::Type type, Integer button, Integer shift, Single x, Single y)
{
    switch (type) {
    case QEvent::MouseButtonPress: emit MouseDown(button, shift, x, y); break;
    case QEvent::MouseButtonRelease: emit MouseUp(button, shift, x, y); break;
    case QEvent::MouseMove: emit MouseMove(button, shift, x, y); break;
    default: break;
    }
}

void Card::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    guardBoundary("card mouse down", [&] {
        emit MouseDown(classicButtons(event->button()), classicShift(event->modifiers()), Single(p.x()), Single(p.y()));
    });
}

void Card::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    guardBoundary("card mouse move", [&] {
        emit MouseMove(classicButtons(event->buttons()), classicShift(event->modifiers()), Single(p.x()), Single(p.y()));
    });
}

void Card::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    guardBoundary("card mouse up", [&] {
        emit MouseUp(classicButtons(event->button()), classicShift(event->modifiers()), Single(p.x()), Single(p.y()));
    });
}

bool Card::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return PictureBox::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == KillPic) {
        // Press shows the pressed look; release shows the picture again, and a release over the picture
        // that follows a press on it is the click that asks for removal.
        if (type == QEvent::MouseButtonPress) {
            closePressed_ = true;
            KillPic->paintPicture(KillPicR->picture(), QRectF(0, 0, KillPicR->width(), KillPicR->height()));
        } else if (type == QEvent::MouseButtonRelease) {
            // The pressed look was only painted over the picture, so clearing the drawing brings
            // the picture back.
            KillPic->clear();
            // Qt sends the release to the widget that took the press even when the pointer has
            // left it, hence the test of the position.
            const bool click = closePressed_ && KillPic->rect().contains(mouse->position().toPoint());
            // Reset before KillMe is raised, because the host may remove the card in its handler;
            // this function reads no member after the signal.
            closePressed_ = false;
            if (click)
                guardBoundary("card close", [this] { emit KillMe(); });
        }
        return true;
    }
    auto* label = qobject_cast<QWidget*>(watched);
    if (!label || !relaying_.contains(label))
        return true; // a child that does not relay keeps its pointer events to itself
    // The label reports its position in twips from its own corner; the card wants its own pixels.
    const QPointF p = mouse->position();
    // The offset is the label's position in its parent, so a relaying label must be a direct child
    // of the card. A pointer 3 pixels into a label at x = 40 gives 43.
    const Single x = Single(pixelsToTwips(p.x()) / kTwipsPerPixel + label->x());
    const Single y = Single(pixelsToTwips(p.y()) / kTwipsPerPixel + label->y());
    // A move event carries no single button, so the held ones are read instead.
    const Integer button = classicButtons(type == QEvent::MouseMove ? mouse->buttons() : mouse->button());
    guardBoundary("card label pointer", [&] { raisePointer(type, button, classicShift(mouse->modifiers()), x, y); });
    return true;
}

} // namespace lv
