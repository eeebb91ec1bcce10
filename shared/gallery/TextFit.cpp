// The check for cut-off texts.
#include "shared/gallery/TextFit.h"

#include "platform/gui/PictureBox.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace lv::gallery {

namespace {

QString nameOf(const QWidget& widget)
{
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : widget.objectName();
}

QString describe(const QWidget& widget, const QString& text, const QSize& needs, const QSize& has)
{
    const QString name = nameOf(widget);
    return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
        .arg(name, text)
        .arg(needs.width())
        .arg(needs.height())
        .arg(has.width())
        .arg(has.height());
}

// The room a label's text gets: its contents less its margin and, on the side it is aligned to, its indent
// (a framed label without an indent of its own keeps half an "x" off its frame), as the label lays it out.
QRect labelTextRoom(const QLabel& label)
{
    int indent = label.indent();
    if (indent < 0)
        indent = label.frameWidth() > 0 ? QFontMetrics(label.font()).horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const Qt::Alignment align = label.alignment();
    const int m = label.margin();
    QRect room = label.contentsRect().adjusted(m, m, -m, -m);
    if (align & Qt::AlignLeft)
        room.setLeft(room.left() + indent);
    if (align & Qt::AlignRight)
        room.setRight(room.right() - indent);
    if (align & Qt::AlignTop)
        room.setTop(room.top() + indent);
    if (align & Qt::AlignBottom)
        room.setBottom(room.bottom() - indent);
    return room;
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

// What shows of `widget` inside `root`: its rectangle less what the edges of its parents cut off, in its own
// coordinates. With `scrolledIn`, what a scrolling parent hides counts as shown (it can be scrolled into view).
QRect shownPart(const QWidget& widget, const QWidget& root, bool scrolledIn = true)
{
    QRect shown = widget.rect();
    QPoint offset;
    for (const QWidget* w = &widget; w != &root && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        if (!scrolledIn || !scrolls(*w->parentWidget()))
            shown &= w->parentWidget()->rect().translated(-offset);
    }
    return shown;
}

// Where a label draws a text of the size `needs`: in its room, by its alignment.
QRect labelTextRect(const QLabel& label, const QSize& needs)
{
    const QRect room = labelTextRoom(label);
    return QStyle::alignedRect(label.layoutDirection(), label.alignment(), needs.boundedTo(room.size()), room);
}

// Where the ink of `text` lies when it is drawn by `alignment` in `room`: on one line the glyphs' own
// bounds from the line's baseline, on more (or wrapped) the lines' box.
QRect inkIn(const QFontMetrics& metrics, const QString& text, const QRect& room, Qt::Alignment alignment,
            Qt::LayoutDirection direction, int flags = 0)
{
    if (text.contains(QLatin1Char('\n')) || (flags & Qt::TextWordWrap))
        return metrics.boundingRect(room, int(alignment) | flags, text) & room;
    const QRect line = QStyle::alignedRect(direction, alignment,
                                           QSize(metrics.horizontalAdvance(text), metrics.height()), room);
    return metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
}

// Whether `widget` paints over what lies under it: a filled or opaque background, a button's bevel, an edit
// or a list. A label without a background of its own lets what lies under it show.
bool paintsOver(const QWidget& widget)
{
    return widget.autoFillBackground() || widget.testAttribute(Qt::WA_OpaquePaintEvent)
           || widget.testAttribute(Qt::WA_StyledBackground) || qobject_cast<const QPushButton*>(&widget)
           || qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QLineEdit*>(&widget)
           || qobject_cast<const QAbstractScrollArea*>(&widget);
}

// What of `widget` (in root's coordinates) the widgets stacked above it hide: its own shown children, and the
// later shown siblings of it and of each of its parents below `root` (a floating panel, a bar over a list).
QRegion coveredPart(const QWidget& widget, const QWidget& root)
{
    QRegion covered;
    auto cover = [&](const QWidget& above) {
        if (!above.isHidden() && paintsOver(above))
            covered += QRect(above.mapTo(&root, QPoint(0, 0)), above.size());
    };
    for (const QObject* child : widget.children())
        if (child->isWidgetType())
            cover(*static_cast<const QWidget*>(child));
    for (const QWidget* w = &widget; w != &root && w->parentWidget(); w = w->parentWidget()) {
        const QObjectList& siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i)
            if (siblings[i]->isWidgetType() && !static_cast<const QWidget*>(siblings[i])->isWindow())
                cover(*static_cast<const QWidget*>(siblings[i]));
    }
    return covered;
}

// A text as it shows in `root`: its control, its text, and where its ink shows (in root's coordinates, less
// what the edges of parents and the widgets above it hide).
struct ShownText {
    const QWidget* widget;
    QString text;
    QRegion ink;
};

void addShown(QList<ShownText>& shown, const QWidget& widget, const QWidget& root, const QString& text, const QRect& ink)
{
    const QRect visible = ink & shownPart(widget, root, false);
    if (visible.isEmpty())
        return;
    const QRegion showing =
        QRegion(visible.translated(widget.mapTo(&root, QPoint(0, 0)))) - coveredPart(widget, root);
    if (!showing.isEmpty())
        shown.append({&widget, text, showing});
}

// Texts of two controls whose ink overlaps. Texts a surface prints count as that surface's; the texts of one
// control are its own affair.
QStringList overlaps(const QList<ShownText>& shown)
{
    QStringList found;
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const ShownText& a = shown[i];
            const ShownText& b = shown[j];
            if (a.widget != b.widget && a.ink.intersects(b.ink))
                found << QStringLiteral("%1 \"%2\" runs into %3 \"%4\"").arg(nameOf(*a.widget), a.text, nameOf(*b.widget), b.text);
        }
    return found;
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// The areas of `surface` painted with a picture or a box that `ink` (in the surface's coordinates) lies
// partly on: a text there crosses their edge. Pictures laid side by side (the tiles of a tab) are one
// face: what of the ink lies off one area but on its neighbours crosses no edge. An area under it (the
// background it was painted on) is no neighbour.
QStringList crossedAreas(const PictureBox& surface, const QRect& ink)
{
    const std::vector<QRect>& areas = surface.paintedAreas();
    QStringList crossed;
    for (const QRect& area : areas) {
        if (!area.intersects(ink) || area.contains(ink))
            continue;
        QRegion neighbours;
        for (const QRect& other : areas)
            if (other != area && !other.contains(area))
                neighbours += other;
        if (!(QRegion(ink) - area - neighbours).isEmpty())
            crossed << QStringLiteral("the picture or box %1 of %2").arg(rectText(area), nameOf(surface));
    }
    crossed.removeDuplicates();
    return crossed;
}

// A step between two neighbouring pixels this large (the sum over red, green and blue) is an edge drawn
// into a picture (a white box on a darker board, a tube's outline), not a shading.
constexpr int kEdgeStep = 160;

int colourStep(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Whether the surface's own drawing has an edge inside `area`: a label over it lies across a box or an
// outline drawn into a picture.
bool edgeInside(const QImage& image, const QRect& area)
{
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* below = y < r.bottom() ? reinterpret_cast<const QRgb*>(image.constScanLine(y + 1)) : nullptr;
        for (int x = r.left(); x <= r.right(); ++x) {
            if (x < r.right() && colourStep(line[x], line[x + 1]) > kEdgeStep)
                return true;
            if (below && colourStep(line[x], below[x]) > kEdgeStep)
                return true;
        }
    }
    return false;
}

// A label lying on a drawing surface (its parent) keeps its ink inside the pictures and boxes painted
// there and off the edges drawn into them.
QStringList labelCrossings(const QLabel& label, const QString& text, const QRect& ink)
{
    const auto* surface = qobject_cast<const PictureBox*>(label.parentWidget());
    if (!surface || ink.isEmpty())
        return {};
    const QRect onSurface = ink.translated(label.pos());
    QStringList found;
    for (const QString& area : crossedAreas(*surface, onSurface))
        found << QStringLiteral("%1 \"%2\" crosses the edge of %3").arg(nameOf(label), text, area);
    // The surface's own printed texts are edges too; a label on one runs into it, which is told apart.
    const auto& printed = surface->printedTexts();
    const bool onPrinted = std::any_of(printed.begin(), printed.end(),
                                       [&](const PictureBox::PrintedText& p) { return p.ink.intersects(onSurface); });
    if (found.isEmpty() && !onPrinted && edgeInside(surface->image(), onSurface))
        found << QStringLiteral("%1 \"%2\" crosses an edge drawn on %3 (%4)").arg(nameOf(label), text, nameOf(*surface), rectText(onSurface));
    return found;
}

// A text a surface printed keeps inside the pictures and boxes it lies on. What of it lay beyond the
// surface's present size (printed before the surface shrank) is gone.
QStringList printedCrossings(const PictureBox& surface)
{
    QStringList found;
    for (const PictureBox::PrintedText& printed : surface.printedTexts())
        for (const QString& area : crossedAreas(surface, printed.ink & surface.rect()))
            found << QStringLiteral("%1 \"%2\" crosses the edge of %3").arg(nameOf(surface), printed.text.trimmed(), area);
    return found;
}

// What a check box or radio button draws of its box and mark, ticked and not, in the style it is shown in,
// beyond its own rectangle (where it is cut off); empty when it fits.
QRect indicatorOutside(const QAbstractButton& button)
{
    const bool radio = qobject_cast<const QRadioButton*>(&button);
    constexpr int kMargin = 16;
    QImage canvas(button.size() + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    for (const QStyle::StateFlag state : {QStyle::State_Off, QStyle::State_On}) {
        QStyleOptionButton option;
        option.initFrom(&button);
        option.rect = button.rect();
        option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus);
        option.state |= state;
        QPainter painter(&canvas);
        painter.translate(kMargin, kMargin);
        const QStyle::PrimitiveElement element = radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox;
        option.rect = button.style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                     &option, &button);
        button.style()->drawPrimitive(element, &option, &painter, &button);
    }
    QRect drawn;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(line[x]) != 0)
                drawn |= QRect(x - kMargin, y - kMargin, 1, 1);
    }
    return button.rect().contains(drawn) ? QRect() : drawn;
}

} // namespace

