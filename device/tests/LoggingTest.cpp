// A device's rows in Data1.mdb: its tables made at Init, the raw row with the purge of a full database,
// the 5-minute and hourly averages, the event rows, the handles a failed call keeps, and a reader of the
// file beside the writer. Every test works on a copy of the shipped Data1.mdb with a frozen clock.
#include "tests/support/DaoFixture.h"
#include "tests/support/DeviceTestSupport.h"

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"

#include <QProcess>
#include <QStandardPaths>
#include <gmock/gmock.h>
#include <sqlite3.h>

using namespace lv;
using namespace lv::test;
using ::testing::StartsWith;

namespace {

// The warning lines logged while it lives (also while an inner capture lives).
class LogCapture {
public:
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handle)), outer_(current_) { current_ = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current_ = outer_;
    }
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        for (LogCapture* c = current_; c && type == QtWarningMsg; c = c->outer_)
            c->lines << text;
    }
    static inline LogCapture* current_ = nullptr;
    QtMessageHandler previous_;
    LogCapture* outer_;
};

class Logging : public DaoTest {
protected:
    Logging() : clock(DateTime(2024, 3, 5, 8, 7, 9)) { Clock::setInstance(&clock); }
    ~Logging() override { Clock::setInstance(nullptr); }

    void SetUp() override { path = ship(QStringLiteral("Data1.mdb")); }

    // Every row of `table`, first to last, each as the texts of its first `columns` fields joined by "|".
    QStringList rows(const QString& table, int columns = 12)
    {
        Database db = Database::OpenDatabase(path);
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList fields;
            for (int c = 0; c < columns; ++c)
                fields << rs.Fields(c).Text();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    // The rows of `table` whose text starts with `prefix` (a day "2024/3/3 ").
    int rowsStarting(const QString& table, const QString& prefix)
    {
        const QStringList times = rows(table, 1);
        return int(std::count_if(times.begin(), times.end(), [&](const QString& t) { return t.startsWith(prefix); }));
    }
    // One row of `value` in columns 1 to 10 (DaoFixture's addRow).
    void seed(const QString& table, const QString& time, double value)
    {
        Database db = Database::OpenDatabase(path);
        addRow(db, table, time, value);
    }
    QStringList tables() { return Database::OpenDatabase(path).TableDefs(); }
    // Indexes of a table as SQLite keeps them (its name in any letter case).
    int indexCount(const QString& table)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* s = nullptr;
        const char* sql = "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE";
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        const int count = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return count;
    }
    // The write-ahead log exists while any connection to the file is open; the last close removes it.
    bool connectionOpen() const { return QFile::exists(path + QStringLiteral("-wal")); }

    // Adds rows to `table` from `from` on, `step` seconds apart (without a time when `step` is 0), until the
    // database is full; returns how many went in.
    int fillUntilFull(const QString& table, DateTime from, int step)
    {
        Database db = Database::OpenDatabase(path);
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table);
        int written = 0;
        for (int failure = 0; failure == 0; from = from.addSeconds(step)) {
            failure = errorOf([&] {
                rs.AddNew();
                if (step)
                    rs.Fields(0).setValue(from.toDbText());
                rs.Fields(1).setValue(1.5);
                rs.Update();
            });
            EXPECT_TRUE(failure == 0 || failure == DatabaseFull) << failure;
            written += failure == 0;
        }
        return written;
    }

    // Logs a raw row every 5 seconds until a call fails (it logs a line), at most 1000 calls; returns how
    // many rows went in. The clock stays at the failed call's time.
    int logUntilFull(Machine& m)
    {
        LogCapture log;
        int written = 0;
        for (; written < 1000; ++written, clock.advanceSeconds(5)) {
            m.AddToDataBase();
            if (!log.lines.isEmpty())
                break;
        }
        return written;
    }

    ManualClock clock;
    QString path;
};

