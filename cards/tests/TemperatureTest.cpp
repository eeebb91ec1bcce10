#include "cards/temperature/TemperatureObj.h"
#include "cards/tests/CardTestData.h"
#include "platform/LvError.h"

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
        // The Celsius readout ends 20 pixels left of the tube with the text it shows now.
        EXPECT_EQ(card.celsius().x() + card.celsius().width(), 27) << c.temp;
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
