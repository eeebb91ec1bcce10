// Bad replies from outside: Lumivolta polls a plantsim plant whose devices are told, through its control
// file, to garble their replies, to send ASCII noise replies, or to answer as another device on a shared
// line. While they do, their last good values stay on show but no raw row is logged from them, and the
// program's log says once when the run of bad replies starts and once when it ends (a reply naming another
// device's address is nobody's, and is set aside). A device that answers
// late is waited for and logs again. Healthy devices log a row in every save slot, also when the plant's
// poll cycle is longer than the save period.
#include "shared/ConfigFile.h"
#include "tests/e2e/Data1Rows.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/TempProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using lv::test::Program;
using lv::test::queryNumber;
using lv::test::rowsBetween;
using lv::test::slotsBetween;

class BadReplies : public ::testing::Test {
protected:
    // Inverters 1 (5 kW) and 3 (15 kW) share serial line 1, ASCII inverter 7 is alone on line 2; the sun
    // stands at noon, so every device serves constant values.
    void SetUp() override
    {
        ASSERT_FALSE(lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH)).isEmpty());
        control(QString());

        sim = std::make_unique<Program>(
            QStringLiteral(PLANTSIM_PATH),
            QStringList{"--folder", home.path(), "--start", "2024-06-21 12:00", "--speed", "0", "--control",
                        home.file(QStringLiteral("control.txt")), "serial", "1", "inverter", "1", "kw=5", "inverter", "3", "kw=15",
                        "serial", "2", "ascii", "7"},
            home.path());
        ASSERT_TRUE(sim->waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim->report());

        lv::ConfigFile config;
        config.Interval = 40;
        config.TimeSpend = 1;
        config.Devices = {
            {.TableName = "00000", .Number = 1, .Links = "0,RS232", .Model = "VR1020", .HumanName = "East", .UPSNum = -1},
            {.TableName = "00001", .Number = 3, .Links = "0,RS232", .Model = "VR1020", .HumanName = "West", .UPSNum = -1},
            {.TableName = "00002", .Number = 7, .Links = "1,RS232", .Model = "W58A", .HumanName = "Garage", .UPSNum = -1}};
        config.SerialLinks = {{1, "9600,n,8,1"}, {2, "9600,n,8,1"}};
        home.write(QStringLiteral("Config.qcf"), lv::configText(config).toUtf8());
        lumivolta = std::make_unique<Program>(QStringLiteral(LUMIVOLTA_PATH), QStringList{}, home.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows("00000") > 0 && rows("00001") > 0 && rows("00002") > 0; }, 30000))
            << qPrintable(lumivolta->readAll());
    }

    int number(const QString& sql) { return queryNumber(home.file(QStringLiteral("database/Data1.mdb")), sql); }
    int rows(const char* table) { return number(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))); }
    // A new control text; a comment of its own length keeps each change visible to the simulator.
    void control(const QString& text)
    {
        home.write(QStringLiteral("control.txt"), (text + QStringLiteral("# %1\n").arg(++changes_)).toUtf8());
    }
    bool logSays(const QString& text, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return lumivolta->readAll().contains(text); }, timeoutMs);
    }
    int linesSaying(const QString& text) { return int(lumivolta->readAll().count(text)); }
    // Where the program's output stands now: a mark to count the lines logged after it.
    qsizetype mark() { return lumivolta->readAll().size(); }
    int linesSince(qsizetype from, const QString& text) { return int(lumivolta->readAll().mid(from).count(text)); }
    bool logSaysSince(qsizetype from, const QString& text, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return lumivolta->readAll().indexOf(text, from) >= 0; }, timeoutMs);
    }
    static QString runStarts(const char* table) { return QStringLiteral("Device %1 link 0: bad replies from").arg(QLatin1String(table)); }
    static QString runEnds(const char* table) { return QStringLiteral("Device %1 link 0: good replies again after").arg(QLatin1String(table)); }
    // Runs of bad replies begun since `from` for a reason other than a reply read after its wait: a loaded
    // machine may read a reply late now and then, which says nothing of what the reply holds.
    int runsForTheirBytesSince(qsizetype from, const char* table)
    {
        const QRegularExpression started(QRegularExpression::escape(runStarts(table))
                                         + QStringLiteral(" \\S+ \\S+ \\((?!reply after its read\\))"));
        int runs = 0;
        for (auto match = started.globalMatch(lumivolta->readAll().mid(from)); match.hasNext(); match.next())
            ++runs;
        return runs;
    }
    // A loaded machine may miss the short poll interval now and then: a reply read late is a bad reply
    // and makes a short run of its own. Before a behaviour is switched on, every such run has ended, so
    // the runs the test counts are those of the behaviour.
    bool noRunOpen()
    {
        return QTest::qWaitFor([&] {
            for (const char* table : {"00000", "00001", "00002"})
                if (linesSaying(runStarts(table)) != linesSaying(runEnds(table)))
                    return false;
            return true;
        }, 15000);
    }

    // Waits `ms` while the plant runs; with nothing refreshed, no row may come meanwhile.
    static void run(int ms) { QTest::qWait(ms); }

    lv::test::TempProgramFolder home;
    std::unique_ptr<Program> sim;
    std::unique_ptr<Program> lumivolta;