// ASCII inverter 00003 named "Roof east" with its values from a reply: output 2.5, AC current 19.6, DC1 360.5 V
// and 12.5 A, input power 4.5, illuminance 2, temperature 31.5, energy counter 98765.
void initRoofEast(Machine& m)
{
    m.Init(QStringLiteral("00003"), 3, QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"), QStringLiteral("W58A"),
           QStringLiteral("Roof east"));
    m.PotocalToData(asciiFrom(fixture("ascii-31-fields.txt"), 3), 0, 0, -1);
}

const QString kRoofEastValues = QStringLiteral("2.5|19.6|360.5|0|12.5|0|4.5|0|2|31.5|98765");

TEST_F(Logging, InitCreatesTheThreeTablesEachWithItsIndex)
{
    Machine m;
    initJbus(m);
    EXPECT_EQ(tables(), (QStringList{"base", "Event", "00001", "00001SpeedN", "00001SpeedH"}));
    for (const char* table : {"00001", "00001SpeedN", "00001SpeedH"})
        EXPECT_EQ(indexCount(QLatin1String(table)), 1) << table;
    EXPECT_FALSE(connectionOpen());

    // A second device with the tables in place changes nothing.
    Machine again;
    LogCapture log;
    initJbus(again);
    EXPECT_EQ(tables().size(), 5);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();
}

struct HalfMadeCase {
    const char* name;
    std::vector<const char*> present;
};
void PrintTo(const HalfMadeCase& c, std::ostream* os)
{
    *os << c.name;
}


class HalfMadeDevice : public Logging, public ::testing::WithParamInterface<HalfMadeCase> {};