QStringList clippedTexts(const QWidget& root)
{
    QStringList found;
    QList<ShownText> shown;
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
            const QRect room = labelTextRoom(*label);
            QSize has = room.size();
            QSize needs;
            if (label->wordWrap()) {
                // Lines break where the label allows (between words, and between the characters of Chinese and
                // Japanese); the wrapped text needs the label's height for its width.
                needs = QSize(has.width(), label->heightForWidth(label->width()));
                has.setHeight(label->height());
            } else {
                needs = textNeeds(metrics, text);
            }
            const QRect ink = inkIn(metrics, text, room, label->alignment(), label->layoutDirection(),
                                    label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            addShown(shown, *label, root, text, ink);
            found << labelCrossings(*label, text, ink);
            if (cut(needs, has)) {
                found << describe(*label, text, needs, has);
                continue;
            }
            // A text that fits its label may still run past the edge of a parent (a name placed too near the
            // board's edge).
            const QRect drawn = labelTextRect(*label, needs);
            const QRect visible = drawn & shownPart(*label, root);
            if (cut(drawn.size(), visible.size()))
                found << describe(*label, text, drawn.size(), visible.size());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            // Push buttons and check boxes: the caption's room is the style's contents rectangle. A check
            // box or radio button also draws its whole box, with or without a caption.
            const bool box = qobject_cast<const QCheckBox*>(button);
            if (box || qobject_cast<const QRadioButton*>(button)) {
                const QRect outside = indicatorOutside(*button);
                if (!outside.isEmpty())
                    found << QStringLiteral("%1 draws its box in %2, has %3x%4")
                                 .arg(nameOf(*button), rectText(outside))
                                 .arg(button->width())
                                 .arg(button->height());
            }
            if (button->text().isEmpty() || (!box && !qobject_cast<const QPushButton*>(button)))
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect room = button->style()->subElementRect(
                box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
            const QSize has = room.size();
            const QString text = QString(button->text()).remove(QLatin1Char('&'));
            const QSize needs = textNeeds(metrics, text, Qt::TextShowMnemonic);
            addShown(shown, *button, root, text,
                     inkIn(metrics, text, room, box ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter,
                           button->layoutDirection(), Qt::TextShowMnemonic));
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
            const QRect room =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            const QSize has = room.size();
            const QSize needs = textNeeds(metrics, text);
            addShown(shown, *combo, root, text,
                     inkIn(metrics, text, room, Qt::AlignLeft | Qt::AlignVCenter, combo->layoutDirection()));
            if (cut(needs, has))
                found << describe(*combo, text, needs, has);
        } else if (const auto* surface = qobject_cast<const PictureBox*>(widget)) {
            for (const PictureBox::PrintedText& printed : surface->printedTexts())
                addShown(shown, *surface, root, printed.text.trimmed(), printed.ink);
            found << printedCrossings(*surface);
        }
    }
    return found + overlaps(shown);
}

void reportClippedTexts(const QWidget& root, const QString& picture)
{
    for (const QString& line : clippedTexts(root))
        std::fprintf(stderr, "clipped: %s: %s\n", qPrintable(picture), qPrintable(line));
}

} // namespace lv::gallery
