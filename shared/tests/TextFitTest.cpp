#include "shared/gallery/TextFit.h"

#include "platform/gui/PictureBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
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
        // The picture painted over the number crosses the label as well; that is a finding of its own.
        const QStringList found = gallery::clippedTexts(window).filter(QStringLiteral(" runs into "));
        EXPECT_EQ(found.size(), c.reported ? 1 : 0) << c.what << ": " << found.join(QStringLiteral("; ")).toStdString();
    }
}

// A text that lies on a picture or a filled box of its surface stays inside it: a printed number or a
// label across such an edge is reported, as is a label across a box drawn into a picture (a white box on a
// dark board); beside them or wholly inside, nothing is.
TEST(TextFitTest, ATextAcrossTheEdgeOfAPictureOrBoxItLiesOnIsReported)
{
    enum class Under { Picture, Box, BoxInPicture };
    struct Case {
        const char* what;
        Under under;
        bool label;
        int inkLeft; // where the text's ink starts; the picture or box runs from x 40 to 99
        bool reported;
    };
    const Case cases[] = {
        {"a number printed inside a picture", Under::Picture, false, 50, false},
        {"a number printed across a picture's right edge", Under::Picture, false, 90, true},
        {"a number printed beside a picture", Under::Picture, false, 102, false},
        {"a label across a filled box's left edge", Under::Box, true, 35, true},
        {"a label inside a filled box", Under::Box, true, 45, false},
        {"a label across a white box drawn into a picture", Under::BoxInPicture, true, 90, true},
        {"a label inside a white box drawn into a picture", Under::BoxInPicture, true, 50, false},
    };
    for (const Case& c : cases) {
        PictureBox surface;
        surface.resize(200, 60);
        surface.setBackColor(QColor(220, 235, 250));
        surface.clear();
        QImage board(200, 60, QImage::Format_RGB32);
        board.fill(QColor(40, 60, 120));
        QImage white(60, 30, QImage::Format_RGB32);
        white.fill(Qt::white);
        switch (c.under) {
        case Under::Picture:
            surface.paintPicture(white, QRectF(40, 10, 60, 30));
            break;
        case Under::Box:
            surface.fillPolygon(QPolygon(QRect(40, 10, 61, 31)), StockBrush::White); // its last row and column stay out
            break;
        case Under::BoxInPicture:
            for (int y = 10; y < 40; ++y)
                for (int x = 40; x < 100; ++x)
                    board.setPixel(x, y, qRgb(255, 255, 255));
            surface.paintPicture(board, QRectF(0, 0, 200, 60));
            break;
        }
        const QString text = QStringLiteral("1500");
        const QFontMetrics metrics(surface.font());
        const int left = c.inkLeft - metrics.tightBoundingRect(text).left();
        QLabel label(text);
        if (c.label) {
            label.setParent(&surface);
            label.move(left, 15);
            label.adjustSize();
        } else {
            surface.print(left, 15, text);
        }
        surface.show();
        const QStringList found = gallery::clippedTexts(surface);
        EXPECT_EQ(found.size(), c.reported ? 1 : 0) << c.what << ": " << found.join(QStringLiteral("; ")).toStdString();
    }
}

// A check box without a caption whose box, in the style it is shown in, is larger than the control is
// reported; one large enough is not.
TEST(TextFitTest, ACheckBoxSmallerThanItsBoxIsReported)
{
    QWidget window;
    window.resize(100, 100);
    QCheckBox box(&window);
    box.setChecked(true);
    const int indicator = box.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &box);
    for (const bool small : {true, false}) {
        box.setGeometry(10, 10, small ? indicator - 1 : indicator + 4, small ? indicator - 1 : indicator + 4);
        window.show();
        const QStringList found = gallery::clippedTexts(window);
        EXPECT_EQ(found.size(), small ? 1 : 0) << found.join(QStringLiteral("; ")).toStdString();
    }
}

} // namespace
