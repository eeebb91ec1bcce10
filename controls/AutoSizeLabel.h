// A label that sizes itself to its text, as the display controls' labels do: on every new caption and on
// every change of font it takes the size of its text. The background stays transparent. Captions may
// break lines with CR LF; the caption is kept as given.
#pragma once

#include <QLabel>

namespace lv {

class AutoSizeLabel : public QLabel {
    Q_OBJECT
public:
    explicit AutoSizeLabel(QWidget* parent = nullptr, Qt::Alignment alignment = Qt::AlignLeft);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    // A colour for the text (the window text colour until set).
    void setTextColor(const QColor& color);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString caption_;
};

} // namespace lv
