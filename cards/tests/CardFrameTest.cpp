/*
 * Drives card setup strings and panel lines through reader, panel and cards, and compares what is
 * written back with what was given. The setup tests parse and write strings directly and also pass
 * them through a live panel; the host tests mix readable, refused and failing cards in one panel.
 * The frame tests need no panel: a bare card with one label receives simulated mouse events while
 * signal spies count what it raises. Two tests swap process-wide state, the default locale and the
 * Qt message handler, and put the old one back.
 */
#include "cards/frame/Card.h"
#include "cards/frame/CardSetup.h"
#include "cards/panel/CardFactory.h"
#include "cards/panel/TilePanel.h"
#include "cards/tests/CardTestData.h"
#include "cards/watt/Power_Obj.h"
#include "platform/LvError.h"
#include "tests/support/MouseEvents.h"

#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// A card with one relaying label and the close picture, to drive the shared frame.
class FrameCard : public Card {
public:
    FrameCard() : label(this)
    {
        // The width of 120 and the label origin (12, 28) are the base of the positions expected in
        // the frame tests.
        resize(120, kHeight);
        label.setGeometry(12, 28, 60, 16);
        relayPointerEvents(label);
        makeClosePicture();
    }
    void ShowData(const QList<Single>&, const QStringList&, const QList<bool>&) override {}
    void InitLanguage(const QStringList&) override {}
    QString GetSetupString() const override { return {}; }
    QLabel label;
};

// Kind, field count, then that many fields. The samples include text that a plain number
// conversion would change: leading zeros in 00001, and 0.1, which has no exact binary form.
const char* const kEveryKind[] = {
    "0,7,0,17,-1,-1,-1,-1,-1", "1,2,480,11", "1,2,0.1,0", "2,5,00001,300,D,0,500", "2,7,00000,450,H,0,5,22,-20",
    "3,5,165,0,17,33,34",      "3,5,350,46,47,48,49", "4,1,20", "5,1,22",
};

} // namespace

TEST(CardSetup, EveryKindComesBackThroughTheCardItMakes)
{
    for (const char* text : kEveryKind) {
        const QString s = QString::fromLatin1(text);
        EXPECT_EQ(writeCardSetup(parseCardSetup(s)), s) << text;
        TilePanel panel;
        // The leading 0 is the row field, which the panel drops, so the expected text starts at
        // machine number 3.
        panel.LoadPanelLine(QStringLiteral("0,3,Roof,0,") + s);
        ASSERT_NE(panel.card(0), nullptr) << text;
        EXPECT_EQ(panel.card(0)->GetSetupString(), s) << text;
        EXPECT_EQ(panel.GetSetupString(), QStringLiteral("3,Roof,0,") + s);
    }
}

TEST(CardSetup, NumbersUseAPointUnderADecimalCommaLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CardSetup s = parseCardSetup(QStringLiteral("2,5,00001,300.25,D,0,1.5"));
    EXPECT_EQ(s.width, 300.25f);
    EXPECT_EQ(s.maximum.value(0), 1.5f);
    EXPECT_EQ(writeCardSetup(s), QStringLiteral("2,5,00001,300.25,D,0,1.5"));
    // Seven digits are one more than Qt's default number format keeps, so this catches a switch to
    // exponent form.
    EXPECT_EQ(singleText(1234567.0f), QStringLiteral("1234567"));
    EXPECT_EQ(singleText(0.1f), QStringLiteral("0.1"));
    // The count 2 is followed by three fields, 0, 5 and 11.
    EXPECT_THROW(parseCardSetup(QStringLiteral("1,2,0,5,11")), LvError); // a decimal comma splits the field
    QLocale::setDefault(before);
}

TEST(CardSetup, RefusesStringsThatDoNotHoldTheirKind)
{
    // Among the causes are a count that disagrees with the fields (5 announced, 4 given), an index
    // beyond 16 bits (40000), an unknown kind (9) and a fraction where an index belongs (2.5).
    const char* const bad[] = {"",          "3",          "3,5,165,0,17,33",  "3,5,165,0,17,33,x", "1,2,abc,11",
                               "0,6,1,2,3,4,5,6", "5,1,40000", "9,1,3",       "2,4,T,300,D,0",     "2,5,T,300,W,0,5",
                               "1,2,nan,1", "4,1,2.5",
                               // widths beyond a screen coordinate (the layout fuzz target's finding)
                               "3,5,55555555555,0,17,33,34", "2,5,00001,55555555555,D,0,500", "3,5,32768,0,17,33,34",
                               "3,5,-1,0,17,33,34"};
    for (const char* text : bad) {
        try {
            parseCardSetup(QString::fromLatin1(text));
            ADD_FAILURE() << text << " was read";
        } catch (const LvError& e) {
            EXPECT_EQ(e.number(), TypeMismatch) << text;
        }
    }
}

