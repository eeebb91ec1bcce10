/*
 * Checks how a panel turns its setup line into a row of cards and back. LoadPanelLine reads the
 * row, the machine number, the title, one more field and then the cards, each as kind, field count
 * and that many fields; GetSetupString writes the same without the row. Cards stand side by side
 * from the left margin, so the panel is as wide as all of them plus two margins, and adding or
 * removing one emits PanelResize. The pointer tests send events and count the signals that come
 * out.
 */
#include "platform/LvError.h"
#include "cards/panel/TilePanel.h"
#include "tests/support/MouseEvents.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QApplication>
#include <gtest/gtest.h>

using namespace lv;

TEST(TilePanel, TakesItsLineAndWritesItBackWithoutTheRow)
{
    TilePanel panel;
    panel.LoadPanelLine(QStringLiteral("2,-1,Plant total,0,3,5,350,46,47,48,49"));
    EXPECT_EQ(panel.MachineMun(), -1);
    EXPECT_EQ(panel.PanelMachine(), -1);
    EXPECT_EQ(panel.PanelTitle(), QStringLiteral("Plant total"));
    EXPECT_EQ(panel.GetSetupString(), QStringLiteral("-1,Plant total,0,3,5,350,46,47,48,49"));
    EXPECT_EQ(panel.width(), 350 + 2 * TilePanel::kMargin);
    EXPECT_EQ(panel.height(), TilePanel::kTitleHeight + TilePanel::kCardHeight + TilePanel::kMargin);
}

TEST(TilePanel, SplitsSeveralCardsByTheirFieldCounts)
{
    TilePanel panel;
    // The count tells where a card ends: "2,5,T1,300,D,0,5" is kind 2 with five fields. The widths
    // 175 + 300 + 120 + 165 give 760 pixels between the margins.
    panel.LoadPanelLine(QStringLiteral("0,4,Roof,1,1,2,480,11,2,5,T1,300,D,0,5,5,1,22,3,5,165,0,17,33,34"));
    EXPECT_EQ(panel.cards(), (QStringList{"1,2,480,11", "2,5,T1,300,D,0,5", "5,1,22", "3,5,165,0,17,33,34"}));
    EXPECT_EQ(panel.width(), 175 + 300 + 120 + 165 + 2 * TilePanel::kMargin);

    // A count beyond the end takes what is left; the text still comes back unchanged.
    panel.LoadPanelLine(QStringLiteral("0,4,Roof,1,3,99,1,2,x,7"));
    EXPECT_EQ(panel.cards(), QStringList{"3,99,1,2,x,7"});
    EXPECT_EQ(panel.GetSetupString(), QStringLiteral("4,Roof,1,3,99,1,2,x,7"));
}

TEST(TilePanel, CardsStandSideBySideAtTheirWidths)
{
    const struct {
        const char* card;
        int width;
    } cases[] = {{"0,7,0,17,-1,-1,-1,-1,-1", 0},   {"1,2,480,11", 175}, {"2,5,T1,300,D,0,5", 300},
                 {"3,5,165,0,17,33,34", 165},      {"4,1,20", 120},     {"5,1,22", 120},
                 {"3,5,0,0,17,33,34", 40},         {"3,5,9000,0,1,2,3", 4000}};
    for (const auto& c : cases) {
        TilePanel panel;
        panel.LoadPanelLine(QStringLiteral("0,1,A,0,5,1,22,") + QString::fromLatin1(c.card));
        ASSERT_NE(panel.card(1), nullptr) << c.card;
        // A 0 in the table makes the card its own measure, so that case checks just the position
        // and the panel's width.
        const int width = c.width ? c.width : panel.card(1)->width(); // the text rows: by their sample text
        EXPECT_EQ(panel.card(1)->width(), width) << c.card;
        EXPECT_EQ(panel.card(1)->pos(), QPoint(TilePanel::kMargin + 120, TilePanel::kTitleHeight)) << c.card;
        EXPECT_EQ(panel.width(), 120 + width + 2 * TilePanel::kMargin) << c.card;
    }
    // A width no screen coordinate holds makes no card; its text stays as written.
    for (const char* card : {"3,5,-40,0,17,33,34", "3,5,1e9,0,1,2,3"}) {
        TilePanel panel;
        panel.LoadPanelLine(QStringLiteral("0,1,A,0,5,1,22,") + QString::fromLatin1(card));
        // Slot 1 keeps its text while card(1) is null, so a caller has to test the pointer before
        // using it.
        EXPECT_EQ(panel.card(1), nullptr) << card;
        EXPECT_EQ(panel.cards().value(1), QString::fromLatin1(card));
    }
}

