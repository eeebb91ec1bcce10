#include "cards/temperature/TemperatureObj.h"
#include "cards/tests/CardTestData.h"
#include "platform/LvError.h"
#include "shared/gallery/TextFit.h"

#include <gtest/gtest.h>

using namespace lv;

namespace {

QList<Single> valuesWith(int index, Single value)
{
    QList<Single> mun(51, 0);
    mun[index] = value;
    return mun;
}

} // namespace

TEST(TemperatureObj, NewCardDrawsZeroDegrees)
{
    TemperatureObj card;
    EXPECT_EQ(card.GetSetupString(), QStringLiteral("5,1,0"));
    EXPECT_EQ(card.size(), QSize(120, 167));
    EXPECT_EQ(card.celsius().caption(), QStringLiteral("0 C"));
    EXPECT_EQ(card.fahrenheit().caption(), QStringLiteral("32 F"));
    EXPECT_EQ(card.killPic()->pos(), QPoint(120 - 15 - 8, 4));
}

TEST(TemperatureObj, ColumnHeightsAndReadouts)
{
    const struct {
        Single temp;
        double height;
        const char* celsius;
        const char* fahrenheit;
    } cases[] = {
        {25, 65 * 134 / 140.0, "25 C", "77 F"},  {-50, 134 / 140.0, "-50 C", "-58 F"}, {-39, 134 / 140.0, "-39 C", "-38.2 F"},
        {120, 134, "120 C", "248 F"},           {100, 134, "100 C", "212 F"},          {-40, 134 / 140.0, "-40 C", "-40 F"},
    };
    for (const auto& c : cases) {
        TemperatureObj card;
        card.InitObj(22);
        card.ShowData(valuesWith(22, c.temp), {}, {});
        EXPECT_DOUBLE_EQ(TemperatureObj::columnHeight(c.temp), c.height) << c.temp;
        EXPECT_EQ(card.celsius().caption(), QString::fromLatin1(c.celsius));
        EXPECT_EQ(card.fahrenheit().caption(), QString::fromLatin1(c.fahrenheit));
        // The column's colour stands below its top in the tube's middle, the glass above it.
        const int x = 47 + 4 + 7;
        const int top = int(std::lround(card.columnTopY()));
        const QColor below = card.pixel(x, top);
        if (c.temp < 100) {
            EXPECT_NE(below, card.pixel(x, top - 3)) << c.temp;
        }
        EXPECT_GT(below.saturation(), 100) << c.temp;
    }
    EXPECT_DOUBLE_EQ(TemperatureObj::columnHeight(std::numeric_limits<Single>::quiet_NaN()), 134 / 140.0);
}

TEST(TemperatureObj, DrawsOnlyWhenTheValueChanges)
{
    TemperatureObj card;
    card.InitObj(22);
    const int before = card.drawCount();
    card.ShowData(valuesWith(22, 0), {}, {}); // 0 right after creation draws nothing new
    card.ShowData(valuesWith(22, 31.5), {}, {});
    card.ShowData(valuesWith(22, 31.5), {}, {});
    EXPECT_EQ(card.drawCount(), before + 1);

    card.InitObj(27);
    card.InitLanguage(test::cardLanguage());
    EXPECT_EQ(card.title().caption(), QStringLiteral("name27"));
    EXPECT_EQ(card.drawCount(), before + 1);
    EXPECT_EQ(card.GetSetupString(), QStringLiteral("5,1,27"));

    card.InitObj(60);
    EXPECT_THROW(card.ShowData(valuesWith(22, 40), {}, {}), LvError);
    EXPECT_EQ(card.celsius().caption(), QStringLiteral("31.5 C"));
}

// Each readout shows its whole value inside the card's border: where its text fits, it stands at its place
// (the Celsius one ending 20 pixels left of the tube, the Fahrenheit one 45 pixels right of the tube's left
// edge); a longer one moves in just as far as it must, and the scale numbers it would run into give way.
TEST(TemperatureObj, ReadoutsShowTheirWholeValueInsideTheCard)
{
    const struct {
        Single temp;
        const char* celsius;
        const char* fahrenheit;
        bool celsiusInPlace, fahrenheitInPlace;
    } cases[] = {
        {25, "25 C", "77 F", true, true},
        {-4.5, "-4.5 C", "23.9 F", true, true},
        {38.165f, "38.165 C", "100.697 F", false, false},
        {-38.165f, "-38.165 C", "-36.697 F", false, false},
        {99.99f, "99.99 C", "211.982 F", false, false},
    };
    constexpr int kInside = 4; // clear of the etched border
    for (const auto& c : cases) {
        TemperatureObj card;
        card.InitObj(22);
        card.InitLanguage(test::cardLanguage());
        card.ShowData(valuesWith(22, c.temp), {}, {});
        card.show();
        const AutoSizeLabel& C = card.celsius();
        const AutoSizeLabel& F = card.fahrenheit();
        EXPECT_EQ(C.caption(), QString::fromLatin1(c.celsius));
        EXPECT_EQ(F.caption(), QString::fromLatin1(c.fahrenheit));
        EXPECT_GE(C.x(), kInside) << c.celsius;
        EXPECT_LE(F.x() + F.width(), TemperatureObj::kWidth - kInside) << c.fahrenheit;
        EXPECT_EQ(C.x() + C.width() == 27, c.celsiusInPlace) << c.celsius;
        EXPECT_EQ(F.x() == 92, c.fahrenheitInPlace) << c.fahrenheit;
        const QStringList found = gallery::clippedTexts(card);
        EXPECT_TRUE(found.isEmpty()) << c.temp << ": " << found.join(QStringLiteral("; ")).toStdString();
    }
}

// Both scales print their numbers whole beside the tube picture (48 to 73): the Celsius ones at their place
// left of it, the Fahrenheit ones, "-40" with its minus, right of it. A number the pointer lines would run
// across gives way.
TEST(TemperatureObj, ScaleNumbersStandWholeBesideTheTube)
{
    TemperatureObj card;
    card.ShowData(valuesWith(0, -30), {}, {}); // -22 F: the pointer lines run between the numbers
    card.show();
    QStringList celsius, fahrenheit;
    for (const PictureBox::PrintedText& printed : card.printedTexts()) {
        if (printed.ink.right() < 48)
            celsius << printed.text.trimmed();
        else if (printed.ink.left() >= 74)
            fahrenheit << printed.text.trimmed();
        else
            ADD_FAILURE() << qPrintable(printed.text) << " lies on the tube";
    }
    EXPECT_EQ(celsius, QStringList({"-40", "-20", "0", "20", "40", "60", "80"}));
    EXPECT_EQ(fahrenheit, QStringList({"-40", "0", "40", "80", "120", "160", "200"}));

    card.ShowData(valuesWith(0, 30), {}, {}); // 86 F: the Fahrenheit line runs across "80"
    QStringList shown;
    for (const PictureBox::PrintedText& printed : card.printedTexts())
        shown << printed.text.trimmed();
    EXPECT_EQ(shown, QStringList({"-40", "-20", "0", "20", "40", "60", "80", "-40", "0", "40", "120", "160", "200"}));
}
