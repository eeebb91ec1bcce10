// The logging timer: when raw rows, 5-minute and hourly passes come over a whole day from the start-up
// time across midnight, the save periods of the edge cases, a clock set back, and the tick's calls on
// real devices with their rows in Data1.mdb.
#include "service/LoggingTimer.h"

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/DeviceTestSupport.h"
#include "tests/support/OtherProgramsLock.h"
#include "tests/support/WarningCatcher.h"
#include "device/Machine.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lv;

namespace {

std::vector<Machine*> noDevices()
{
    return {};
}

struct Recorded {
    std::vector<DateTime> raw;
    std::vector<std::pair<DateTime, DateTime>> fiveMinute; // (when, handed over)
    std::vector<std::pair<DateTime, DateTime>> hour;
};

// Runs the timing of one tick per second from `start` (exclusive) for `seconds` seconds.
Recorded runSeconds(LoggingTimer& timer, const DateTime& start, int64_t seconds)
{
    Recorded r;
    for (int64_t s = 1; s <= seconds; ++s) {
        const DateTime t = start.addSeconds(s);
        const LoggingTimer::Passes p = timer.takeDuePasses(t);
        if (p.raw)
            r.raw.push_back(*p.raw);
        if (p.fiveMinute)
            r.fiveMinute.emplace_back(t, *p.fiveMinute);
        if (p.hour)
            r.hour.emplace_back(t, *p.hour);
    }
    return r;
}

std::vector<int> secondsOfMinute(const std::vector<DateTime>& raw, const DateTime& minuteStart)
{
    std::vector<int> seconds;
    for (const DateTime& t : raw)
        if (DateTime::minuteBoundaries(minuteStart, t) == 0 && t >= minuteStart)
            seconds.push_back(t.second());
    return seconds;
}

} // namespace

TEST(LoggingTimerTiming, AveragePassesOverADayFromStartUpAcrossMidnight)
{
    const DateTime startUp(2024, 3, 5, 10, 2, 30);
    LoggingTimer timer(noDevices);
    timer.setPassTimes(startUp);
    const Recorded r = runSeconds(timer, startUp, 24 * 3600);

    // The first 5-minute pass comes at the fifth minute boundary after start-up and hands over the
    // start-up time; every later one hands over the time of the one before.
    ASSERT_EQ(r.fiveMinute.size(), 288u);
    EXPECT_EQ(r.fiveMinute[0], std::make_pair(DateTime(2024, 3, 5, 10, 7, 0), startUp));
    EXPECT_EQ(r.fiveMinute[1], std::make_pair(DateTime(2024, 3, 5, 10, 12, 0), DateTime(2024, 3, 5, 10, 7, 0)));
    for (size_t i = 1; i < r.fiveMinute.size(); ++i)
        ASSERT_EQ(r.fiveMinute[i].second, r.fiveMinute[i - 1].first) << i;
    const auto afterMidnight = std::find_if(r.fiveMinute.begin(), r.fiveMinute.end(),
                                            [](const auto& p) { return p.first.day() == 6; });
    ASSERT_NE(afterMidnight, r.fiveMinute.end());
    EXPECT_EQ(*afterMidnight, std::make_pair(DateTime(2024, 3, 6, 0, 2, 0), DateTime(2024, 3, 5, 23, 57, 0)));

    // The first hourly pass comes at the first full hour with the start-up time.
    ASSERT_EQ(r.hour.size(), 24u);
    EXPECT_EQ(r.hour[0], std::make_pair(DateTime(2024, 3, 5, 11, 0, 0), startUp));
    EXPECT_EQ(r.hour[1], std::make_pair(DateTime(2024, 3, 5, 12, 0, 0), DateTime(2024, 3, 5, 11, 0, 0)));
    EXPECT_EQ(r.hour[13], std::make_pair(DateTime(2024, 3, 6, 0, 0, 0), DateTime(2024, 3, 5, 23, 0, 0)));

    EXPECT_EQ(timer.Last5MinTime(), DateTime(2024, 3, 6, 10, 2, 0));
    EXPECT_EQ(timer.LastHourTime(), DateTime(2024, 3, 6, 10, 0, 0));
}