private:
    int changes_ = 0;
};

TEST_F(BadReplies, GarbledNoisyAndForeignRepliesLogNoRowsAndTheirRunsAreLoggedOnce)
{
    ASSERT_TRUE(noRunOpen()) << qPrintable(lumivolta->output);
    // Inverter 1 garbles, inverter 3 answers with address 1 (good CRC), ASCII inverter 7 sends noise replies.
    // A reply naming address 1 while no request to address 1 is owed is nobody's: it is set aside (logged
    // once for the line), and inverter 3, left without replies, drops its link.
    const qsizetype switched = mark();
    control(QStringLiteral("1 garble\n3 answer-as=1\n7 noise\n"));
    const QString stray = QStringLiteral("RS232 line 0: a reply from address 1, which no request on the line asked, was set aside");
    const QString noise = QStringLiteral("Device 00002 link 0: noise reply");
    EXPECT_TRUE(logSaysSince(switched, runStarts("00000")) && logSaysSince(switched, stray) && logSaysSince(switched, noise))
        << qPrintable(lumivolta->output);
    EXPECT_TRUE(logSaysSince(switched, QStringLiteral("Device 00000 link 0: noise, 6 bad replies in a row")))
        << qPrintable(lumivolta->output);
    // Each run is on and logged: from here on no run of these devices ends, and none is logged again.
    const qsizetype on = mark();
    run(3000); // a row whose values were all refreshed before the run started may still come, and inverter 3 drops its link
    const int before[] = {rows("00000"), rows("00001"), rows("00002")};
    run(3000); // three save periods
    EXPECT_EQ(rows("00000"), before[0]) << "garbled replies";
    EXPECT_EQ(rows("00001"), before[1]) << "another inverter's replies";
    EXPECT_EQ(rows("00002"), before[2]) << "noise replies";
    for (const char* table : {"00000", "00001", "00002"}) {
        EXPECT_EQ(linesSince(on, runStarts(table)), 0) << table << qPrintable(lumivolta->output);
        EXPECT_EQ(linesSince(on, runEnds(table)), 0) << table << qPrintable(lumivolta->output);
    }
    EXPECT_EQ(linesSince(switched, runStarts("00001")), 0) << "another device's reply is no bad reply of inverter 3";
    EXPECT_EQ(linesSince(switched, stray), 1);
    EXPECT_EQ(linesSince(switched, noise), 1);

    // Good replies again: each run's end is logged once and the rows come back.
    const qsizetype cleared = mark();
    control(QString());
    for (const char* table : {"00000", "00002"})
        EXPECT_TRUE(logSaysSince(cleared, runEnds(table))) << table << qPrintable(lumivolta->output);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows("00000") > before[0] && rows("00001") > before[1] && rows("00002") > before[2]; },
                                10000));
    // One end for the behaviour's run; any more only for runs begun (and logged) since.
    for (const char* table : {"00000", "00001", "00002"})
        EXPECT_LE(linesSince(cleared, runEnds(table)), (table == std::string("00001") ? 0 : 1) + linesSince(cleared, runStarts(table)))
            << table << qPrintable(lumivolta->output);
    EXPECT_EQ(lumivolta->process.state(), QProcess::Running);
}