TEST_P(HalfMadeDevice, InitMakesEachMissingTableAndKeepsTheOthers)
{
    {
        Database db = Database::OpenDatabase(path);
        for (const char* table : GetParam().present) {
            db.Execute(QStringLiteral("SELECT * Into [%1] From [base]").arg(QLatin1String(table)));
            addRow(db, QLatin1String(table), QStringLiteral("2024/3/1 10:00:00"), 7);
        }
    }
    Machine m;
    initJbus(m);
    for (const char* table : {"00001", "00001SpeedN", "00001SpeedH"}) {
        const bool present = std::find_if(GetParam().present.begin(), GetParam().present.end(),
                                          [&](const char* p) { return qstricmp(p, table) == 0; })
            != GetParam().present.end();
        ASSERT_TRUE(tables().contains(QLatin1String(table), Qt::CaseInsensitive)) << table;
        // A table that was there keeps its rows (and is left as it is, index or not); a new one is empty.
        EXPECT_EQ(rows(QLatin1String(table)).size(), present ? 1 : 0) << table;
        EXPECT_EQ(indexCount(QLatin1String(table)), present ? 0 : 1) << table;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, HalfMadeDevice,
    ::testing::Values(HalfMadeCase{"raw_only", {"00001"}},
                      HalfMadeCase{"raw_and_five_minute", {"00001", "00001SpeedN"}},
                      HalfMadeCase{"hourly_only", {"00001SpeedH"}},
                      HalfMadeCase{"other_letter_case_counts_as_present", {"00001speedn"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Logging, ATableNameThatIsNoIdentifierIsRefusedAndTheDeviceLogsNoRows)
{
    for (const QString& name : {QStringLiteral("Roof east"), QStringLiteral("x]; DELETE FROM Event; --"),
                                QString(59, QLatin1Char('a')), QString()}) {
        LogCapture log;
        Machine m;
        m.Init(name, 1, QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"));
        m.AddToDataBase();
        m.Add5Min(lv::now());
        m.Add1HourS(lv::now());
        ASSERT_EQ(log.lines.size(), 1) << name.toStdString();
        EXPECT_TRUE(log.lines[0].contains(QLatin1String("refused"))) << log.lines[0].toStdString();
        EXPECT_EQ(tables(), (QStringList{"base", "Event"}));
        // The device itself runs: its links are set up.
        EXPECT_EQ(m.AdjunctNum(), 0);
        EXPECT_FALSE(m.GetIsConnect(0));
    }
    // Event rows name no device table and are still written.
    Machine m;
    m.Init(QStringLiteral("Roof east"), 1, QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"));
    m.AddEvent(lv::now(), 1, 16, true);
    EXPECT_EQ(rows(QStringLiteral("Event"), 5), QStringList{"2024/3/5 08:07:09|1|Machine|16|True"});
}

TEST_F(Logging, InitWithoutTheDatabaseStillSetsUpTheDevice)
{
    QFile::remove(path);
    LogCapture log;
    Machine m;
    initJbus(m, true);
    EXPECT_EQ(m.AdjunctNum(), 1);
    EXPECT_EQ(alarmFlags(m)[16], true);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_THAT(log.lines[0].toStdString(), StartsWith("CreateDeviceTables 00001: list tables: error 3024"));
}

TEST_F(Logging, RawRowCarriesTheTimestampTextAndTheLatestValues)
{
    Machine m;
    initRoofEast(m);
    m.AddToDataBase();
    EXPECT_FALSE(connectionOpen());
    clock.advanceSeconds(5);
    m.AddToDataBase();
    EXPECT_EQ(rows(QStringLiteral("00003")), (QStringList{QStringLiteral("2024/3/5 08:07:09|") + kRoofEastValues,
                                                          QStringLiteral("2024/3/5 08:07:14|") + kRoofEastValues}));
    // The timestamp is a point in time to the queries that select by date literal.
    Database db = Database::OpenDatabase(path);
    Recordset rs = db.OpenRecordset(QStringLiteral(
        "Select * From [00003] Where [DateAndTime] Between #2024/3/5 08:07:10# And #2024/3/5 08:07:14#"));
    EXPECT_EQ(columnTexts(std::move(rs), 0), QStringList{"2024/3/5 08:07:14"});
}

struct CounterCase {
    const char* name;
    const char* counter; // field 16 of the ASCII reply
    const char* stored;  // column 11 of the raw and the average row; nullptr: the raw row is lost
};
void PrintTo(const CounterCase& c, std::ostream* os)
{
    *os << c.name;
}


class Counter : public Logging, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(Counter, RoundedHalfToEvenIntoColumn11)
{
    Machine m;
    initAscii(m);
    m.PotocalToData(asciiReply(asciiFields(QStringLiteral("00"), {{16, QLatin1String(GetParam().counter)}})), 0, 0, -1);
    m.AddToDataBase();
    m.Add5Min(lv::now());
    const QStringList raw = rows(QStringLiteral("00003"));
    const QStringList average = rows(QStringLiteral("00003SpeedN"));
    ASSERT_EQ(average.size(), 1);
    if (GetParam().stored) {
        ASSERT_EQ(raw.size(), 1);
        const std::string column11 = std::string("|") + GetParam().stored;
        EXPECT_THAT(raw[0].toStdString(), ::testing::EndsWith(column11));
        EXPECT_THAT(average[0].toStdString(), ::testing::EndsWith(column11));
    } else {
        // Beyond the 32-bit range: the raw row is lost, the average row keeps the rest with column 11 empty.
        EXPECT_TRUE(raw.isEmpty());
        EXPECT_EQ(average[0], QStringLiteral("2024/3/5 08:05:00") + QString(11, QLatin1Char('|')));
    }
}

INSTANTIATE_TEST_SUITE_P(Halves, Counter,
    ::testing::Values(CounterCase{"half_down_to_even", "12.5", "12"}, CounterCase{"half_up_to_even", "13.5", "14"},
                      CounterCase{"below_half", "13.49", "13"}, CounterCase{"negative_half", "-2.5", "-2"},
                      CounterCase{"largest_long", "2147483647", "2147483647"},
                      CounterCase{"beyond_long", "2147483647.5", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Logging, FullDatabaseDeletesTheOldestDayOfTheRawTableOnly)
{
    // The oldest day must fill whole pages: SQLite frees a page only once no row is left in it.
    Database::setSizeCap(256 * 1024);
    Machine m;
    initJbus(m);
    {
        Database db = Database::OpenDatabase(path);
        addRow(db, QStringLiteral("00001SpeedN"), QStringLiteral("2024/3/3 12:00:00"), 5);
        addEvent(db, QStringLiteral("2024/3/3 12:00:00"), 1, QStringLiteral("Machine"), 16, true);
        for (int i = 0; i < 400; ++i)
            addRow(db, QStringLiteral("00001"), DateTime(2024, 3, 3).addMinutes(i * 3).toDbText(), 1.25, i);
    }
    const int fourthOfMarch = fillUntilFull(QStringLiteral("00001"), DateTime(2024, 3, 4), 30);
    ASSERT_GT(fourthOfMarch, 50);
    ASSERT_EQ(rowsStarting(QStringLiteral("00001"), QStringLiteral("2024/3/4 ")), fourthOfMarch);

    // SQLite may still fit a few rows into the pages it has; the first call that finds no room purges, and
    // its row goes into the room the purge made.
    clock.set(DateTime(2024, 3, 5, 9, 0, 0));
    LogCapture log;
    const int written = logUntilFull(m);
    ASSERT_EQ(log.lines, QStringList{"DelOldestDay 00001: database full: deleted the raw rows of 2024/3/3"});
    EXPECT_EQ(rowsStarting(QStringLiteral("00001"), QStringLiteral("2024/3/3 ")), 0);
    EXPECT_EQ(rowsStarting(QStringLiteral("00001"), QStringLiteral("2024/3/4 ")), fourthOfMarch);
    EXPECT_EQ(rowsStarting(QStringLiteral("00001"), QStringLiteral("2024/3/5 ")), written + 1);
    EXPECT_EQ(rows(QStringLiteral("00001SpeedN"), 1), QStringList{"2024/3/3 12:00:00"});
    EXPECT_EQ(rows(QStringLiteral("Event"), 1), QStringList{"2024/3/3 12:00:00"});

    // The next row finds the freed room too.
    clock.advanceSeconds(5);
    m.AddToDataBase();
    EXPECT_EQ(rowsStarting(QStringLiteral("00001"), QStringLiteral("2024/3/5 ")), written + 2);
    EXPECT_EQ(log.lines.size(), 1);
}

TEST_F(Logging, FullDatabaseWithoutAnOldestRawTimeDeletesNothingAndHoldsTheRawRows)
{
    Machine m;
    initJbus(m);
    {
        LogPass pass;
        EXPECT_EQ(pass.GetOldestTime(QStringLiteral("00001")), LogPass::NoOldestTime());
    }
    Database::setSizeCap(96 * 1024);
    seed(QStringLiteral("00001SpeedN"), QStringLiteral("2024/3/3 12:00:00"), 5);
    const int timeless = fillUntilFull(QStringLiteral("00001"), DateTime(), 0);
    LogCapture log;
    const int written = logUntilFull(m);
    for (int i = 0; i < 2; ++i) {
        clock.advanceSeconds(5);
        m.AddToDataBase();
    }
    EXPECT_EQ(rows(QStringLiteral("00001"), 1).size(), timeless + written);
    EXPECT_EQ(rows(QStringLiteral("00001SpeedN"), 1), QStringList{"2024/3/3 12:00:00"});
    // Logged once for the three failed calls: no day to delete, and the full database.
    ASSERT_EQ(log.lines.size(), 2) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.lines[0], QStringLiteral("Logging: no room for rows in Data1.mdb, and no day before 2024/3/5 could be "
                                           "deleted to make room: rows wait for room"));
    EXPECT_THAT(log.lines[1].toStdString(), StartsWith("AddToDataBase 00001: write row: error 3036"));
    // The three rows wait, and go in once there is room.
    EXPECT_TRUE(m.HoldsRows());
    Database::setSizeCap(Database::kDefaultSizeCap);
    m.RetryRawRow();
    EXPECT_FALSE(m.HoldsRows());
    EXPECT_EQ(rows(QStringLiteral("00001"), 1).size(), timeless + written + 3);
}

TEST_F(Logging, MissingRawTableLosesTheRowAndAveragesKeepTimeAndCounter)
{
    Machine m;
    initRoofEast(m);
    Database::OpenDatabase(path).DeleteTableDef(QStringLiteral("00003"));
    LogCapture log;
    m.AddToDataBase();
    clock.advanceSeconds(5);
    m.AddToDataBase();
    EXPECT_FALSE(tables().contains(QStringLiteral("00003")));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_THAT(log.lines[0].toStdString(), StartsWith("AddToDataBase 00003: write row: error 3078"));

    m.Add5Min(lv::now());
    m.Add1HourS(lv::now());
    EXPECT_EQ(rows(QStringLiteral("00003SpeedN")), QStringList{"2024/3/5 08:05:00|||||||||||98765"});
    EXPECT_EQ(rows(QStringLiteral("00003SpeedH")), QStringList{"2024/3/5 08:00:00|||||||||||98765"});
}

TEST_F(Logging, AFailedRawCallKeepsItsConnectionUntilTerminateMe)
{
    Machine m;
    initRoofEast(m);
    Database::OpenDatabase(path).DeleteTableDef(QStringLiteral("00003"));
    m.AddToDataBase();
    EXPECT_TRUE(connectionOpen());
    m.TerminateMe();
    EXPECT_FALSE(connectionOpen());
    m.TerminateMe();

    // Destroying the control releases them too.
    {
        Machine other;
        initRoofEast(other);
        Database::OpenDatabase(path).DeleteTableDef(QStringLiteral("00003"));
        other.AddToDataBase();
        EXPECT_TRUE(connectionOpen());
    }
    EXPECT_FALSE(connectionOpen());

    Machine never;
    never.TerminateMe();
    never.TerminateMe();
}

TEST_F(Logging, MarkerRowGoesOnlyIntoTheRecordsetOfAFailedRawCall)
{
    Machine m;
    initAscii(m);
    m.AddToDataBase();
    m.AddToDataBase1(); // after a call that went through: nothing written, the marker time advances
    EXPECT_EQ(rows(QStringLiteral("00003"), 2), QStringList{"2024/3/5 08:07:09|0"});

    // A counter beyond 32 bits fails the raw row after its recordset is open.
    m.PotocalToData(asciiReply(asciiFields(QStringLiteral("00"), {{16, QStringLiteral("3000000000")}})), 0, 0, -1);
    m.AddToDataBase();
    m.AddToDataBase1();
    EXPECT_EQ(rows(QStringLiteral("00003"), 2), (QStringList{"2024/3/5 08:07:09|0", "1899/12/30 00:02:00|32767"}));
    m.TerminateMe();
    EXPECT_FALSE(connectionOpen());
}

struct SlotCase {
    const char* name;
    bool hourly;
    DateTime inTime;
    const char* start;
    const char* average; // of columns 1 to 10; empty when no raw row lies in the slot
};
void PrintTo(const SlotCase& c, std::ostream* os)
{
    *os << c.name;
}


// Raw rows of 00003 around the slots of the cases; 1000 marks rows that must stay outside every slot.
class AverageSlot : public Logging, public ::testing::WithParamInterface<SlotCase> {
protected:
    void SetUp() override
    {
        Logging::SetUp();
        initRoofEast(machine);
        Database db = Database::OpenDatabase(path);
        const std::vector<std::pair<const char*, double>> raw = {
            {"2024/3/5 11:59:59", 1000}, {"2024/3/5 12:00:00", 2},   {"2024/3/5 12:04:59", 4},
            {"2024/3/5 12:05:00", 10},   {"2024/3/5 12:07:00", 20},  {"2024/3/5 12:10:00", 30},
            {"2024/3/5 12:10:01", 40},   {"2024/3/5 12:55:00", 50},  {"2024/3/5 13:00:00", 60},
            {"2024/3/5 13:00:01", 1000}, {"2024/3/5 23:57:00", 70},  {"2024/3/6 00:00:00", 80},
            {"2024/3/6 00:00:01", 1000}};
        for (const auto& [time, value] : raw)
            addRow(db, QStringLiteral("00003"), QLatin1String(time), value);
    }
    Machine machine;
};

TEST_P(AverageSlot, AveragesTheSlotThatContainsTheTimeBothEndsIncluded)
{
    const SlotCase& c = GetParam();
    clock.set(c.inTime.addMinutes(7)); // the call comes after its slot; the counter is the one of now
    if (c.hourly)
        machine.Add1HourS(c.inTime);
    else
        machine.Add5Min(c.inTime);
    EXPECT_FALSE(connectionOpen());
    const QString average = QLatin1String(c.average);
    const QString columns =
        average.isEmpty() ? QString(9, QLatin1Char('|')) : QStringList(10, average).join(QLatin1Char('|'));
    const QString written = c.hourly ? QStringLiteral("00003SpeedH") : QStringLiteral("00003SpeedN");
    const QString other = c.hourly ? QStringLiteral("00003SpeedN") : QStringLiteral("00003SpeedH");
    const QString row = QLatin1String(c.start) + QLatin1Char('|') + columns + QStringLiteral("|98765");
    EXPECT_EQ(rows(written), QStringList{row});
    EXPECT_TRUE(rows(other).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Slots, AverageSlot,
    ::testing::Values(
        SlotCase{"five_minutes_12_07_42", false, DateTime(2024, 3, 5, 12, 7, 42), "2024/3/5 12:05:00", "20"},
        SlotCase{"hour_12_07_42", true, DateTime(2024, 3, 5, 12, 7, 42), "2024/3/5 12:00:00", "27"},
        SlotCase{"five_minutes_12_59_59", false, DateTime(2024, 3, 5, 12, 59, 59), "2024/3/5 12:55:00", "55"},
        SlotCase{"five_minutes_start_row_counts_in_both_slots", false, DateTime(2024, 3, 5, 12, 10, 0),
                 "2024/3/5 12:10:00", "35"},
        SlotCase{"hour_end_row_counts_in_both_hours", true, DateTime(2024, 3, 5, 13, 30, 0), "2024/3/5 13:00:00",
                 "530"},
        SlotCase{"five_minutes_end_of_day", false, DateTime(2024, 3, 5, 23, 57, 0), "2024/3/5 23:55:00", "75"},
        SlotCase{"hour_end_of_day", true, DateTime(2024, 3, 5, 23, 10, 0), "2024/3/5 23:00:00", "75"},
        SlotCase{"five_minutes_without_raw_rows", false, DateTime(2024, 3, 5, 12, 30, 0), "2024/3/5 12:30:00", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Logging, AveragesAppendOneRowPerCallAndMakeRoomAsRawRowsDo)
{
    Machine m;
    initRoofEast(m);
    m.Add5Min(DateTime(2024, 3, 5, 8, 0, 0));
    m.Add5Min(DateTime(2024, 3, 5, 8, 0, 0));
    EXPECT_EQ(rows(QStringLiteral("00003SpeedN"), 1), (QStringList{"2024/3/5 08:00:00", "2024/3/5 08:00:00"}));

    // A missing target table: no row anywhere.
    Database::OpenDatabase(path).DeleteTableDef(QStringLiteral("00003SpeedH"));
    m.Add1HourS(lv::now());
    EXPECT_EQ(tables().size(), 4);
    EXPECT_FALSE(connectionOpen());

    // A full database makes room for the average row from the earlier day of raw rows, and the row goes in.
    {
        Database db = Database::OpenDatabase(path);
        for (int i = 0; i < 400; ++i)
            addRow(db, QStringLiteral("00003"), DateTime(2024, 3, 4, 0, 0, 0).addMinutes(3 * i).toDbText(), 1);
    }
    Database::setSizeCap(96 * 1024);
    const int fiveMinuteRows = 2 + fillUntilFull(QStringLiteral("00003SpeedN"), DateTime(2024, 3, 1), 300);
    LogCapture log;
    m.Add5Min(lv::now());
    EXPECT_EQ(rows(QStringLiteral("00003SpeedN"), 1).size(), fiveMinuteRows + 1) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("00003"), 1), QStringList{});
    EXPECT_EQ(log.lines.filter(QStringLiteral("DelOldestDay 00003: database full: deleted the raw rows of 2024/3/4")).size(), 1);
}

TEST_F(Logging, EventRowsInCallOrder)
{
    Machine m;
    initRoofEast(m);
    const DateTime t(2024, 3, 5, 8, 7, 9);
    m.AddEvent(t, 3, 35, false);
    m.AddEvent(t, 3, 16, true);
    // The number comes from the caller, unchecked.
    m.AddEvent(t, 9, 70, true);
    EXPECT_FALSE(connectionOpen());
    EXPECT_EQ(rows(QStringLiteral("Event"), 5), (QStringList{"2024/3/5 08:07:09|3|Roof east|35|False",
                                                             "2024/3/5 08:07:09|3|Roof east|16|True",
                                                             "2024/3/5 08:07:09|9|Roof east|70|True"}));
}

TEST_F(Logging, EventColumnThatCannotTakeItsValueStaysEmpty)
{
    Machine m;
    m.Init(QStringLiteral("00003"), 3, QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"), QStringLiteral("W58A"),
           QString(256, QLatin1Char('n'))); // MachineName holds 255 characters
    m.AddEvent(DateTime(2024, 3, 5, 8, 7, 9), 3, 35, true);
    EXPECT_EQ(rows(QStringLiteral("Event"), 5), QStringList{"2024/3/5 08:07:09|3||35|True"});
}

// The sqlite3 command-line shell, as an operator would open the file while the suite runs.
TEST_F(Logging, AReaderBesideTheWriterSeesWholeRowsAndKeepsItsSnapshot)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "sqlite3 command-line shell not installed";
    Machine m;
    initRoofEast(m);
    m.AddToDataBase();

    QProcess reader;
    reader.start(shell, {path});
    ASSERT_TRUE(reader.waitForStarted());
    auto ask = [&](const QByteArray& sql) {
        reader.write(sql + '\n');
        QByteArray answer;
        while (!answer.endsWith('\n') && reader.waitForReadyRead(5000))
            answer += reader.readAllStandardOutput();
        return QString::fromUtf8(answer).trimmed();
    };
    const QByteArray count = "SELECT count(*), max(DateAndTime) FROM \"00003\";";
    // An open read transaction does not hold the writer up, and sees the rows as they were when it began.
    EXPECT_EQ(ask("BEGIN; " + count), QStringLiteral("1|2024-03-05 08:07:09"));
    clock.advanceSeconds(5);
    m.AddToDataBase();
    m.Add5Min(lv::now());
    m.AddEvent(lv::now(), 3, 16, true);
    EXPECT_EQ(ask(count), QStringLiteral("1|2024-03-05 08:07:09"));
    EXPECT_EQ(ask("COMMIT; " + count), QStringLiteral("2|2024-03-05 08:07:14"));
    EXPECT_EQ(ask("SELECT * FROM \"00003\" ORDER BY rowid DESC LIMIT 1;"),
              QStringLiteral("2024-03-05 08:07:14|2.5|19.6000003814697|360.5|0.0|12.5|0.0|4.5|0.0|2.0|31.5|98765"));
    EXPECT_EQ(ask("SELECT * FROM Event;"), QStringLiteral("2024-03-05 08:07:14|3|Roof east|16|1"));
    reader.closeWriteChannel();
    EXPECT_TRUE(reader.waitForFinished(5000));
}

} // namespace