struct SavePeriodCase {
    const char* name;
    Integer timeSpend;
    Integer keptTimeSpend;
    std::vector<int> seconds; // the seconds of a minute that log a raw row
};

void PrintTo(const SavePeriodCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoggingTimerSavePeriod : public ::testing::TestWithParam<SavePeriodCase> {};

TEST_P(LoggingTimerSavePeriod, RawRowsAtTheMultiplesOfTheSavePeriod)
{
    const DateTime minute(2024, 3, 5, 23, 59, 0);
    LoggingTimer timer(noDevices);
    timer.setPassTimes(minute);
    timer.setTimeSpend(GetParam().timeSpend);
    const Recorded r = runSeconds(timer, minute.addSeconds(-1), 120);
    EXPECT_EQ(timer.TimeSpend(), GetParam().keptTimeSpend);
    EXPECT_EQ(secondsOfMinute(r.raw, minute), GetParam().seconds);
    EXPECT_EQ(secondsOfMinute(r.raw, minute.addMinutes(1)), GetParam().seconds) << "the next minute, a new day";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoggingTimerSavePeriod,
    ::testing::Values(SavePeriodCase{"zero_taken_as_5", 0, 5, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}},
                      SavePeriodCase{"seven_with_a_short_gap_across_the_minute", 7, 7, {0, 7, 14, 21, 28, 35, 42, 49, 56}},
                      SavePeriodCase{"sixty_once_a_minute", 60, 60, {0}},
                      SavePeriodCase{"ninety_once_a_minute", 90, 90, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Ticks of a busy machine come late or close together: each save slot still has its raw pass, once, at its
// first tick, with the slot's own time.
TEST(LoggingTimerTiming, LateAndCloseTicksMakeOneRawPassASlotWithTheSlotsTime)
{
    const DateTime minute(2024, 3, 5, 12, 0, 0);
    LoggingTimer timer(noDevices);
    timer.setPassTimes(minute);
    timer.setTimeSpend(5);
    std::vector<DateTime> raw;
    // Ticks at 2, 4, 6 (5 came late), 7, 10, 10 (twice in one second), 11, 17 (15 came late), 20.
    for (int second : {2, 4, 6, 7, 10, 10, 11, 17, 20})
        if (const auto slot = timer.takeDuePasses(minute.addSeconds(second)).raw)
            raw.push_back(*slot);
    EXPECT_EQ(secondsOfMinute(raw, minute), (std::vector<int>{5, 10, 15, 20}));
}

TEST(LoggingTimerTiming, ClockSetBackMakesAPassWithThePreviousTime)
{
    const DateTime startUp(2024, 3, 5, 10, 2, 30);
    LoggingTimer timer(noDevices);
    timer.setPassTimes(startUp);
    const DateTime back = startUp.addMinutes(-10);
    const LoggingTimer::Passes p = timer.takeDuePasses(back);
    ASSERT_TRUE(p.fiveMinute);
    EXPECT_EQ(*p.fiveMinute, startUp);
    ASSERT_TRUE(p.hour) << "09:52 lies one hour boundary before 10:02";
    EXPECT_EQ(timer.Last5MinTime(), back);
    EXPECT_FALSE(timer.takeDuePasses(back.addSeconds(1)).fiveMinute);
}

namespace {

// Three elements: one never set up (its link 0 fails), a connected inverter and one whose link is down,
// all on a copy of the shipped Data1.mdb.
class LoggingTimerTick : public test::DaoTest {
protected:
    LoggingTimerTick()
    {
        ship(QStringLiteral("Data1.mdb"));
        Clock::setInstance(&clock);
        connected.Init(QStringLiteral("00001"), 1, QStringLiteral("F"), 2, 3, QStringLiteral("0,RS232"), QStringLiteral("W58A"));
        down.Init(QStringLiteral("00002"), 2, QStringLiteral("F"), 2, 3, QStringLiteral("0,RS232"), QStringLiteral("W58A"));
        refresh();
        timer.setTimeSpend(60);
        timer.setPassTimes(startUp);
    }

    // A good reply of the connected device: fresh values for its next row.
    void refresh()
    {
        connected.PotocalToData(test::asciiReply(test::asciiFields(QStringLiteral("00"), {{14, QStringLiteral("72000")}})), 0, 0, -1);
    }
    ~LoggingTimerTick() override { Clock::setInstance(nullptr); }

    void tickAt(const DateTime& t)
    {
        clock.set(t);
        timer.tick();
    }

    // The timestamps of a table's rows, in the order they were written.
    QStringList stamps(const QString& table)
    {
        Database db = Database::OpenDatabase(folder.file(QStringLiteral("database/Data1.mdb")));
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table);
        QStringList out;
        while (!rs.Eof()) {
            out << rs.Fields(0).Text();
            rs.MoveNext();
        }
        return out;
    }

    const DateTime startUp{2024, 3, 5, 10, 2, 30};
    ManualClock clock{startUp};
    Machine neverSetUp, connected, down;
    LoggingTimer timer{[this] { return std::vector<Machine*>{&neverSetUp, &connected, &down}; }};
};

} // namespace

TEST_F(LoggingTimerTick, ConnectedDevicesLogPastADeviceThatFails)
{
    tickAt(DateTime(2024, 3, 5, 10, 2, 59)); // not a multiple of the save period
    tickAt(DateTime(2024, 3, 5, 10, 3, 0));
    refresh();
    tickAt(DateTime(2024, 3, 5, 10, 7, 0)); // the fifth minute boundary after start-up
    refresh();
    tickAt(DateTime(2024, 3, 5, 11, 0, 0)); // the first full hour

    EXPECT_EQ(stamps(QStringLiteral("00001")), (QStringList{QStringLiteral("2024/3/5 10:03:00"), QStringLiteral("2024/3/5 10:07:00"),
                                                            QStringLiteral("2024/3/5 11:00:00")}));
    // Each pass averages the slot of the previous pass's time: first the start-up time.
    EXPECT_EQ(stamps(QStringLiteral("00001SpeedN")), (QStringList{QStringLiteral("2024/3/5 10:00:00"), QStringLiteral("2024/3/5 10:05:00")}));
    EXPECT_EQ(stamps(QStringLiteral("00001SpeedH")), QStringList{QStringLiteral("2024/3/5 10:00:00")});
    for (const char* table : {"00002", "00002SpeedN", "00002SpeedH"})
        EXPECT_TRUE(stamps(QString::fromLatin1(table)).isEmpty()) << table;
}

TEST_F(LoggingTimerTick, AConnectedDeviceLogsOnlyOnceEachOfItsPollStepsHasAnswered)
{
    Machine modbus;
    modbus.Init(QStringLiteral("00003"), 1, QStringLiteral("F"), 2, 3, QStringLiteral("0,RS232"), QStringLiteral("VR1020"));
    LoggingTimer own{[&] { return std::vector<Machine*>{&modbus}; }};
    own.setTimeSpend(60);
    own.setPassTimes(startUp);
    const auto answer = [&](Long address, int bytes) { modbus.PotocalToData(test::readReply(QByteArray(bytes, '\x01')), address, 0, Integer(bytes)); };
    const auto tickOwnAt = [&](const DateTime& t) {
        clock.set(t);
        own.tick();
    };

    answer(0xC000, 40); // connects with the first block only
    ASSERT_TRUE(modbus.GetIsConnect(0));
    tickOwnAt(DateTime(2024, 3, 5, 10, 3, 0));
    EXPECT_TRUE(stamps(QStringLiteral("00003")).isEmpty());
    answer(0xC040, 34);
    answer(0xC062, 8);
    tickOwnAt(DateTime(2024, 3, 5, 10, 4, 0));
    EXPECT_EQ(stamps(QStringLiteral("00003")), QStringList{QStringLiteral("2024/3/5 10:04:00")});

    // A lost link starts over: the rows wait again for every step, and so does the 5-minute pass that
    // comes meanwhile; its row is made once the values are known, for the slot it was due for.
    modbus.DisConnect(0);
    answer(0xC000, 40);
    tickOwnAt(DateTime(2024, 3, 5, 10, 7, 0));
    EXPECT_EQ(stamps(QStringLiteral("00003")).size(), 1);
    EXPECT_TRUE(stamps(QStringLiteral("00003SpeedN")).isEmpty());
    answer(0xC040, 34);
    answer(0xC062, 8);
    tickOwnAt(DateTime(2024, 3, 5, 10, 7, 1));
    EXPECT_EQ(stamps(QStringLiteral("00003SpeedN")), QStringList{QStringLiteral("2024/3/5 10:00:00")});
    tickOwnAt(DateTime(2024, 3, 5, 10, 7, 2));
    EXPECT_EQ(stamps(QStringLiteral("00003SpeedN")).size(), 1) << "made once";
}

// A device logs a row in every save slot while its values are its last good ones, also when no reply came
// since the previous row (a poll cycle longer than the save period). Raw rows are held back only from the
// first bad reply of a run to the good replies that end it; an average is made from the raw rows of its
// slot, also when the pass falls inside such a run.
TEST_F(LoggingTimerTick, ARowInEverySlotUnlessTheValuesAreKnownWrong)
{
    Machine modbus;
    modbus.Init(QStringLiteral("00003"), 1, QStringLiteral("F"), 2, 3, QStringLiteral("0,RS232"), QStringLiteral("VR1020"));
    LoggingTimer own{[&] { return std::vector<Machine*>{&modbus}; }};
    own.setTimeSpend(60);
    own.setPassTimes(startUp);
    const auto valuesReply = [](int power) {
        QByteArray values(34, '\0');
        values[0] = char(power >> 8);
        values[1] = char(power & 0xFF);
        return test::readReply(values);
    };
    const auto answer = [&](int power) {
        modbus.PotocalToData(test::readReply(QByteArray(40, '\0')), 0xC000, 0, 40);
        modbus.PotocalToData(valuesReply(power), 0xC040, 0, 34);
        modbus.PotocalToData(test::readReply(QByteArray(8, '\0')), 0xC062, 0, 8);
    };
    const auto garbled = [&] {
        QByteArray reply = valuesReply(999);
        reply[5] = char(reply[5] ^ 0x10);
        modbus.PotocalToData(reply, 0xC040, 0, 34);
    };
    const auto tickOwnAt = [&](int hour, int minute) {
        clock.set(DateTime(2024, 3, 5, hour, minute, 0));
        own.tick();
    };
    const auto powers = [&](const QString& table) {
        Database db = Database::OpenDatabase(folder.file(QStringLiteral("database/Data1.mdb")));
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table);
        QStringList out;
        while (!rs.Eof()) {
            out << rs.Fields(0).Text() + QLatin1Char(' ') + rs.Fields(1).Text();
            rs.MoveNext();
        }
        return out;
    };

    answer(725);
    tickOwnAt(10, 3);
    tickOwnAt(10, 4); // no reply since 10:03: the same values are still the device's
    garbled();
    tickOwnAt(10, 5);
    tickOwnAt(10, 7); // the 5-minute pass, during the run of bad replies
    // One good step does not end the run: the other steps' values are still those before it.
    modbus.PotocalToData(valuesReply(850), 0xC040, 0, 34);
    tickOwnAt(10, 8);
    answer(850);
    tickOwnAt(10, 9);
    tickOwnAt(10, 10);
    tickOwnAt(10, 12); // raw row and 5-minute pass in one tick
    EXPECT_EQ(powers(QStringLiteral("00003")),
              (QStringList{QStringLiteral("2024/3/5 10:03:00 7.25"), QStringLiteral("2024/3/5 10:04:00 7.25"),
                           QStringLiteral("2024/3/5 10:09:00 8.5"), QStringLiteral("2024/3/5 10:10:00 8.5"),
                           QStringLiteral("2024/3/5 10:12:00 8.5")}));
    // The pass of 10:07, during the bad replies, averages the rows of 10:03 and 10:04; the next the slot of
    // 10:07 from its two rows.
    EXPECT_EQ(powers(QStringLiteral("00003SpeedN")),
              (QStringList{QStringLiteral("2024/3/5 10:00:00 7.25"), QStringLiteral("2024/3/5 10:05:00 8.5")}));

    tickOwnAt(11, 0);
    EXPECT_EQ(powers(QStringLiteral("00003SpeedH")).size(), 1);
    EXPECT_EQ(powers(QStringLiteral("00003")).size(), 6);
}

// The lock held over a 5-minute pass and an alarm: the average and event rows wait with the raw rows and
// go in, in order, on the first tick after it ends; the average is made then from the slot's raw rows.
TEST_F(LoggingTimerTick, AveragesAndEventsThatMeetALockGoInWhenItEnds)
{
    if (test::OtherProgramsLock::shell().isEmpty())
        GTEST_SKIP() << "sqlite3 command-line shell not installed";
    test::OtherProgramsLock lock(folder.file(QStringLiteral("database/Data1.mdb")));
    ASSERT_TRUE(lock.held());
    tickAt(DateTime(2024, 3, 5, 10, 3, 0));
    connected.AddEvent(DateTime(2024, 3, 5, 10, 4, 0), 1, 3, true);
    tickAt(DateTime(2024, 3, 5, 10, 7, 0)); // raw row and the 5-minute pass of the 10:00 slot
    connected.AddEvent(DateTime(2024, 3, 5, 10, 7, 0), 1, 3, false);
    EXPECT_TRUE(connected.HoldsRows()) << "the logging never met the lock";
    lock.release();
    tickAt(DateTime(2024, 3, 5, 10, 7, 1));

    EXPECT_EQ(stamps(QStringLiteral("00001")), (QStringList{QStringLiteral("2024/3/5 10:03:00"), QStringLiteral("2024/3/5 10:07:00")}));
    EXPECT_EQ(stamps(QStringLiteral("00001SpeedN")), QStringList{QStringLiteral("2024/3/5 10:00:00")});
    Database db = Database::OpenDatabase(folder.file(QStringLiteral("database/Data1.mdb")));
    Recordset events = db.OpenRecordset(QStringLiteral("select * from Event"));
    QStringList rows;
    for (; !events.Eof(); events.MoveNext())
        rows << events.Fields(0).Text() + QLatin1Char(' ') + events.Fields(4).Text();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("2024/3/5 10:04:00 True"), QStringLiteral("2024/3/5 10:07:00 False")}));
}

