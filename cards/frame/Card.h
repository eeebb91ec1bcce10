// The frame every display card of the array map's panels shares: the card interface the panel calls
// (`InitObj` with the kind's own arguments, `ShowData`, `InitLanguage`, `SetFont`, `GetSetupString`), the
// pointer events relayed from the card's surface and from its relaying labels, the close picture that asks
// the host to remove the card, and the stretched background with the etched border.
//
// Cards draw in pixels on their persistent surface. Members fail by throwing LvError: a value index outside
// an array ends the member with error 9 at that statement, keeping what it did before. Signals are raised
// synchronously inside the call or pointer message that caused them.
#pragma once

#include "platform/gui/PictureBox.h"
#include "platform/Values.h"

#include <QEvent>
#include <QList>
#include <QSet>
#include <QStringList>

namespace lv {

class Card : public PictureBox {
    Q_OBJECT
public:
    // The fixed height of the cards: 2505 twips.
    static constexpr int kHeight = 167;
    static constexpr int kClosePictureSize = 15;

    explicit Card(QWidget* parent = nullptr);

    Integer FatherMun = 0; // kept for the host
    Single ToX = 0;        // kept for the host

    // New values, indexed by value index (`IndataMun`, `IndataStr`) and the 64 alarm and error flags.
    virtual void ShowData(const QList<Single>& IndataMun, const QStringList& IndataStr, const QList<bool>& ErrorOut) = 0;
    // The language table: value name n at entry n, its unit at entry 360 + n.
    virtual void InitLanguage(const QStringList& InName) = 0;
    // The font name of every child; a child that refuses it is passed over. The card's own drawing font stays.
    virtual void SetFont(const QString& FontString);
    virtual QString GetSetupString() const = 0;

    // The close picture and its pressed look; null for a card without one.
    PictureBox* killPic() const { return KillPic; }
    PictureBox* killPicR() const { return KillPicR; }

signals:
    // `Button` 1 left, 2 right, 4 middle (for a move, the buttons held); `Shift` 1 shift, 2 control, 4 alt;
    // X and Y in pixels of the card.
    void MouseDown(lv::Integer Button, lv::Integer Shift, lv::Single X, lv::Single Y);
    void MouseUp(lv::Integer Button, lv::Integer Shift, lv::Single X, lv::Single Y);
    void MouseMove(lv::Integer Button, lv::Integer Shift, lv::Single X, lv::Single Y);
    // The user clicked the close picture; removing the card is the host's work.
    void KillMe();

protected:
    // The control's resize event: runs once for every change of the card's size, also while the card is
    // hidden, and nested when it changes the size itself (the inner run completes before the outer goes on).
    virtual void cardResized() {}
    // Sets the card's size; a change runs `cardResized` at once.
    void setCardSize(int width, int height);
    void resizeEvent(QResizeEvent* event) override;

    // Pointer events on `label` are raised as the card's own, at the label's position plus its offset.
    void relayPointerEvents(QWidget& label);
    // Pointer events on `child` end there: neither the child nor the card raises anything.
    void swallowPointerEvents(QWidget& child);
    // Makes `KillPic` and its hidden pressed twin `KillPicR`.
    void makeClosePicture();
    // Puts both close pictures at left = card width - their width - 8, top = 4.
    void placeClosePicture();
    // Stretches `background` over the whole card from (0, 0).
    void stretchBackground(const QImage& background);

    // Pointer events on the card's own surface; a card that handles them further calls these first.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    PictureBox* KillPic = nullptr;
    PictureBox* KillPicR = nullptr;

private:
    void raisePointer(QEvent::Type type, Integer button, Integer shift, Single x, Single y);
    void reactToSize();
    bool closePressed_ = false;
    QSize handledSize_;
    QSet<QObject*> relaying_;
};

// The etched border with softened corners of the text-rows and chart cards: the border of DrawBorder3D,
// then the outer corner pixels take the background strip's colour of their row (the strip is read in its
// own pixels, column 0) and the inner corners the border's colours.
void DrawBorder3DRounded(PictureBox& face, const QImage& backStrip, Single X1, Single Y1, Single X2, Single Y2);

// Classic button and shift numbers of a Qt pointer event.
Integer classicButtons(Qt::MouseButtons buttons);
Integer classicShift(Qt::KeyboardModifiers modifiers);

// The cards' shared pictures, drawn at build time: the close picture, its pressed look, the background
// strip of the value, thermometer and text-rows cards.
const QImage& closePicture();
const QImage& closePicturePressed();
const QImage& cardBackgroundStrip();

} // namespace lv
