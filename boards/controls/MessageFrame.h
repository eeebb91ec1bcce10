// The message frame of the boards: a pink frame captioned "Message" with a list of the alarms that are
// raised. The frame shows exactly while some flag is set and can be dragged with the left mouse button.
// The list keeps its margins inside the frame when the frame is resized.
#pragma once

#include "shared/LanguageTexts.h"

#include <QListWidget>
#include <QMargins>

namespace lv {

class MessageFrame : public QWidget {
    Q_OBJECT
public:
    // A frame of `size` whose list lies at `listGeometry` inside it; hidden until told otherwise.
    MessageFrame(QWidget* parent, QSize size, QRect listGeometry);

    QListWidget& list() { return list_; }
    QStringList lines() const;

    // Shows the frame exactly when some entry of `flags` is set. When one is, the list is emptied and
    // refilled with the raised-alarm text 100 + i of every set flag i, in ascending order; otherwise the
    // list keeps its old lines behind the hidden frame.
    void showRaisedAlarms(const QList<bool>& flags, const LangTextArray& texts);

signals:
    // The user has dragged the frame to a new place.
    void dragged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QListWidget list_;
    QMargins listMargins_;
    QPointF pressPoint_;
};

// The place of a board's message frame on a face of `face` pixels, from its place `home` on the design face
// (`designFace`): the frame's horizontal centre and its top follow each axis's scale; on a face smaller
// than the design the frame shrinks by the same scale (never grows on a larger one); it always stays
// whole on the face.
QRect placeMessageFrame(const QRectF& home, QSizeF designFace, QSize face);
// The inverse for a frame the user dragged to `placed`: its home on the design face.
QRectF messageFrameHome(const QRect& placed, QSizeF homeSize, QSizeF designFace, QSize face);

} // namespace lv