// An ASCII reply is judged by its check byte alone: the header bytes after the reply code are not read,
// whatever number they carry.
TEST_F(BadReplies, AnAsciiReplyCarryingAnotherNumberIsLogged)
{
    ASSERT_TRUE(noRunOpen()) << qPrintable(lumivolta->output);
    const qsizetype switched = mark();
    control(QStringLiteral("7 answer-as=8\n"));
    run(1500);
    const int before = rows("00002");
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows("00002") >= before + 3; }, 10000));
    EXPECT_EQ(runsForTheirBytesSince(switched, "00002"), 0) << qPrintable(lumivolta->output);
}

// Replies later than the poll interval, on a line that inverter 3 shares: the first late reply is counted
// against inverter 1 (one run of bad replies, logged once, with a line that says how late it answers), which
// is waited for from then on, so its run ends while it stays slow. None of its answers becomes inverter 3's row.
TEST_F(BadReplies, ALateInverterIsWaitedForAndNeverAnotherInvertersRow)
{
    const QString power = QStringLiteral("SELECT COUNT(DISTINCT Output_power) FROM \"00001\"");
    ASSERT_EQ(number(power), 1);
    ASSERT_TRUE(noRunOpen()) << qPrintable(lumivolta->output);
    const qsizetype switched = mark();
    control(QStringLiteral("1 slow=100\n"));
    const QString waited = QStringLiteral("Device 00000 link 0 (RS232 line 0): a reply came late");
    ASSERT_TRUE(logSaysSince(switched, waited)) << qPrintable(lumivolta->output);
    EXPECT_TRUE(logSaysSince(switched, runEnds("00000"))) << qPrintable(lumivolta->output);
    const int before = rows("00000");
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows("00000") >= before + 3; }, 10000)) << "the slow inverter logs";
    EXPECT_EQ(linesSince(switched, waited), 1) << qPrintable(lumivolta->output);
    EXPECT_EQ(linesSince(switched, runStarts("00000")), 1) << qPrintable(lumivolta->output);
    EXPECT_EQ(runsForTheirBytesSince(switched, "00001"), 0) << qPrintable(lumivolta->output);
    EXPECT_EQ(number(power), 1) << "inverter 3's rows carry its own power only";
}

