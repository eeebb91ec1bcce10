#include "shared/gallery/TextFit.h"

#include "platform/gui/PictureBox.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

using namespace lv;

namespace {

TEST(TextFitTest, ALabelsTextRunningPastItsParentsEdgeIsCut)
{
    struct Case {
        const char* what;
        int overhang;   // how far the label reaches past the card's right edge
        Qt::Alignment alignment;
        int extraWidth; // room beyond its text
        bool cut;
    };
    const Case cases[] = {
        {"inside", -5, Qt::AlignLeft, 0, false},
        {"past the edge", 20, Qt::AlignLeft, 0, true},
        {"only its empty part past the edge", 30, Qt::AlignLeft, 40, false},
        {"right-aligned text past the edge", 30, Qt::AlignRight, 40, true},
    };
    for (const Case& c : cases) {
        QWidget card;
        card.resize(200, 60);
        QLabel label(QStringLiteral("CO2-Einsparung"), &card);
        label.setAlignment(c.alignment | Qt::AlignVCenter);
        label.adjustSize();
        label.resize(label.width() + c.extraWidth, label.height());
        label.move(card.width() + c.overhang - label.width(), 10);
        card.show();
        const QStringList clipped = gallery::clippedTexts(card);
        EXPECT_EQ(clipped.size(), c.cut ? 1 : 0) << c.what << ": " << clipped.join(QStringLiteral("; ")).toStdString();
    }
}

// Texts of two controls that run into each other are reported, the texts a surface prints included; what
// lies under a panel stacked above it, or a printed text painted over since, is not shown and runs into
// nothing.
TEST(TextFitTest, ATextRunningIntoAnotherControlsTextIsReported)
{
    enum class Other { Label, Button, Printed, PrintedThenCovered, LabelUnderPanel, LabelScrolledAway };
    struct Case {
        const char* what;
        Other other;
        int gap; // from the end of the first text's ink to the start of the other's; negative: they overlap
        bool reported;
    };
    const Case cases[] = {
        {"two labels apart", Other::Label, 4, false},
        {"two labels overlapping", Other::Label, -6, true},
        {"a label on a button's caption", Other::Button, -6, true},
        {"a label on a printed number", Other::Printed, -6, true},
        {"a label beside a printed number", Other::Printed, 3, false},
        {"a printed number painted over since", Other::PrintedThenCovered, -6, false},
        {"a label hidden under a panel", Other::LabelUnderPanel, -6, false},
        {"a label scrolled out of its list", Other::LabelScrolledAway, -6, false},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(300, 100);
        PictureBox surface(&window);
        surface.setGeometry(0, 0, 300, 100);
        QLabel first(QStringLiteral("Irraggiamento"), &surface);
        first.move(10, 40);
        first.adjustSize();
        const QFontMetrics metrics(first.font());
        const int inkEnd = first.x() + metrics.tightBoundingRect(first.text()).right() + 1;
        const QString other = QStringLiteral("1500");
        const int otherLeft = inkEnd + c.gap - metrics.tightBoundingRect(other).left();
        // Parents before their children, so that each child goes first.
        QWidget panel;
        QWidget list;
        QScrollBar listBar(Qt::Vertical); // the list scrolls: the label can be scrolled into view
        QLabel label(other);
        QPushButton button(other);
        switch (c.other) {
        case Other::Label:
            label.setParent(&surface);
            label.move(otherLeft, first.y());
            label.adjustSize();
            break;
        case Other::Button:
            button.setParent(&surface);
            button.adjustSize();
            button.move(inkEnd + c.gap - (button.width() - metrics.horizontalAdvance(other)) / 2, first.y() - 6);
            first.raise(); // the label lies over the button: its text over the button's caption
            break;
        case Other::Printed:
        case Other::PrintedThenCovered:
            surface.setFont(first.font());
            surface.print(otherLeft, first.y() + (first.height() - metrics.height()) / 2, other);
            if (c.other == Other::PrintedThenCovered) {
                QImage paper(40, 40, QImage::Format_RGB32);
                paper.fill(Qt::white);
                surface.paintPicture(paper, QRectF(otherLeft - 10, 20, 60, 60));
            }
            break;
        case Other::LabelUnderPanel:
            label.setParent(&surface);
            label.move(otherLeft, first.y());
            label.adjustSize();
            panel.setParent(&window);
            panel.setAutoFillBackground(true);
            panel.setGeometry(otherLeft - 2, 0, 300, 100);
            break;
        case Other::LabelScrolledAway:
            list.setParent(&window);
            list.setGeometry(otherLeft - 2, 0, 100, 30); // its label lies below its bottom edge
            listBar.setParent(&list);
            listBar.setGeometry(90, 0, 10, 30);
            label.setParent(&list);
            label.move(2, first.y());
            label.adjustSize();
            break;
        }
        window.show();
        const QStringList found = gallery::clippedTexts(window);
        EXPECT_EQ(found.size(), c.reported ? 1 : 0) << c.what << ": " << found.join(QStringLiteral("; ")).toStdString();
    }
}

} // namespace
