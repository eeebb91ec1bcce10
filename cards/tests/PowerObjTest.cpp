#include "cards/tests/CardTestData.h"
#include "cards/watt/Power_Obj.h"
#include "platform/LvError.h"
#include "shared/LanguageTexts.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lv;

TEST(Power_Obj, NewCardIsLaidOutAt350WithEveryRowOnValue0)
{
    Power_Obj card;
    EXPECT_EQ(card.GetSetupString(), QStringLiteral("3,5,350,0,0,0,0"));
    EXPECT_EQ(card.size(), QSize(350, 167));
    EXPECT_EQ(card.killPic(), nullptr);
    // The border: the dark outline's corner and the light inner line.
    EXPECT_EQ(card.pixel(1, 0), QColor(176, 175, 199));
    EXPECT_EQ(card.pixel(348, 166), QColor(176, 175, 199));
    EXPECT_EQ(card.pixel(2, 5), QColor(245, 245, 255));
}

TEST(Power_Obj, InitObjSizesTheCardAndTheValueLabels)
{
    Power_Obj card;
    card.InitObj({0, 17, 33, 34, 99}, 165);
    EXPECT_EQ(card.width(), 165); // 2475 twips
    EXPECT_EQ(card.height(), 167);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(card.valueLabel(k).width(), 133);
        EXPECT_EQ(card.valueLabel(k).x(), 16);
        EXPECT_EQ(card.valueLabel(k).height(), 20);
    }
    EXPECT_EQ(card.GetSetupString(), QStringLiteral("3,5,165,0,17,33,34"));
    // The Japanese face's line is taller than 20: the rows take its height (the last one still on the card).
    card.SetFont(japaneseFontName());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(card.valueLabel(k).height(), std::max(20, card.valueLabel(k).fontMetrics().height()));
    EXPECT_LE(card.valueLabel(3).geometry().bottom(), 165);

    // A shorter list stores the indexes it holds, then fails.
    try {
        card.InitObj({5, 6}, 200);
        ADD_FAILURE() << "no error";
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), SubscriptOutOfRange);
    }
    EXPECT_EQ(card.GetSetupString(), QStringLiteral("3,5,165,5,6,33,34"));
}

TEST(Power_Obj, NamesStandAtFourAfterInitLanguageAndAtSixteenAfterAResize)
{
    Power_Obj card;
    card.InitObj({0, 17, 33, 34}, 165);
    card.InitLanguage(test::cardLanguage());
    EXPECT_EQ(card.nameLabel(1).caption(), QStringLiteral("name17"));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(card.nameLabel(k).x(), 4);
    card.show();
    card.resize(300, 100); // the host's size does not hold: the card keeps its own
    EXPECT_EQ(card.size(), QSize(165, 167));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(card.nameLabel(k).x(), 16);
}

TEST(Power_Obj, ShowsEachValueTextFollowedByItsUnitAndStopsAtAnIndexWithoutUnit)
{
    Power_Obj card;
    card.InitObj({0, 17, 50, 34}, 165);
    card.InitLanguage(QStringList(test::cardLanguage()).mid(0, 410));
    const test::CardValues v = test::cardValues();
    try {
        card.ShowData(v.mun, v.str, v.errors);
        ADD_FAILURE() << "no error";
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), SubscriptOutOfRange);
    }
    EXPECT_EQ(card.valueLabel(0).text(), QStringLiteral("v0u0"));
    EXPECT_EQ(card.valueLabel(1).text(), QStringLiteral("v17u17"));
    EXPECT_EQ(card.valueLabel(2).text(), QString());
    EXPECT_EQ(card.valueLabel(3).text(), QString());

    // A language table without the unit texts fails after the names.
    EXPECT_THROW(card.InitLanguage(test::cardLanguage(380)), LvError);
}
