// The trend viewer's window offscreen: start-up from Config.qcf and the language table, the title and total,
// the period buttons and the flight to the chosen row.
#include "trends/TrendWindow.h"

#include "trends/DatePicker.h"

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "platform/Messages.h"
#include "shared/LanguageTexts.h"
#include "shared/FontSubstitutes.h"
#include "shared/gallery/TextFit.h"
#include "tests/support/DaoFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace lv::trend {
namespace {

// A machine line of Config.qcf with table name, model and display name.
QString machineLine(const QString& table, const QString& model, const QString& name)
{
    return QStringLiteral("%1&1&F&0&0&RS232,0&%2&%3&1&1&0").arg(table, model, name);
}

QByteArray config(const QStringList& machines)
{
    QStringList lines = {QStringLiteral("500"), QStringLiteral("5"), QString::number(machines.size())};
    lines += machines;
    lines += {QStringLiteral("1"), QStringLiteral("1,9600,n,8,1"), QStringLiteral("0"), QStringLiteral("0")};
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

class TrendWindowTest : public test::DaoTest {
protected:
    TrendWindowTest() : clock(DateTime(2010, 3, 17, 12, 0, 0)) { Clock::setInstance(&clock); }
    ~TrendWindowTest() override { Clock::setInstance(nullptr); }

    void SetUp() override
    {
        Messages::clearShown();
        ship(QStringLiteral("LangData.mdb"));
        Database db = open(QStringLiteral("Data1.mdb"));
        for (const char* t : {"Roof", "Barn"})
            test::createDeviceTables(db, QString::fromLatin1(t));
        // A month of 5-minute rows of the roof inverter at noon, growing by day.
        for (int day = 1; day <= 31; ++day)
            for (int minute = 0; minute < 60; minute += 5)
                test::addRow(db, QStringLiteral("RoofSpeedN"), QStringLiteral("2010/3/%1 12:%2:00").arg(day).arg(minute, 2, 10, QLatin1Char('0')),
                             day);
        test::addRow(db, QStringLiteral("RoofSpeedH"), QStringLiteral("2010/3/5 12:00:00"), 40);
        db.Close();
    }

    void writeConfig(const QByteArray& bytes) { folder.write(QStringLiteral("Config.qcf"), bytes); }

    // Runs the animation timer's ticks until it stops (at most `cap`).
    int runAnimation(TrendWindow& w, int cap = 2000)
    {
        int ticks = 0;
        while (w.animationTimer().enabled() && ticks < cap) {
            w.Timer1Tick();
            ++ticks;
        }
        return ticks;
    }

    ManualClock clock;
};

TEST_F(TrendWindowTest, StartsOnTodaysMonthAndFliesToTodaysRow)
{
    writeConfig(config({machineLine(QStringLiteral("Roof"), QStringLiteral("VR1020"), QStringLiteral("Roof inverter")),
                        machineLine(QStringLiteral("Barn"), QStringLiteral("W58A"), QStringLiteral("Barn inverter"))}));
    TrendWindow w;
    w.resize(1000, 640);
    w.show(); // the chart takes the window's size
    ASSERT_TRUE(w.Start(QStringLiteral("7")));
    TrendState& s = w.state();
    EXPECT_TRUE(Messages::shown().empty());
    EXPECT_EQ(s.ViewMode, 3);
    EXPECT_EQ(s.DType, QStringLiteral("D"));
    ASSERT_EQ(s.Bars.size(), 31u);
    EXPECT_FLOAT_EQ(s.Bars[16].Values[12], 17); // twelve rows of 17 in the hour
    EXPECT_EQ(w.Combo1.count(), 3);
    EXPECT_EQ(w.Combo1.itemText(0), QStringLiteral("Anlage gesamt"));
    EXPECT_EQ(w.Combo1.itemText(2), QStringLiteral("Barn inverter"));
    EXPECT_EQ(w.Command2.text().remove(QLatin1Char('\n')), QStringLiteral("2D-Ansicht")); // two lines where it is too wide
    EXPECT_EQ(w.Label4.text(), QStringLiteral("Gesamtenergie:"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Trendanzeige"));
    EXPECT_FALSE(w.Check1[1]->isEnabled()); // all machines: output power alone
    EXPECT_TRUE(w.Check1[0]->isEnabled());

    EXPECT_EQ(s.AnimState, 200);
    const int ticks = runAnimation(w);
    EXPECT_LT(ticks, 2000);
    EXPECT_EQ(s.AnimState, 201);
    EXPECT_FLOAT_EQ(s.ViewYaw, 35.4f);
    EXPECT_FLOAT_EQ(s.ViewPitch, 28.6f);
    EXPECT_EQ(w.scrollBar().ValueLeft, 17 * 50 - 20);
    EXPECT_EQ(s.FrontRow, 16);
    EXPECT_EQ(w.Label2.text(), QStringLiteral("17/03/2010"));
    EXPECT_EQ(w.Label3.text(), QStringLiteral("17.0kWh"));

    // The chart shows the bars: the front row's faces are white.
    const QImage& image = w.chart().image();
    const BarRow& front = s.Bars[16];
    const QPointF face((front.Corner[0][12].ScreenX + front.Corner[6][12].ScreenX) / 2,
                       (front.Corner[0][12].ScreenY + front.Corner[6][12].ScreenY) / 2);
    EXPECT_EQ(QColor(image.pixel(face.toPoint())), QColor(Qt::white));
}

// Once the flight to today's row has ended, the whole front row stands on the chart, whatever the
// window's shape: a wide screen does not cut it off at the bottom.
TEST_F(TrendWindowTest, TheFrontRowStaysOnTheChartOnEveryShape)
{
    writeConfig(config({machineLine(QStringLiteral("Roof"), QStringLiteral("VR1020"), QStringLiteral("Roof"))}));
    for (const QSize size : {QSize(1000, 640), QSize(1200, 760), QSize(1920, 1080), QSize(800, 600)}) {
        TrendWindow w;
        w.resize(size);
        w.show(); // the chart takes the window's size
        ASSERT_TRUE(w.Start(QString()));
        runAnimation(w);
        const TrendState& s = w.state();
        ASSERT_EQ(s.BackWidth, size.width());
        const BarRow& front = s.Bars[size_t(s.FrontRow)];
        for (const auto& corner : front.Corner)
            for (const Point3D& p : corner) {
                EXPECT_LE(p.ScreenY, s.BackHeight) << size.width() << "x" << size.height();
                EXPECT_GE(p.ScreenX, 0) << size.width() << "x" << size.height();
                EXPECT_LE(p.ScreenX, s.BackWidth) << size.width() << "x" << size.height();
            }
    }
}

TEST_F(TrendWindowTest, TitleAndTotalFollowThePeriodKind)
{
    writeConfig(config({machineLine(QStringLiteral("Roof"), QStringLiteral("VR1020"), QStringLiteral("Roof"))}));
    TrendWindow w;
    w.resize(900, 600);
    ASSERT_TRUE(w.Start(QString()));
    runAnimation(w);
    w.scrollBar().MoveToValue(4 * 50 + 10);
    EXPECT_EQ(w.Label2.text(), QStringLiteral("05/03/2010"));
    EXPECT_EQ(w.Label3.text(), QStringLiteral("5.0kWh"));

    w.ChoosePeriod(QStringLiteral("M"));
    EXPECT_EQ(w.Label2.text(), QStringLiteral("03/2010"));
    runAnimation(w);
    EXPECT_EQ(w.state().FrontRow, 2); // flown to March
    EXPECT_EQ(w.Label3.text(), QStringLiteral("40.0kWh"));
    EXPECT_EQ(w.scrollBar().ValueLeft, 130);

    w.ChoosePeriod(QStringLiteral("Y"));
    EXPECT_EQ(w.Label2.text(), QStringLiteral("2010"));
    runAnimation(w);
    EXPECT_EQ(w.state().FrontRow, 0);
    EXPECT_EQ(w.state().Bars[0].RowLabel, QStringLiteral("2010_YEAR"));
}

TEST_F(TrendWindowTest, TheLanguageOfTheCommandLine)
{
    EXPECT_EQ(TrendWindow::languageOf(QStringLiteral("10")), 10);
    EXPECT_EQ(TrendWindow::languageOf(QString()), 0);
    EXPECT_EQ(TrendWindow::languageOf(QStringLiteral("abc")), 0);
    EXPECT_EQ(TrendWindow::languageOf(QStringLiteral("11")), 0);
    EXPECT_EQ(TrendWindow::languageOf(QStringLiteral("-1")), 0);
    EXPECT_EQ(TrendWindow::languageOf(QStringLiteral("99999999")), 0);

    writeConfig(config({machineLine(QStringLiteral("Roof"), QStringLiteral("VR1020"), QStringLiteral("Roof"))}));
    TrendWindow w;
    ASSERT_TRUE(w.Start(QStringLiteral("10")));
    EXPECT_EQ(w.MyFont, japaneseFontName());
    EXPECT_EQ(w.Command1.text(), QStringLiteral("年"));
}

// Every caption of the toolbar and the series list shows whole in every language, in the language's face:
// a caption too wide for its button breaks into two lines or takes a smaller size.
TEST_F(TrendWindowTest, EveryCaptionFitsInEveryLanguage)
{
    for (Integer language = 0; language < kLanguageCount; ++language) {
        installFontSubstitutes(language);
        TrendWindow w;
        w.resize(1000, 640);
        w.SetFont(language == 10 ? japaneseFontName() : latinFontName());
        w.LoadLanguage(language);
        w.show();
        const QStringList found = gallery::clippedTexts(w);
        EXPECT_TRUE(found.isEmpty()) << "language " << language << ": " << found.join(QStringLiteral("; ")).toStdString();
    }
}

TEST_F(TrendWindowTest, ConfigFaultsEndTheStart)
{
    {
        writeConfig(config({}));
        TrendWindow w;
        EXPECT_FALSE(w.Start(QStringLiteral("0")));
        EXPECT_TRUE(Messages::shown().empty()); // a count of 0 ends without a message
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } faults[] = {{"empty", QByteArray()},
                  {"short", QByteArray("500\r\n5\r\n2\r\nRoof&1&F&0&0&RS232,0&VR1020&Roof&1&1&0\r\n")},
                  {"few_fields", QByteArray("500\r\n5\r\n1\r\nRoof&1&F&0\r\n")},
                  {"no_count", QByteArray("500\r\n5")}};
    for (const auto& f : faults) {
        Messages::clearShown();
        writeConfig(f.bytes);
        TrendWindow w;
        EXPECT_FALSE(w.Start(QStringLiteral("0"))) << f.name;
        EXPECT_EQ(Messages::shown().size(), 1u) << f.name;
    }
}

// A Config.qcf saved by a Linux editor, with LF line ends, lists its machines as the suite's own does.
TEST_F(TrendWindowTest, ConfigWithLinuxLineEndsListsItsMachines)
{
    writeConfig(config({machineLine(QStringLiteral("Roof"), QStringLiteral("VR1020"), QStringLiteral("Roof inverter"))})
                    .replace("\r\n", "\n"));
    TrendWindow w;
    ASSERT_TRUE(w.Start(QStringLiteral("0")));
    EXPECT_TRUE(Messages::shown().empty());
    EXPECT_EQ(w.Combo1.count(), 2);
}

TEST_F(TrendWindowTest, AnUnknownModelIsReportedAndStillListed)
{
    writeConfig(config({machineLine(QStringLiteral("Roof"), QStringLiteral("XY-9"), QStringLiteral("One")),
                        machineLine(QStringLiteral("Barn"), QStringLiteral("vr1020"), QStringLiteral("Two"))}));
    TrendWindow w;
    ASSERT_TRUE(w.Start(QStringLiteral("0")));
    ASSERT_EQ(Messages::shown().size(), 2u);
    EXPECT_EQ(Messages::shown()[0].text, QStringLiteral("This model  do not define in curve!"));
    EXPECT_EQ(w.Combo1.count(), 3);
}

TEST_F(TrendWindowTest, AnUnreadableDatabaseIsToldOnceUntilItIsReadAgain)
{
    writeConfig(config({machineLine(QStringLiteral("Roof"), QStringLiteral("VR1020"), QStringLiteral("Roof"))}));
    const QString data = folder.file(QStringLiteral("database/Data1.mdb"));
    const QString kept = data + QStringLiteral(".kept");
    const auto damage = [&] {
        ASSERT_TRUE(QFile::rename(data, kept));
        folder.write(QStringLiteral("database/Data1.mdb"), QByteArray(4096, 'x')); // no database
    };
    damage();
    TrendWindow w;
    const auto tick = [&] { // the reload of the bars every minute
        w.Timer3Tick();
        QCoreApplication::processEvents();
    };
    w.resize(900, 600);
    ASSERT_TRUE(w.Start(QStringLiteral("7")));
    QCoreApplication::processEvents();
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_TRUE(Messages::shown()[0].text.endsWith(QStringLiteral(" konnte nicht gelesen werden."))) << qPrintable(Messages::shown()[0].text);
    EXPECT_TRUE(Messages::shown()[0].text.contains(QStringLiteral("data1.mdb"), Qt::CaseInsensitive));
    tick();
    EXPECT_EQ(Messages::shown().size(), 1u) << "not again at each reload";

    ASSERT_TRUE(QFile::remove(data) && QFile::rename(kept, data));
    tick();
    EXPECT_EQ(Messages::shown().size(), 1u);
    damage();
    tick();
    EXPECT_EQ(Messages::shown().size(), 2u) << "unreadable again after a read";
}

// The centre of the front face of bar `bar` of row `row` as last projected.
QPointF faceOf(const TrendState& s, int row, int bar)
{
    const BarRow& r = s.Bars[size_t(row)];
    return {(r.Corner[0][size_t(bar)].ScreenX + r.Corner[6][size_t(bar)].ScreenX) / 2.0,
            (r.Corner[0][size_t(bar)].ScreenY + r.Corner[6][size_t(bar)].ScreenY) / 2.0};
}

TEST_F(TrendWindowTest, ClicksSelectDoubleClicksOpenTheFinerPeriodAndTheDateButtonPicks)
{
    writeConfig(config({machineLine(QStringLiteral("Roof"), QStringLiteral("VR1020"), QStringLiteral("Roof"))}));
    {
        // Bars of some height in the first months of 2010, so they can be clicked.
        Database db = Database::OpenDatabase(folder.file(QStringLiteral("database/Data1.mdb")));
        for (int month = 1; month <= 3; ++month)
            for (int day = 1; day <= 28; ++day)
                test::addRow(db, QStringLiteral("RoofSpeedH"), QStringLiteral("2010/%1/%2 12:00:00").arg(month).arg(day), 20);
        db.Close();
    }
    TrendWindow w;
    w.resize(1000, 640);
    ASSERT_TRUE(w.Start(QStringLiteral("0")));
    runAnimation(w);
    TrendState& s = w.state();
    w.ChoosePeriod(QStringLiteral("Y"));
    runAnimation(w);
    ASSERT_EQ(s.FrontRow, 0);

    // A press during a flight does nothing; a press beside the bars clears the choice.
    w.PressChart(Qt::LeftButton, faceOf(s, 0, 2));
    EXPECT_EQ(s.SelBar, 2);
    EXPECT_EQ(s.SelMonth, 3);
    w.PressChart(Qt::LeftButton, QPointF(3, 3));
    EXPECT_EQ(s.SelBar, -1);

    // The third bar of 2010, double-clicked: the month view of 2010 flies to March.
    w.PressChart(Qt::LeftButton, faceOf(s, 0, 2));
    w.DoubleClickChart(faceOf(s, 0, 2));
    EXPECT_EQ(s.DType, QStringLiteral("M"));
    EXPECT_TRUE(w.animationTimer().enabled());
    w.PressChart(Qt::LeftButton, faceOf(s, 0, 0));
    EXPECT_EQ(s.SelBar, -1); // no press while the camera flies
    runAnimation(w);
    EXPECT_EQ(s.FrontRow, 2);

    // A drag turns the resting view.
    const Single yaw = s.ViewYaw;
    w.MoveChart(Qt::LeftButton, QPointF(500, 300));
    w.MoveChart(Qt::LeftButton, QPointF(550, 300));
    w.ReleaseChart();
    EXPECT_FLOAT_EQ(s.ViewYaw, yaw - 10);

    // The date picker hands back a day; the bars of its month are read and the camera flies to it.
    w.ChoosePeriod(QStringLiteral("D"));
    runAnimation(w);
    w.runPicker = [](DatePicker& picker) {
        for (int i = 0; i < 49; ++i)
            if (picker.CellDay[size_t(i)] == 9)
                picker.CellClicked(i);
    };
    w.ChooseDate();
    EXPECT_EQ(s.SelDay, 9);
    runAnimation(w);
    EXPECT_EQ(s.FrontRow, 8);
    EXPECT_EQ(w.Label2.text(), QStringLiteral("09/03/2010"));
}

TEST_F(TrendWindowTest, TheTurnTo2DAndBackWithTipsOnTheLines)
{
    writeConfig(config({machineLine(QStringLiteral("Roof"), QStringLiteral("VR1020"), QStringLiteral("Roof"))}));
    {
        Database db = Database::OpenDatabase(folder.file(QStringLiteral("database/Data1.mdb")));
        for (int minute = 0; minute < 60; ++minute)
            test::addRow(db, QStringLiteral("Roof"), QStringLiteral("2010/3/17 12:%1:00").arg(minute, 2, 10, QLatin1Char('0')), 2.5);
        db.Close();
    }
    TrendWindow w;
    w.resize(1000, 640);
    ASSERT_TRUE(w.Start(QStringLiteral("0")));
    runAnimation(w);
    TrendState& s = w.state();
    w.Combo1.setCurrentIndex(1);
    runAnimation(w);
    w.TurnView();
    EXPECT_FALSE(w.Command1.isEnabled());
    EXPECT_EQ(runAnimation(w), 82);
    EXPECT_EQ(s.ViewMode, 2);
    EXPECT_TRUE(w.Command2.isEnabled());
    EXPECT_FALSE(w.Command1.isEnabled());

    // A press in the 2D view selects nothing.
    w.PressChart(Qt::LeftButton, QPointF(500, 300));
    EXPECT_EQ(s.SelBar, -1);

    // Over the red line of output power: the tip names the series, the time and the value.
    const auto& line = s.LinePoints[0];
    int slot = 12 * 720 + 12 * 30; // 12:30:00
    int px = -1, py = -1;
    for (int k = 0; k < 40 && px < 0; ++k, slot += 12) {
        const int x = int(std::lround(line[size_t(slot)].ScreenX)), y = int(std::lround(line[size_t(slot)].ScreenY));
        if (w.chart().pixel(x, y) == s.SeriesColor[0]) {
            px = x;
            py = y;
        }
    }
    ASSERT_GE(px, 0) << "no red pixel on the line";
    w.MoveChart(Qt::NoButton, QPointF(px, py));
    EXPECT_TRUE(w.MsgPic.isVisibleTo(&w));
    EXPECT_TRUE(w.Label1.text().startsWith(QStringLiteral("Output power 12:"))) << w.Label1.text().toStdString();
    EXPECT_TRUE(w.Label1.text().endsWith(QStringLiteral("  2.5"))) << w.Label1.text().toStdString();
    w.MoveChart(Qt::NoButton, QPointF(3, 3));
    EXPECT_FALSE(w.MsgPic.isVisibleTo(&w));

    w.TurnView();
    EXPECT_EQ(runAnimation(w), 81);
    EXPECT_EQ(s.ViewMode, 3);
    EXPECT_EQ(s.AnimState, 104);
    for (QPushButton* b : {&w.Command1, &w.Command2, &w.Command4, &w.Command5, &w.Command6})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(w.Command3.isEnabled());
}

TEST_F(TrendWindowTest, AFlightInASmallWindowEnds)
{
    writeConfig(config({machineLine(QStringLiteral("Roof"), QStringLiteral("VR1020"), QStringLiteral("Roof"))}));
    TrendWindow w;
    w.resize(420, 200);
    ASSERT_TRUE(w.Start(QStringLiteral("0")));
    EXPECT_LT(runAnimation(w), 600);
    EXPECT_EQ(w.state().AnimState, 201);
    EXPECT_EQ(w.state().FrontRow, 16);
}

} // namespace
} // namespace lv::trend