TEST(TilePanel, AddComponentWidensAndReportsTheResize)
{
    TilePanel panel;
    panel.LoadPanelLine(QStringLiteral("0,5"));
    QSignalSpy resized(&panel, &TilePanel::PanelResize);
    panel.AddComponent(QStringLiteral("5,1,22"));
    EXPECT_EQ(resized.size(), 1);
    // The line held only a row and a machine, so the title is written empty and the field after it
    // as 0.
    EXPECT_EQ(panel.GetSetupString(), QStringLiteral("5,,0,5,1,22"));
}

TEST(TilePanel, RefusesAMachineNumberOutside16BitsAndStaysAsItWas)
{
    TilePanel panel;
    panel.LoadPanelLine(QStringLiteral("0,5,A,0,5,1,22"));
    // 40000 is above 32767, the largest signed 16-bit value. Title A and its card survive the
    // failed load.
    EXPECT_THROW(panel.LoadPanelLine(QStringLiteral("0,40000,B,0,5,1,22")), LvError);
    EXPECT_EQ(panel.GetSetupString(), QStringLiteral("5,A,0,5,1,22"));
}

TEST(TilePanel, RelaysPointerEventsAndButtons)
{
    TilePanel panel;
    panel.LoadPanelLine(QStringLiteral("0,5,A,0,3,5,165,0,17,33,34"));
    panel.show();
    QSignalSpy down(&panel, &TilePanel::PanelMouseDown);
    QSignalSpy move(&panel, &TilePanel::PanelMouseMove);
    QSignalSpy kill(&panel, &TilePanel::PanelKill);
    QSignalSpy add(&panel, &TilePanel::PanelAddButton);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 40), panel.mapToGlobal(QPointF(20, 40)),
                      Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(&panel, &press);
    // A move has no button of its own; the held ones are added up, left 1 + right 2 = 3, whereas
    // the press reports the right button as 2 and Shift as 1.
    QMouseEvent drag(QEvent::MouseMove, QPointF(25, 41), panel.mapToGlobal(QPointF(25, 41)), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &drag);
    ASSERT_EQ(down.size(), 1);
    EXPECT_EQ(down[0][0].value<Integer>(), 2);
    EXPECT_EQ(down[0][1].value<Integer>(), 1);
    EXPECT_EQ(down[0][2].value<Single>(), 20.0f);
    ASSERT_EQ(move.size(), 1);
    EXPECT_EQ(move[0][0].value<Integer>(), 3);

    panel.closeButton().click();
    panel.addButton().click();
    EXPECT_EQ(kill.size(), 1);
    EXPECT_EQ(add.size(), 1);
}

TEST(TilePanel, ACardThatAsksForRemovalLeavesThePanel)
{
    TilePanel panel;
    panel.LoadPanelLine(QStringLiteral("0,1,A,0,4,1,20,3,5,165,0,17,33,34"));
    QSignalSpy resized(&panel, &TilePanel::PanelResize);
    Card* lux = panel.card(0);
    ASSERT_TRUE(lux && lux->killPic());
    test::mousePress(*lux->killPic(), QPointF(7, 7));
    // The release takes the card out of the panel, so lux is not used after this; card(0) is then
    // the value card, moved to the left margin.
    test::mouseRelease(*lux->killPic(), QPointF(7, 7));
    EXPECT_EQ(panel.GetSetupString(), QStringLiteral("1,A,0,3,5,165,0,17,33,34"));
    EXPECT_EQ(panel.width(), 165 + 2 * TilePanel::kMargin);
    EXPECT_EQ(panel.card(0)->x(), TilePanel::kMargin);
    EXPECT_EQ(resized.size(), 1);
}
