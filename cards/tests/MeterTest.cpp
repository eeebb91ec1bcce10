#include "cards/gauge/Meter.h"
#include "cards/tests/CardTestData.h"
#include "platform/LvError.h"
#include "shared/gallery/TextFit.h"

#include <gtest/gtest.h>

using namespace lv;

namespace {

// Ticks until the needle rests; the count of ticks taken.
int ticksToRest(Meter& meter, int limit = 100)
{
    int ticks = 0;
    while (meter.isMoving() && ticks < limit) {
        meter.timerTick();
        ++ticks;
    }
    return ticks;
}

QList<Single> valuesWith(int index, Single value)
{
    QList<Single> mun(51, 0);
    mun[index] = value;
    return mun;
}

} // namespace

TEST(Meter, NewCardRestsAtTheStartOfTheScaleAtItsOwnSize)
{
    Meter meter;
    EXPECT_EQ(meter.GetSetupString(), QStringLiteral("1,2,300,0"));
    EXPECT_EQ(meter.shownAngle(), 135.0f);
    EXPECT_EQ(meter.size(), QSize(175, 167));
    EXPECT_EQ(meter.centerX(), 88.0f);
    EXPECT_EQ(meter.centerY(), 82.0f);
    EXPECT_EQ(meter.killPic()->pos(), QPoint(152, 4));
    meter.show();
    meter.resize(400, 300); // the host sets any size: the card takes its own again
    EXPECT_EQ(meter.size(), QSize(175, 167));
}

TEST(Meter, NeedleStepsTowardsANewValueAndStopsOnIt)
{
    Meter meter;
    meter.InitObj(300, 11);
    const QStringList texts = test::cardValues().str;
    meter.ShowData(valuesWith(11, 300), texts, {});
    ASSERT_TRUE(meter.isMoving());
    Single previous = meter.shownAngle();
    for (int tick = 1; tick <= 26; ++tick) {
        meter.timerTick();
        EXPECT_GT(meter.shownAngle(), previous) << tick;
        EXPECT_LT(meter.shownAngle(), 405.0f) << tick;
        EXPECT_TRUE(meter.isMoving()) << tick;
        previous = meter.shownAngle();
    }
    meter.timerTick(); // the 27th: at rest on the value
    EXPECT_EQ(meter.shownAngle(), 405.0f);
    EXPECT_FALSE(meter.isMoving());

    // Twice the full scale swings on past the end; a negative half scale back past the start.
    meter.ShowData(valuesWith(11, 600), texts, {});
    ticksToRest(meter);
    EXPECT_EQ(meter.shownAngle(), 675.0f);
    meter.ShowData(valuesWith(11, -150), texts, {});
    ticksToRest(meter);
    EXPECT_EQ(meter.shownAngle(), 0.0f);
}

TEST(Meter, SameValueTwiceStartsNoNewSwingButWritesTheText)
{
    Meter meter;
    meter.InitObj(270, 11);
    meter.InitLanguage(test::cardLanguage());
    meter.ShowData(valuesWith(11, 1.5f), {}, {});
    EXPECT_EQ(meter.valueLabel().caption(), QStringLiteral("1.5u11"));
    EXPECT_EQ(ticksToRest(meter), 3); // a gap of 1.5 degrees rests on the third tick
    meter.ShowData(valuesWith(11, 1.5f), {}, {});
    EXPECT_FALSE(meter.isMoving());
    EXPECT_EQ(meter.valueLabel().caption(), QStringLiteral("1.5u11"));
}

TEST(Meter, IndexWithoutUnitChangesNothing)
{
    Meter meter;
    meter.InitObj(300, 50);
    try {
        meter.ShowData(valuesWith(50, 7), {}, {});
        ADD_FAILURE() << "no error";
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), SubscriptOutOfRange);
    }
    EXPECT_FALSE(meter.isMoving() && meter.targetAngle() != 135.0f);
    EXPECT_EQ(meter.valueLabel().caption(), QStringLiteral("0"));
}

TEST(Meter, ScaleNumbers)
{
    const struct {
        Single full;
        std::array<long long, 7> numbers;
    } cases[] = {
        {300, {0, 50, 100, 150, 200, 250, 300}},    {400, {0, 67, 133, 200, 267, 333, 400}},
        {1500, {0, 250, 500, 750, 1000, 1250, 1500}}, {30, {0, 5, 10, 15, 20, 25, 30}},
        {15, {0, 2, 5, 8, 10, 12, 15}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Meter::scaleNumbers(c.full), c.numbers) << c.full;
}

TEST(Meter, ShadingIsOredOverTheDial)
{
    Meter meter;
    // The face and the shading alone, each stretched over a surface of the card's size.
    PictureBox face;
    PictureBox shading;
    for (PictureBox* p : {&face, &shading})
        p->resize(meter.size());
    face.paintPicture(QImage(QStringLiteral(":/cards/dial-face.png")), QRectF(0, 0, 175, 167));
    shading.paintPicture(QImage(QStringLiteral(":/cards/dial-shading.png")), QRectF(0, 0, 175, 167));
    // Where the shading is black the dial stays as drawn; inside the disc each pixel is face OR shading.
    for (QPoint p : {QPoint(3, 3), QPoint(170, 160), QPoint(88, 40), QPoint(60, 100), QPoint(120, 60)}) {
        const QRgb expected = face.image().pixel(p) | shading.image().pixel(p);
        EXPECT_EQ(meter.image().pixel(p), expected) << p.x() << "," << p.y();
    }
    EXPECT_EQ(shading.image().pixel(3, 3) & 0xFFFFFF, 0u);
}

// The title keeps its place while it clears the scale's numbers; a longer one moves where it runs into
// none of them, whatever the full-scale value writes at the ends of the scale.
TEST(Meter, TheTitleRunsIntoNoNumberOfTheScale)
{
    const struct {
        const char* title;
        Single full;
        bool keepsItsPlace;
    } cases[] = {
        {"Vout", 1500, true},
        {"Output power", 5, false},
        {"Irraggiamento", 1500, false},
        {"Irraggiamento", 30000, false},
        {"Eingangsleistung 1 (DC)", 300, false},
    };
    for (const auto& c : cases) {
        Meter meter;
        meter.SetFont(QStringLiteral("MS Sans Serif"));
        meter.InitObj(c.full, 20);
        QStringList table = test::cardLanguage();
        table[20] = QString::fromUtf8(c.title);
        meter.InitLanguage(table);
        meter.show();
        const QStringList found = gallery::clippedTexts(meter);
        EXPECT_TRUE(found.isEmpty()) << c.title << " " << c.full << ": " << found.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(meter.titleLabel().pos() == QPoint(72, 130), c.keepsItsPlace) << c.title << " " << c.full;
    }
}