// A plant of four devices polled at 500 ms a tick takes about 13 s a cycle, longer than the save period
// of 5 s: every healthy device still logs a row in (nearly) every save slot of a minute. One of them
// garbles its replies for 20 s of that minute: from its first garbled reply until good replies come back
// it logs no row, and then it logs again. The ASCII inverter answers with the request's header form.
TEST(LogEverySaveSlot, FourDevicesWithAPollCycleLongerThanTheSavePeriod)
{
    lv::test::TempProgramFolder home;
    const QString database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    const QString control = home.file(QStringLiteral("control.txt"));
    home.write(QStringLiteral("control.txt"), "# healthy\n");

    Program sim(QStringLiteral(PLANTSIM_PATH),
                QStringList{"--folder", home.path(), "--start", "2024-06-21 12:00", "--speed", "0", "--control", control,
                            "serial", "1", "inverter", "1", "sensor", "2", "inverter", "3",
                            "serial", "2", "hybrid", "4", "ups=33",
                            "serial", "3", "ascii", "7", "header=request"},
                home.path());
    ASSERT_TRUE(sim.waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim.report());

    lv::ConfigFile config;
    config.Interval = 500;
    config.TimeSpend = 5;
    config.Devices = {
        {.TableName = "00000", .Number = 1, .HaveSensor = "T", .TemperatureNum = 2, .IlluminationNum = 2,
         .Links = "0,RS232,0,RS232", .Model = "VR1020", .HumanName = "East", .UPSNum = -1},
        {.TableName = "00001", .Number = 3, .Links = "0,RS232", .Model = "VR1020", .HumanName = "West", .UPSNum = -1},
        {.TableName = "00002", .Number = 4, .Links = "1,RS232", .Model = "Hybrid", .HumanName = "Hybrid", .UPSNum = 33},
        {.TableName = "00003", .Number = 7, .Links = "2,RS232", .Model = "W58A", .HumanName = "Garage", .UPSNum = -1}};
    config.SerialLinks = {{1, "9600,n,8,1"}, {2, "9600,n,8,1"}, {3, "9600,n,8,1"}};
    home.write(QStringLiteral("Config.qcf"), lv::configText(config).toUtf8());
    Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), QStringList{}, home.path());
    const auto rows = [&](const char* table) {
        return queryNumber(database, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows("00000") > 0 && rows("00001") > 0 && rows("00002") > 0 && rows("00003") > 0; },
                                60000))
        << qPrintable(lumivolta.readAll());

    const QDateTime from = QDateTime::currentDateTime().addSecs(1);
    QTest::qWait(20000);
    const qsizetype switched = lumivolta.readAll().size();
    home.write(QStringLiteral("control.txt"), "3 garble\n");
    QTest::qWait(20000);
    home.write(QStringLiteral("control.txt"), "# healthy again\n");
    const QDateTime garbledUntil = QDateTime::currentDateTime();
    QTest::qWait(20000);
    const QDateTime to = QDateTime::currentDateTime().addSecs(-1);

    const int saveSlots = slotsBetween(from, to, 5);
    for (const char* table : {"00000", "00002", "00003"}) {
        const int logged = rowsBetween(database, table, from, to);
        std::printf("%s: rows in %d of %d save slots\n", table, logged, saveSlots);
        EXPECT_GE(logged * 10, saveSlots * 9) << table << ": " << logged << " rows in " << saveSlots << " slots";
        EXPECT_LE(logged, saveSlots) << table;
    }

    // The garbled inverter: no row from its first bad reply to the end of the garbled time.
    const QRegularExpression started(QStringLiteral("Device 00001 link 0: bad replies from (\\S+ \\S+)"));
    const QRegularExpressionMatch runStart = started.match(lumivolta.readAll(), switched);
    ASSERT_TRUE(runStart.hasMatch()) << qPrintable(lumivolta.output);
    const QDateTime firstBad = QDateTime::fromString(runStart.captured(1), QStringLiteral("yyyy/M/d HH:mm:ss"));
    ASSERT_TRUE(firstBad.isValid()) << qPrintable(runStart.captured(1));
    EXPECT_LT(firstBad, garbledUntil);
    EXPECT_EQ(rowsBetween(database, "00001", firstBad.addSecs(1), garbledUntil), 0);
    std::printf("00001: rows in %d of %d save slots, garbled from %s to %s\n", rowsBetween(database, "00001", from, to), saveSlots,
                qPrintable(firstBad.toString(Qt::ISODate)), qPrintable(garbledUntil.toString(Qt::ISODate)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowsBetween(database, "00001", garbledUntil, QDateTime::currentDateTime()) > 0; },
                                30000))
        << qPrintable(lumivolta.readAll());
    EXPECT_TRUE(lumivolta.readAll().contains(QStringLiteral("Device 00001 link 0: good replies again after")));
}

} // namespace