// A stop while the lock goes on: the held rows get a short wait, then one line gives their count and times.
TEST_F(LoggingTimerTick, AStopDuringALockSaysWhichRowsAreLost)
{
    if (test::OtherProgramsLock::shell().isEmpty())
        GTEST_SKIP() << "sqlite3 command-line shell not installed";
    test::OtherProgramsLock lock(folder.file(QStringLiteral("database/Data1.mdb")));
    ASSERT_TRUE(lock.held());
    test::WarningCatcher log;
    tickAt(DateTime(2024, 3, 5, 10, 3, 0));
    connected.AddEvent(DateTime(2024, 3, 5, 10, 3, 30), 1, 3, true);
    timer.finishHeldRows(300);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Logging 00001: stopped while Data1.mdb was locked by another program or full: "
                                                "2 rows from 2024/3/5 10:03:00 to 2024/3/5 10:03:30 waiting for Data1.mdb are lost")).size(), 1)
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(connected.HoldsRows());
}

TEST_F(LoggingTimerTick, BoardIsWrittenWhileNoAutoledFileLiesInTheFolder)
{
    tickAt(DateTime(2024, 3, 5, 10, 2, 31));
    const QByteArray first = folder.read(QStringLiteral("AUTOLED.txt"));
    EXPECT_TRUE(first.startsWith("Inverter,0,2024/03/05,10:02:31,")) << first.constData();
    EXPECT_TRUE(first.contains("\r\nInverter,1,2024/03/05,10:02:31,0,0,0,0,0,0,0,0,720,"));

    tickAt(DateTime(2024, 3, 5, 10, 2, 32));
    EXPECT_EQ(folder.read(QStringLiteral("AUTOLED.txt")), first) << "kept until the reader takes it away";

    QFile::rename(folder.file(QStringLiteral("AUTOLED.txt")), folder.file(QStringLiteral("AUTOLED.old")));
    tickAt(DateTime(2024, 3, 5, 10, 2, 33));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("AUTOLED.txt"))));
    QFile::remove(folder.file(QStringLiteral("AUTOLED.old")));
    tickAt(DateTime(2024, 3, 5, 10, 2, 34));
    EXPECT_TRUE(folder.read(QStringLiteral("AUTOLED.txt")).startsWith("Inverter,0,2024/03/05,10:02:34,"));
}
