/*
 * Checks the card of seven text rows through its public calls: InitObj takes the shown flags,
 * sample texts and value indexes and sizes the card, InitLanguage supplies names and units, and
 * ShowData fills the rows from the value texts and error flags. The tests call them in that order,
 * since rows stay empty until a language is there. Results are read back from the row labels, the
 * setup string and single pixels.
 */
#include "cards/string/StringObj.h"
#include "cards/tests/CardTestData.h"
#include "controls/CheckedIndex.h"
#include "platform/LvError.h"

#include <gtest/gtest.h>

using namespace lv;

namespace {

QList<Integer> indexes(std::initializer_list<int> list)
{
    QList<Integer> out;
    for (int i : list)
        out << Integer(i);
    return out;
}

} // namespace

TEST(StringObj, TakesItsWidthFromTheWidestSampleHiddenRowsIncluded)
{
    StringObj card;
    const QStringList samples{"a", "bb", "a much longer sample text of a hidden row", "c", "", "d", "e"};
    const QList<bool> show{true, true, false, true, true, true, true};
    // Row 2 is hidden, so its index 22 reads back as -1 in the setup string, yet its sample is the
    // longest and still sets the width.
    card.InitObj(show, samples, indexes({0, 17, 22, 1, 2, 3, 4}));
    QLabel probe;
    probe.setFont(card.row(0).font());
    probe.setText(samples[2]);
    const int w = probe.sizeHint().width();
    EXPECT_EQ(card.width(), w + 24);
    EXPECT_EQ(card.height(), 167);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(card.row(i).width(), w);
        EXPECT_EQ(card.row(i).text(), QString());
        // Rows start 12 pixels in, which with the 24 added to the width leaves 12 on the right
        // too; row 6 stands at 4 + 144 = 148.
        EXPECT_EQ(card.row(i).pos(), QPoint(12, 4 + 24 * i));
    }
    EXPECT_EQ(card.GetSetupString(), QStringLiteral("0,7,0,17,-1,1,2,3,4"));
    EXPECT_EQ(card.killPic()->pos(), QPoint(w + 24 - 15 - 8, 4));

    // Three samples for seven rows: the call fails, but what it took before that stays. Indexes 5
    // and 6 are stored, the hidden third row is -1, and 1,2,3,4 are left from the previous call.
    EXPECT_THROW(card.InitObj(show, samples.mid(0, 3), indexes({5, 6, 7, 8, 9, 10, 11})), LvError);
    EXPECT_EQ(card.GetSetupString(), QStringLiteral("0,7,5,6,-1,1,2,3,4"));
}

TEST(StringObj, RowsShowNameValueAndUnitAndStopQuietlyAtTheFirstBadRow)
{
    StringObj card;
    const QList<bool> show{true, true, false, false, false, false, false};
    card.InitObj(show, QStringList(7, QStringLiteral("sample")), indexes({0, 17, -1, -1, -1, -1, -1}));
    test::CardValues v = test::cardValues();
    card.ShowData(v.mun, v.str, v.errors); // no language yet: nothing changes
    EXPECT_EQ(card.row(0).text(), QString());

    card.InitLanguage(test::cardLanguage());
    v.errors[17] = true;
    card.ShowData(v.mun, v.str, v.errors);
    EXPECT_EQ(card.row(0).text(), QStringLiteral("name0 : v0u0"));
    EXPECT_EQ(card.row(1).text(), QStringLiteral("name17 : v17u17"));
    EXPECT_EQ(card.row(2).text(), QString());
    EXPECT_FALSE(card.rowMarked(0));
    EXPECT_TRUE(card.rowMarked(1));
    EXPECT_EQ(card.row(1).palette().color(QPalette::Window), QColor(255, 128, 128));
    EXPECT_EQ(card.GetSetupString(), QStringLiteral("0,7,0,17,-1,-1,-1,-1,-1"));

    v.errors[17] = false;
    card.ShowData(v.mun, v.str, v.errors);
    EXPECT_FALSE(card.rowMarked(1));

    // Index 50 has no unit: that row and the ones after it keep their texts.
    card.InitObj(QList<bool>(7, true), QStringList(7, QStringLiteral("sample")), indexes({3, 50, 4, 5, 6, 7, 8}));
    // Row 1 showed name17 before, so its empty text means InitObj cleared the rows. Row 2 has the
    // valid index 4 and still stays empty, because filling ended at row 1.
    card.ShowData(v.mun, v.str, v.errors);
    EXPECT_EQ(card.row(0).text(), QStringLiteral("name3 : v3u3"));
    EXPECT_EQ(card.row(1).text(), QString());
    EXPECT_EQ(card.row(2).text(), QString());
}

TEST(StringObj, ARowWiderThanTheSampleIsSetSmallerAndShowsWhole)
{
    // Sized by a short sample, as a narrow card is; the names of another language are longer.
    StringObj card;
    card.InitObj(QList<bool>(7, true), QStringList(7, QStringLiteral("Output power : 888.88 kW")),
                 indexes({0, 17, 9, -1, -1, -1, -1}));
    QStringList language = test::cardLanguage();
    language[0] = QStringLiteral("AC");
    language[17] = QStringLiteral("Gesamtenergie");
    language[9] = QStringLiteral("Innentemperatur 1");
    card.InitLanguage(language);
    test::CardValues v = test::cardValues();
    v.str[17] = QStringLiteral("12345.6");
    v.str[9] = QStringLiteral("88888.88");
    card.ShowData(v.mun, v.str, v.errors);

    const double designed = card.row(0).font().pointSizeF();
    EXPECT_EQ(designed, 8); // a short row keeps the designed type
    // Both texts outgrow the sample's width; row 2's is the longer, so it needs the smaller type,
    // with 6 points as the floor.
    for (int i : {1, 2}) {
        const QLabel& row = card.row(i);
        EXPECT_LE(row.fontMetrics().horizontalAdvance(row.text()), row.width()) << i;
        EXPECT_LT(row.font().pointSizeF(), designed) << i;
        EXPECT_GE(row.font().pointSizeF(), 6) << i;
    }
    EXPECT_GT(card.row(1).font().pointSizeF(), card.row(2).font().pointSizeF()); // no smaller than needed

    // A new sizing measures the samples in the designed type again.
    card.InitObj(QList<bool>(7, true), QStringList(7, QStringLiteral("wide")), indexes({0, 17, 9, -1, -1, -1, -1}));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(card.row(i).font().pointSizeF(), designed) << i;
}

TEST(StringObj, BorderCornersTakeTheBackgroundAgain)
{
    StringObj card;
    const int w = card.width();
    const QImage strip = QImage(QStringLiteral(":/cards/rows-strip.png"));
    EXPECT_EQ(card.pixel(1, 0), QColor(strip.pixel(0, 0)));
    EXPECT_EQ(card.pixel(2, 1), QColor(196, 195, 199));
    EXPECT_EQ(card.pixel(1, 166), QColor(strip.pixel(0, 166)));
    EXPECT_EQ(card.pixel(2, 166), QColor(196, 195, 199));
    // The top right corner takes the strip's colour from row 1, not row 0, and the bottom right
    // one shows the border's light colour.
    EXPECT_EQ(card.pixel(w - 2, 0), QColor(strip.pixel(0, 1)));
    EXPECT_EQ(card.pixel(w - 2, 166), QColor(245, 245, 255));
    EXPECT_EQ(card.pixel(1, 80), QColor(176, 175, 199)); // the border between the corners
}
