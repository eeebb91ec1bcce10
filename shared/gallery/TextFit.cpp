// The check for cut-off texts.
#include "shared/gallery/TextFit.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <cstdio>

namespace lv::gallery {

namespace {

QString describe(const QWidget& widget, const QString& text, const QSize& needs, const QSize& has)
{
    const QString name = widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                                       : widget.objectName();
    return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
        .arg(name, text)
        .arg(needs.width())
        .arg(needs.height())
        .arg(has.width())
        .arg(has.height());
}

// The room a label's text gets: its contents less its margin and, on the side it is aligned to, its indent
// (a framed label without an indent of its own keeps half an "x" off its frame).
QSize labelRoom(const QLabel& label)
{
    const QFontMetrics metrics(label.font());
    int indent = label.indent();
    if (indent < 0)
        indent = label.frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const Qt::Alignment align = label.alignment();
    const int m = label.margin();
    int width = label.contentsRect().width() - 2 * m;
    int height = label.contentsRect().height() - 2 * m;
    if (align & (Qt::AlignLeft | Qt::AlignRight))
        width -= indent;
    if (align & (Qt::AlignTop | Qt::AlignBottom))
        height -= indent;
    return {width, height};
}

// The size a text needs on one line or more (at its line breaks): as wide as it runs; as high as its ink
// when it is one line (a line's full height holds room above and below the glyphs that may be cut without
// a loss), else its lines.
QSize textNeeds(const QFontMetrics& metrics, const QString& text, int flags = 0)
{
    const QSize size = metrics.size(flags, text);
    if (text.contains(QLatin1Char('\n')))
        return size;
    return {size.width(), metrics.tightBoundingRect(text).height()};
}

// An accent over a capital may touch the edge by a pixel without a loss.
constexpr int kHeightSlack = 1;

bool cut(const QSize& needs, const QSize& has)
{
    return needs.width() > has.width() || needs.height() > has.height() + kHeightSlack;
}

// A widget with a scroll bar shown (Qt's or the suite's drawn ones) scrolls its children: what its edges
// hide can be scrolled into view.
bool scrolls(const QWidget& widget)
{
    if (qobject_cast<const QAbstractScrollArea*>(&widget))
        return true;
    for (const QObject* child : widget.children())
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isHidden()
            && (child->inherits("QScrollBar") || child->inherits("lv::SlideBar")))
            return true;
    return false;
}

// What shows of `widget` inside `root`: its rectangle less what the edges of its parents cut off (parents
// that scroll aside), in its own coordinates.
QRect shownPart(const QWidget& widget, const QWidget& root)
{
    QRect shown = widget.rect();
    QPoint offset;
    for (const QWidget* w = &widget; w != &root && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        if (!scrolls(*w->parentWidget()))
            shown &= w->parentWidget()->rect().translated(-offset);
    }
    return shown;
}

// Where a label draws a text of the size `needs`: in its room, by its alignment.
QRect labelTextRect(const QLabel& label, const QSize& needs)
{
    const int m = label.margin();
    const QRect room = label.contentsRect().adjusted(m, m, -m, -m);
    return QStyle::alignedRect(label.layoutDirection(), label.alignment(), needs.boundedTo(room.size()), room);
}

} // namespace

QStringList clippedTexts(const QWidget& root)
{
    QStringList found;
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>())
        widgets << child;
    for (const QWidget* widget : widgets) {
        if (!widget->isVisibleTo(&root) && widget != &root)
            continue;
        if (widget->width() <= 0 || widget->height() <= 0)
            continue;
        // Views scroll their own texts; what lies inside them is not a control's caption.
        bool inView = false;
        for (const QWidget* up = widget->parentWidget(); up && up != &root; up = up->parentWidget())
            inView = inView || qobject_cast<const QAbstractItemView*>(up);
        if (inView)
            continue;
        const QFontMetrics metrics(widget->font());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            const QString text = label->text();
            if (text.isEmpty() || Qt::mightBeRichText(text))
                continue;
            QSize has = labelRoom(*label);
            QSize needs;
            if (label->wordWrap()) {
                // Lines break where the label allows (between words, and between the characters of Chinese and
                // Japanese); the wrapped text needs the label's height for its width.
                needs = QSize(has.width(), label->heightForWidth(label->width()));
                has.setHeight(label->height());
            } else {
                needs = textNeeds(metrics, text);
            }
            if (cut(needs, has)) {
                found << describe(*label, text, needs, has);
                continue;
            }
            // A text that fits its label may still run past the edge of a parent (a name placed too near the
            // board's edge).
            const QRect drawn = labelTextRect(*label, needs);
            const QRect shown = drawn & shownPart(*label, root);
            if (cut(drawn.size(), shown.size()))
                found << describe(*label, text, drawn.size(), shown.size());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            // Push buttons and check boxes: the caption's room is the style's contents rectangle.
            const bool box = qobject_cast<const QCheckBox*>(button);
            if (button->text().isEmpty() || (!box && !qobject_cast<const QPushButton*>(button)))
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QSize has = button->style()
                                  ->subElementRect(box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                                                   &option, button)
                                  .size();
            const QString text = QString(button->text()).remove(QLatin1Char('&'));
            const QSize needs = textNeeds(metrics, text, Qt::TextShowMnemonic);
            if (cut(needs, has))
                found << describe(*button, text, needs, has);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            const QString text = combo->currentText();
            if (text.isEmpty())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            option.currentText = text;
            const QSize has =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).size();
            const QSize needs = textNeeds(metrics, text);
            if (cut(needs, has))
                found << describe(*combo, text, needs, has);
        }
    }
    return found;
}

void reportClippedTexts(const QWidget& root, const QString& picture)
{
    for (const QString& line : clippedTexts(root))
        std::fprintf(stderr, "clipped: %s: %s\n", qPrintable(picture), qPrintable(line));
}

} // namespace lv::gallery
