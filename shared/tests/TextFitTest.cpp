#include "shared/gallery/TextFit.h"

#include <QLabel>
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

} // namespace