TEST(CardHost, KeepsARefusedStringUnchangedAndMakesNoCard)
{
    {
        // The layout fuzz target's finding: a width that no int holds.
        TilePanel wide;
        wide.LoadPanelLine(QStringLiteral("0,1,Wide,0,3,5,55555555555,0,17,33,34"));
        ASSERT_EQ(wide.cardCount(), 1);
        EXPECT_EQ(wide.card(0), nullptr);
        EXPECT_EQ(wide.GetSetupString(), QStringLiteral("1,Wide,0,3,5,55555555555,0,17,33,34"));
        // 32767 is the largest width accepted; 32768 is in the refused list above.
        EXPECT_EQ(writeCardSetup(parseCardSetup(QStringLiteral("3,5,32767,0,17,33,34"))), QStringLiteral("3,5,32767,0,17,33,34"));
    }

    TilePanel panel;
    // The field 3x spoils the first card, but its count of 5 still shows where it ends, so 5,1,22
    // is read as the second. The refused string keeps position 0, with a null card.
    panel.LoadPanelLine(QStringLiteral("0,3,Roof,0,3,5,165,0,17,3x,34,5,1,22"));
    ASSERT_EQ(panel.cardCount(), 2);
    EXPECT_EQ(panel.card(0), nullptr);
    EXPECT_NE(panel.card(1), nullptr);
    EXPECT_EQ(panel.GetSetupString(), QStringLiteral("3,Roof,0,3,5,165,0,17,3x,34,5,1,22"));
    panel.AddComponent(QStringLiteral("1,2"));
    EXPECT_EQ(panel.cards().last(), QStringLiteral("1,2"));
    EXPECT_EQ(panel.card(2), nullptr);
}

TEST(CardHost, AFailingCardIsLoggedOnceAndDoesNotStopTheOthers)
{
    // Static because a lambda passed as a plain function pointer cannot capture a local variable.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        warnings << m;
    });
    TilePanel panel;
    // The first card's indexes are 0, 1, 50 and 2. The lookup of 50 fails, so its first two labels
    // are filled and the last two stay empty, although index 2 is valid.
    panel.LoadPanelLine(QStringLiteral("0,3,Roof,0,3,5,165,0,1,50,2,3,5,165,3,4,5,6"));
    LangTextArray table;
    const QStringList texts = test::cardLanguage();
    std::copy(texts.begin(), texts.end(), table.begin());
    panel.InitLanguage(table);
    const test::CardValues v = test::cardValues();
    panel.InData(v.mun, v.str, 100, v.errors);
    // The second feed fails in the same way; the panel's failing mark must keep it out of the log.
    panel.InData(v.mun, v.str, 100, v.errors);
    // Restored before the first ASSERT, which would leave the test on failure.
    qInstallMessageHandler(before);

    auto* failing = dynamic_cast<Power_Obj*>(panel.card(0));
    auto* good = dynamic_cast<Power_Obj*>(panel.card(1));
    ASSERT_TRUE(failing && good);
    EXPECT_EQ(failing->valueLabel(0).text(), QStringLiteral("v0u0"));
    EXPECT_EQ(failing->valueLabel(1).text(), QStringLiteral("v1u1"));
    EXPECT_EQ(failing->valueLabel(2).text(), QString());
    EXPECT_EQ(failing->valueLabel(3).text(), QString());
    // The second card's indexes are 3 to 6, so label k shows value k + 3, from v3u3 to v6u6.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(good->valueLabel(k).text(), QStringLiteral("v%1u%1").arg(k + 3));
    EXPECT_EQ(warnings.filter(QStringLiteral("ShowData")).size(), 1) << qPrintable(warnings.join('\n'));
}

TEST(CardFrame, LabelPointerEventsArriveWithTheLabelsOffset)
{
    FrameCard card;
    QSignalSpy down(&card, &Card::MouseDown);
    QSignalSpy up(&card, &Card::MouseUp);
    // 150 x 30 twips into the label are 10 x 2 pixels.
    test::mousePress(card.label, QPointF(10, 2), Qt::RightButton);
    test::mouseRelease(card.label, QPointF(10, 2), Qt::RightButton);
    ASSERT_EQ(down.size(), 1);
    EXPECT_EQ(down[0][0].value<Integer>(), 2);
    // Label origin plus point in the label: 12 + 10 = 22 across, 28 + 2 = 30 down.
    EXPECT_EQ(down[0][2].value<Single>(), 22.0f);
    EXPECT_EQ(down[0][3].value<Single>(), 30.0f);
    ASSERT_EQ(up.size(), 1);
    // On the card's own surface the position stays as it is.
    test::mousePress(card, QPointF(90, 100));
    EXPECT_EQ(down[1][2].value<Single>(), 90.0f);
    EXPECT_EQ(down[1][3].value<Single>(), 100.0f);
}

TEST(CardFrame, ClosePictureShowsItsPressedLookAndAsksOnceForRemoval)
{
    FrameCard card;
    PictureBox& pic = *card.killPic();
    EXPECT_EQ(pic.pos(), QPoint(120 - 15 - 8, 4));
    QSignalSpy kill(&card, &Card::KillMe);
    // A deep copy, so later painting of the picture cannot change the reference.
    const QImage plain = pic.image().copy();

    test::mousePress(pic, QPointF(7, 7));
    EXPECT_EQ(pic.image().pixelColor(7, 7), card.killPicR()->image().pixelColor(7, 7));
    EXPECT_NE(pic.image(), plain);
    test::mouseRelease(pic, QPointF(7, 7));
    EXPECT_EQ(pic.image(), plain);
    EXPECT_EQ(kill.size(), 1);

    test::mousePress(pic, QPointF(7, 7));
    // x = 40 lies outside the 15-pixel picture: the plain look returns, but the count of KillMe
    // stays at 1.
    test::mouseRelease(pic, QPointF(40, 7)); // released away from the picture
    EXPECT_EQ(pic.image(), plain);
    EXPECT_EQ(kill.size(), 1);
}

TEST(CardFrame, SetFontPassesTheCardsOwnDrawingFontOver)
{
    FrameCard card;
    const QFont own = card.font();
    // The font need not be installed, since QFont compares the requested family and not the one
    // found for it.
    card.SetFont(QStringLiteral("No Such Font At All"));
    EXPECT_EQ(card.font(), own);
    EXPECT_NE(card.label.font(), own);
}
