// The message frame of the boards: a pink frame captioned "Message" with a list of the alarms that are
// raised. The frame shows exactly while some flag is set and can be dragged with the left mouse button.
#pragma once

#include "shared/LanguageTexts.h"

#include <QListWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QListWidget list_;
    QPointF pressPoint_;
};

} // namespace lv
