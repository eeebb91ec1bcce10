#include "cards/chart/OscillographObj.h"
#include "cards/tests/CardTestData.h"
#include "platform/Messages.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/MouseEvents.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lv;
using lv::test::errorOf;

namespace {

const DateTime kDay(2024, 5, 6);

DateTime at(int h, int m, int s, const DateTime& day = kDay)
{
    return day.addSeconds(h * 3600 + m * 60 + s);
}

QList<Single> values(Single v11, Single v12 = 0)
{
    QList<Single> mun(51, 0);
    mun[11] = v11;
    mun[12] = v12;
    return mun;
}

// The shipped Data1.mdb, without device tables, in a fresh program folder.
struct ShippedFolder {
    ShippedFolder()
    {
        QDir().mkpath(folder.file(QStringLiteral("database")));
        QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/Data1.mdb"), folder.file(QStringLiteral("database/Data1.mdb")));
        QFile::setPermissions(folder.file(QStringLiteral("database/Data1.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    }
    test::TempProgramFolder folder;
};

// A chart of one or two lines (value indexes 11 and 12) whose plot is 300 pixels wide; its table "00001"
// is not in the database, so it starts empty.
struct Chart {
    explicit Chart(const char* kind = "H", DateTime start = at(14, 0, 0), DateTime end = at(15, 0, 0), int lines = 1,
                   Integer distance = 60)
    {
        const QList<Integer> indexes = lines == 1 ? QList<Integer>{11} : QList<Integer>{11, 12};
        card.InitObj(start, end, distance, indexes, {500, 400}, QString::fromLatin1(kind), 364, QStringLiteral("00001"));
    }
    ShippedFolder shipped;
    OscillographObj card;
};

} // namespace

TEST(Oscillograph, NewCardHoldsItsDefaultSetUp)
{
    test::TempProgramFolder folder;
    OscillographObj card; // no Data1.mdb: the new card starts empty
    EXPECT_EQ(card.GetSetupString(), QStringLiteral("2,7,Machine1,500,H,11,500,12,400"));
    EXPECT_EQ(card.slotCount(), 600);
    EXPECT_EQ(card.size(), QSize(500, 167));
    EXPECT_EQ(card.sample(0, 0), OscillographObj::kNoSample);
}

TEST(Oscillograph, WindowsAndSlots)
{
    {
        Chart c("d", at(0, 0, 0), at(23, 59, 0));
        EXPECT_TRUE(c.card.dayMode());
        EXPECT_EQ(c.card.drawingInterval(), 60000);
        EXPECT_EQ(c.card.slotCount(), 1439);
        c.card.ShowData1(values(7), {}, {}, at(12, 30, 59));
        EXPECT_EQ(c.card.sample(0, 750), 7.0f);
        c.card.ShowData1(values(8), {}, {}, at(23, 59, 0)); // exactly at the end: the last slot
        EXPECT_EQ(c.card.sample(0, 1439), 8.0f);
        c.card.ShowData1(values(9), {}, {}, at(23, 59, 1)); // beyond the window: ignored
        c.card.ShowData1(values(-999), {}, {}, at(1, 0, 0));
        EXPECT_EQ(c.card.sample(0, 60), OscillographObj::kNoSample);

        // A sample of another date clears the chart and is dropped; the next one is kept. The whole date
        // counts, not only the day of the month.
        const DateTime nextMonth(2024, 6, 6);
        c.card.ShowData1(values(3), {}, {}, at(0, 0, 1, nextMonth));
        EXPECT_EQ(c.card.sample(0, 750), OscillographObj::kNoSample);
        EXPECT_EQ(c.card.sample(0, 0), OscillographObj::kNoSample);
        EXPECT_EQ(c.card.dataDate(), nextMonth.date());
        c.card.ShowData1(values(4), {}, {}, at(0, 1, 0, nextMonth));
        EXPECT_EQ(c.card.sample(0, 1), 4.0f);
    }
    for (const char* kind : {"X", ""}) {
        Chart c(kind, at(13, 0, 0), at(14, 0, 0));
        EXPECT_FALSE(c.card.dayMode());
        EXPECT_EQ(c.card.drawingInterval(), 5000);
        // A sample after the window moves it to the sample's hour.
        c.card.ShowData1(values(2), {}, {}, at(14, 5, 10));
        EXPECT_EQ(c.card.startSec(), 14 * 3600);
        EXPECT_EQ(c.card.endSec(), 15 * 3600);
        EXPECT_EQ(c.card.sample(0, 5), 2.0f);
        c.card.ShowData1(values(2), {}, {}, at(23, 10, 0));
        EXPECT_EQ(c.card.endSec(), 23 * 3600 + 59 * 60 + 59);
        EXPECT_EQ(c.card.slotCount(), 59);
    }
}

TEST(Oscillograph, RefusesWindowsItCannotHold)
{
    test::TempProgramFolder folder;
    OscillographObj card;
    const auto init = [&](Integer distance, DateTime end, QList<Integer> lines, QList<Single> max) {
        return errorOf([&] { card.InitObj(at(0, 0, 0), end, distance, lines, max, QStringLiteral("D"), 300, "T"); });
    };
    EXPECT_EQ(init(0, at(1, 0, 0), {11}, {5}), InvalidCall);
    EXPECT_EQ(init(-5, at(1, 0, 0), {11}, {5}), InvalidCall);
    EXPECT_EQ(init(1, at(23, 59, 59), {11}, {5}), DatabaseNotFound); // 86,399 one-second slots fit
    EXPECT_EQ(init(60, at(1, 0, 0), {}, {}), InvalidCall);
    EXPECT_EQ(init(60, at(1, 0, 0), {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}), InvalidCall);
    EXPECT_EQ(init(60, at(1, 0, 0), {11, 12}, {5}), SubscriptOutOfRange);
}

TEST(Oscillograph, ScaleSteps)
{
    const struct {
        Single value;
        Single max;
    } cases[] = {{12.7f, 20}, {9.6f, 15}, {347, 400}, {1234.5f, 1500}, {4.4f, 5}, {49.5f, 60}, {150, 200}, {999, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(OscillographObj::raisedMaximum(c.value), c.max) << c.value;

    Chart chart("H", at(14, 0, 0), at(15, 0, 0), 2);
    const int redraws = chart.card.fullRedraws();
    chart.card.ShowData1(values(500, 400), {}, {}, at(14, 1, 0)); // equal to the maxima: unchanged
    EXPECT_EQ(chart.card.fullRedraws(), redraws);
    chart.card.ShowData1(values(1234.5f, 12.7f), {}, {}, at(14, 2, 0));
    EXPECT_EQ(chart.card.lineMax(0), 1500.0f);
    EXPECT_EQ(chart.card.lineMax(1), 400.0f);
    EXPECT_EQ(chart.card.fullRedraws(), redraws + 1);
    EXPECT_EQ(chart.card.GetSetupString(), QStringLiteral("2,7,00001,364,H,11,1500,12,400"));
}

TEST(Oscillograph, TimeAxisLabels)
{
    const struct {
        int width;
        int divisions;
    } widths[] = {{299, 4}, {300, 6}, {399, 6}, {499, 8}, {500, 12}};
    for (const auto& w : widths)
        EXPECT_EQ(OscillographObj::timeDivisions(w.width), w.divisions) << w.width;

    test::TempProgramFolder folder;
    OscillographObj card;
    EXPECT_NE(errorOf([&] { card.InitObj(at(14, 0, 0), at(15, 0, 0), 60, {11}, {5}, "H", 300, "T1"); }), 0);
    EXPECT_EQ(card.timeLabels(), (QStringList{"14:00", "14:10", "14:20", "14:30", "14:40", "14:50", "15:00"}));
    EXPECT_NE(errorOf([&] { card.InitObj(at(0, 0, 0), at(23, 59, 0), 60, {11}, {5}, "D", 500, "T1"); }), 0);
    QStringList day;
    for (int h = 0; h <= 24; h += 2)
        day << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(card.timeLabels(), day);
}

TEST(Oscillograph, ScaleNumbersKeepClearOfTheTimeLabels)
{
    // Two lines: red numbers on the left scale, blue on the right; under the plot only the black time
    // labels are printed.
    Chart chart("H", at(14, 0, 0), at(15, 0, 0), 2);
    chart.card.AllRenew();
    const QImage face = chart.card.image();
    const int timeTop = OscillographObj::kPlotTop + OscillographObj::kPlotHeight + 1;
    int coloured = 0;
    for (int y = timeTop; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            const bool red = c.red() > 150 && c.green() < 110 && c.blue() < 110;
            const bool blue = c.blue() > 150 && c.red() < 110 && c.green() < 110;
            coloured += red || blue;
        }
    EXPECT_EQ(coloured, 0);
    // The lowest numbers are still printed, above the time labels.
    int redAbove = 0;
    for (int y = timeTop - 16; y < timeTop; ++y)
        for (int x = 0; x < OscillographObj::kPlotLeft; ++x)
            redAbove += face.pixelColor(x, y).red() > 150 && face.pixelColor(x, y).green() < 110;
    EXPECT_GT(redAbove, 0);
}

TEST(Oscillograph, GapsOfUpToThreeSlotsAreBridged)
{
    // Plot 300 x 135, 60 slots: slot j at x = 5 j; maximum 500, so 250 lies at y = 67.5.
    const QColor red(255, 0, 0);
    {
        Chart c;
        c.card.ShowData1(values(250), {}, {}, at(14, 3, 0));
        c.card.ShowData1(values(250), {}, {}, at(14, 7, 0));
        c.card.AllRenew();
        EXPECT_EQ(c.card.plot().pixel(25, 68), red);
    }
    {
        Chart c;
        c.card.ShowData1(values(250), {}, {}, at(14, 3, 0));
        c.card.ShowData1(values(250), {}, {}, at(14, 8, 0));
        c.card.AllRenew();
        EXPECT_NE(c.card.plot().pixel(25, 68), red);
        EXPECT_NE(c.card.plot().pixel(30, 68), red);
    }
}

TEST(Oscillograph, TicksAloneDrawTheSamePlotAsAFullRedraw)
{
    {
        Chart ticked("H", at(14, 0, 0), at(15, 0, 0), 2);
        Chart full("H", at(14, 0, 0), at(15, 0, 0), 2);
        // Samples arrive each minute with gaps of two and of five minutes; the drawing timer ticks now and then.
        const int minutes[] = {0, 1, 2, 5, 6, 12, 13, 14, 15, 20, 21, 22, 30, 31, 32, 33, 40, 41, 59, 60};
        int n = 0;
        for (int m : minutes) {
            const DateTime t = at(14, 0, 0).addSeconds(m * 60);
            const QList<Single> v = values(Single(100 + 37 * (n % 9)), Single(50 + 29 * (n % 7)));
            ticked.card.ShowData1(v, {}, {}, t);
            full.card.ShowData1(v, {}, {}, t);
            if (++n % 3 == 0 || m == 60)
                ticked.card.timerTickAt(t);
        }
        full.card.AllRenew();
        EXPECT_EQ(ticked.card.plot().image(), full.card.plot().image());
    }
    {
        // A day in 10-second slots: about 29 slots to a pixel, so most segments begin and end on one pixel.
        Chart ticked("D", at(0, 0, 0), at(23, 59, 59), 2, 10);
        Chart full("D", at(0, 0, 0), at(23, 59, 59), 2, 10);
        int n = 0;
        for (int s = 6 * 3600; s < 9 * 3600; s += 10) {
            if (s % 1800 >= 1700 && s % 1800 < 1750)
                continue; // gaps of four slots, twice an hour
            const DateTime t = at(0, 0, 0).addSeconds(s);
            const QList<Single> v = values(Single(100 + 37 * (n % 9)), Single(50 + (n / 40) % 300));
            ticked.card.ShowData1(v, {}, {}, t);
            full.card.ShowData1(v, {}, {}, t);
            if (++n % 50 == 0)
                ticked.card.timerTickAt(t);
        }
        ticked.card.timerTickAt(at(9, 0, 0));
        full.card.AllRenew();
        EXPECT_EQ(ticked.card.plot().image(), full.card.plot().image());
    }
}

TEST(Oscillograph, ReadoutShowsTheLineUnderThePointer)
{
    Chart c;
    c.card.InitLanguage(test::cardLanguage());
    for (int m = 0; m <= 60; ++m)
        c.card.ShowData1(values(250), {}, {}, at(14, 0, 0).addSeconds(m * 60));
    c.card.AllRenew();
    c.card.show();
    // The red line runs at plot y 67 or 68; the grid line at k = 2 lies at y 54.
    test::mouseMove(c.card, QPointF(OscillographObj::kPlotLeft + 50, OscillographObj::kPlotTop + 66), Qt::NoButton);
    ASSERT_TRUE(c.card.readoutShown());
    EXPECT_EQ(c.card.readoutText(), QStringLiteral("name11 14:10:00 : 250u11"));
    // On the plot's left edge there is no readout; away from every line neither.
    test::mouseMove(c.card, QPointF(OscillographObj::kPlotLeft, OscillographObj::kPlotTop + 67), Qt::NoButton);
    EXPECT_FALSE(c.card.readoutShown());
    test::mouseMove(c.card, QPointF(OscillographObj::kPlotLeft + 50, OscillographObj::kPlotTop + 20), Qt::NoButton);
    EXPECT_FALSE(c.card.readoutShown());
}

TEST(Oscillograph, GripDragChangesTheWidth)
{
    Chart c;
    c.card.show();
    QSignalSpy resizing(&c.card, &OscillographObj::OscillographReSizeIng);
    QSignalSpy resized(&c.card, &OscillographObj::OscillographReSize);
    test::mousePress(c.card, QPointF(362, 80), Qt::RightButton); // the right button starts no drag
    test::mouseRelease(c.card, QPointF(362, 80), Qt::RightButton);
    EXPECT_EQ(resized.size(), 0);

    test::mousePress(c.card, QPointF(362, 80));
    EXPECT_EQ(c.card.ObjState, 2);
    test::mouseMove(c.card, QPointF(200, 80));
    EXPECT_EQ(c.card.width(), 364);
    test::mouseMove(c.card, QPointF(201, 80));
    EXPECT_EQ(c.card.width(), 201);
    EXPECT_EQ(resizing.size(), 1);
    const int redraws = c.card.fullRedraws();
    test::mouseMove(c.card, QPointF(420, 80));
    EXPECT_EQ(c.card.fullRedraws(), redraws); // no redraw while dragging
    test::mouseRelease(c.card, QPointF(420, 80));
    EXPECT_EQ(resized.size(), 1);
    EXPECT_EQ(c.card.ObjState, 0);
    EXPECT_EQ(c.card.plotWidth(), 420 - 64);
    EXPECT_GT(c.card.fullRedraws(), redraws);
    EXPECT_EQ(c.card.GetSetupString(), QStringLiteral("2,5,00001,420,H,11,500"));
}

TEST(Oscillograph, OneMessageBoxAtATime)
{
    Chart c;
    int boxes = 0;
    Messages::setMode(Messages::Mode::Desktop);
    Messages::installDesktop(
        [&](const MessageRecord&) {
            ++boxes;
            c.card.ShowData1(QList<Single>(3, 0), {}, {}, at(14, 1, 0)); // the refresh fails again meanwhile
            return MessageAnswer::Ok;
        },
        [](bool, const QString&, const QString&, const QString&) { return QString(); });
    c.card.ShowData1(QList<Single>(3, 0), {}, {}, at(14, 1, 0));
    Messages::setMode(Messages::Mode::Scripted);
    EXPECT_EQ(boxes, 1);
}

class OscillographHistory : public test::DaoTest {};

TEST_F(OscillographHistory, LoadsTheRowsInsideTheWindowFromTheColumnsThatHoldTheValues)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    test::createDeviceTables(db, QStringLiteral("00001"));
    test::addRow(db, QStringLiteral("00001"), QStringLiteral("2024/5/6 14:00:00"), 11); // at the start: out
    test::addRow(db, QStringLiteral("00001"), QStringLiteral("2024/5/6 14:01:00"), 21);
    test::addRow(db, QStringLiteral("00001"), QStringLiteral("2024/5/6 14:02:30"), 22);
    test::addRow(db, QStringLiteral("00001"), QStringLiteral("2024/5/6 15:00:00"), 31); // at the end: out
    db.Execute(QStringLiteral("DELETE FROM [00001] WHERE [DateAndTime] = #2024/5/6 14:02:30#"));
    {
        // A row whose value column is Null gives that line no sample.
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
        rs.AddNew();
        rs.Fields(0).setValue(QStringLiteral("2024/5/6 14:03:00"));
        rs.Fields(3).setValue(QVariant());
        rs.Fields(1).setValue(5);
        rs.Update();
    }
    db.Close();

    OscillographObj card;
    card.InitObj(at(14, 0, 0), at(15, 0, 0), 60, {11, 0, 17}, {500, 500, 500}, "H", 364, QStringLiteral("00001"));
    EXPECT_EQ(card.sample(0, 0), OscillographObj::kNoSample);
    EXPECT_EQ(card.sample(0, 1), 21.0f);
    EXPECT_EQ(card.sample(0, 2), OscillographObj::kNoSample);
    EXPECT_EQ(card.sample(0, 3), OscillographObj::kNoSample);
    EXPECT_EQ(card.sample(0, 60), OscillographObj::kNoSample);
    EXPECT_EQ(card.sample(1, 3), 5.0f);  // value 0 from its column
    for (Long s = 0; s <= 60; ++s)
        EXPECT_EQ(card.sample(2, s), OscillographObj::kNoSample) << s; // total energy has no logged history

    // A table the file does not hold: no error, an empty chart; a name that is no table name reaches no query.
    card.InitObj(at(14, 0, 0), at(15, 0, 0), 60, {11}, {500}, "H", 364, QStringLiteral("00009"));
    EXPECT_EQ(card.sample(0, 1), OscillographObj::kNoSample);
    card.InitObj(at(14, 0, 0), at(15, 0, 0), 60, {11}, {500}, "H", 364, QStringLiteral("00001] Where 1=1 --"));
    EXPECT_EQ(card.sample(0, 1), OscillographObj::kNoSample);
}
