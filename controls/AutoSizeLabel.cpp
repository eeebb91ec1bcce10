// Self-sizing label of the display controls.
#include "controls/AutoSizeLabel.h"

#include <QEvent>

namespace lv {

AutoSizeLabel::AutoSizeLabel(QWidget* parent, Qt::Alignment alignment) : QLabel(parent)
{
    setAlignment(alignment | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
}

void AutoSizeLabel::setCaption(const QString& caption)
{
    caption_ = caption;
    QString shown = caption;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setText(shown);
    // Has to follow setText, as it measures the text now held. The position stays, so the label
    // grows to the right and down.
    adjustSize();
}

void AutoSizeLabel::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void AutoSizeLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Covers a font set on the label itself as well as one inherited from its parent.
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

} // namespace lv
