// Logging passes: the rows of a tick over one connection in one transaction, the connection the logging
// keeps open between passes (other connections see its rows at once, and it follows Data1.mdb when the file
// is replaced or removed), a full database and a full disk met inside a pass, a write lock held by another
// connection, the start-up's table making, and the table names a device may not take. Every test works on
// a copy of the shipped Data1.mdb with a frozen clock; the ticks run over a kept connection, as the
// logging timer's do.
#include "tests/support/DaoFixture.h"
#include "tests/support/DeviceTestSupport.h"

#include "device/DeviceLog.h"
#include "device/Machine.h"
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"

#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <gmock/gmock.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

using namespace lv;
using namespace lv::test;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The warning lines logged while it lives.
class Warnings {
public:
    Warnings() : previous_(qInstallMessageHandler(&Warnings::handle)) { current_ = this; }
    ~Warnings()
    {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    std::string text() const { return lines.join(QLatin1Char('\n')).toStdString(); }
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (current_ && type == QtWarningMsg)
            current_->lines << text;
    }
    static inline Warnings* current_ = nullptr;
    QtMessageHandler previous_;
};

// Another connection (as another program would hold it) with the write lock taken.
class WriteLock {
public:
    explicit WriteLock(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock()
    {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

class LogPassTest : public DaoTest {
protected:
    LogPassTest() : clock(DateTime(2024, 3, 5, 8, 7, 5)) { Clock::setInstance(&clock); }
    ~LogPassTest() override
    {
        Clock::setInstance(nullptr);
        Database::setFreeSpaceReserve(Database::kDefaultFreeSpaceReserve);
    }
    void SetUp() override { path = ship(QStringLiteral("Data1.mdb")); }

    // A Modbus device with table `table` and its values answered; its tables are made in `tables`, if
    // handed.
    Machine& device(const QString& table, LogPass* tables = nullptr)
    {
        Machine& m = *devices.emplace_back(std::make_unique<Machine>());
        m.Init(table, 1, QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"), QStringLiteral("VR1020"),
               QStringLiteral("Machine"), 0.1, 0.1, 33, tables);
        m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
        return m;
    }
    // The times of the rows of `table`, in the order they were written, joined by ", ".
    std::string timeText(const QString& table) { return times(table).join(QStringLiteral(", ")).toStdString(); }
    QStringList times(const QString& table)
    {
        Database db = Database::OpenDatabase(path);
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.Fields(0).Text();
        return out;
    }
    int rowsOfDay(const QString& table, const char* day)
    {
        const QStringList all = times(table);
        return int(std::count_if(all.begin(), all.end(), [&](const QString& t) { return t.startsWith(QLatin1String(day)); }));
    }
    // One save-period tick: every device logs its raw row in one pass.
    void rawTick()
    {
        LogPass pass(&data1);
        for (const auto& m : devices)
            m->AddToDataBase(&pass);
    }
    // A tick between save periods: kept rows are written again.
    void retryTick()
    {
        LogPass pass(&data1);
        for (const auto& m : devices)
            m->RetryRawRow(&pass);
    }
    QString integrity()
    {
        Database db = Database::OpenDatabase(path);
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &s, nullptr);
        sqlite3_step(s);
        const QString result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close(raw);
        return result;
    }

    // A copy of Data1.mdb as it is now (committed rows only), at `target`.
    void copyDatabase(const QString& target)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray sql = "VACUUM INTO '" + target.toUtf8() + "'";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    ManualClock clock;
    QString path;
    std::vector<std::unique_ptr<Machine>> devices;
    LogConnection data1; // the logging timer's
};

} // namespace

TEST_F(LogPassTest, APassWritesEveryDevicesRowInOneTransactionAndLeavesNoConnection)
{
    for (const char* table : {"00001", "00002", "00003"})
        device(QLatin1String(table));
    {
        LogPass pass;
        for (const auto& m : devices)
            m->AddToDataBase(&pass);
        // Nothing is visible to another connection before the pass commits.
        EXPECT_TRUE(times(QStringLiteral("00002")).isEmpty());
    }
    for (const char* table : {"00001", "00002", "00003"})
        EXPECT_EQ(timeText(QLatin1String(table)), "2024/3/5 08:07:05") << table;
    // The averages of a pass read the raw rows written earlier in the same pass.
    {
        LogPass pass;
        clock.advanceSeconds(5);
        devices[0]->AddToDataBase(&pass);
        devices[0]->Add5Min(DateTime(2024, 3, 5, 8, 6, 0), &pass);
    }
    EXPECT_EQ(timeText(QStringLiteral("00001SpeedN")), "2024/3/5 08:05:00");
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

TEST_F(LogPassTest, TheRowsOfAKeptConnectionAreSeenByOtherConnectionsAsEachPassEnds)
{
    device(QStringLiteral("00001"));
    // Readers that stay open (the web server's) and one that opens later (a trend viewer, an export).
    Database reader = Database::OpenDatabase(path);
    const auto rowsSeen = [&](Database& db) {
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"), Database::dbOpenForwardOnly);
        int n = 0;
        for (; !rs.Eof(); rs.MoveNext())
            ++n;
        return n;
    };
    ASSERT_EQ(rowsSeen(reader), 0);
    for (int pass = 1; pass <= 3; ++pass, clock.advanceSeconds(5)) {
        rawTick();
        EXPECT_TRUE(data1.isOpen());
        EXPECT_EQ(rowsSeen(reader), pass);
        sqlite3* other = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM \"00001\"", -1, &count, nullptr);
        ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(count, 0), pass);
        sqlite3_finalize(count);
        sqlite3_close(other);
        // Between passes the kept connection holds no lock: another program writes at once.
        WriteLock writer(path);
    }
    // Closing the kept connection leaves the rows in the file itself.
    reader.Close();
    data1.close();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    EXPECT_EQ(times(QStringLiteral("00001")).size(), 3);
}

// Data1.mdb replaced by another file (a backup put back) or removed while the logging runs: the next pass
// writes into the file now at the path, never into the one that went.
TEST_F(LogPassTest, AKeptConnectionFollowsData1WhenItIsReplacedOrRemoved)
{
    device(QStringLiteral("00001"));
    rawTick(); // 08:07:05
    const QString backup = folder.file(QStringLiteral("backup.mdb"));
    copyDatabase(backup);
    clock.advanceSeconds(5);
    rawTick(); // 08:07:10, in the file about to be replaced

    // Replaced by rename, as a program that writes a new file does.
    ASSERT_TRUE(QFile::copy(backup, path + QStringLiteral(".new")));
    ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData()), 0);
    clock.advanceSeconds(5);
    rawTick();
    EXPECT_EQ(timeText(QStringLiteral("00001")), "2024/3/5 08:07:05, 2024/3/5 08:07:15");

    // Removed: each pass fails, logged once, until a file is back.
    Warnings log;
    ASSERT_TRUE(QFile::remove(path));
    for (int i = 0; i < 2; ++i, clock.advanceSeconds(5))
        rawTick();
    ASSERT_EQ(log.lines.size(), 1) << log.text();
    EXPECT_THAT(log.text(), StartsWith("AddToDataBase 00001: write row: error 3024"));
    ASSERT_TRUE(QFile::copy(backup, path));
    rawTick(); // 08:07:25
    EXPECT_EQ(timeText(QStringLiteral("00001")), "2024/3/5 08:07:05, 2024/3/5 08:07:25");

    // A new file without the device's tables: the table list read from the previous file is not trusted,
    // so the start-up pass makes them in the new one.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/Data1.mdb"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    devices.clear();
    {
        LogPass startUp(&data1);
        device(QStringLiteral("00001"), &startUp);
    }
    clock.advanceSeconds(5);
    rawTick();
    EXPECT_EQ(timeText(QStringLiteral("00001")), "2024/3/5 08:07:30");
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
}

TEST_F(LogPassTest, AFullDatabaseInAPassPurgesTheOldestDayAndTheOtherDevicesGoOn)
{
    Machine& first = device(QStringLiteral("00001"));
    device(QStringLiteral("00002"));
    Database::setSizeCap(256 * 1024);
    {
        Database db = Database::OpenDatabase(path);
        db.BeginTrans();
        for (int i = 0; i < 400; ++i)
            addRow(db, QStringLiteral("00001"), DateTime(2024, 3, 3).addMinutes(i * 3).toDbText(), 1.25, i);
        db.CommitTrans();
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
        DateTime t(2024, 3, 4);
        while (errorOf([&] {
                   rs.AddNew();
                   rs.Fields(0).setValue(t.toDbText());
                   rs.Fields(1).setValue(1.5);
                   rs.Update();
               }) == 0)
            t = t.addSeconds(30);
    }
    ASSERT_GT(rowsOfDay(QStringLiteral("00001"), "2024/3/4 "), 50);

    Warnings log;
    // The first device's row finds the database full: the purge runs between the pass's rows, the row
    // goes in after it, and so does the second device's row of the same pass.
    int ticks = 0;
    for (; ticks < 50 && log.lines.isEmpty(); ++ticks, clock.advanceSeconds(5))
        rawTick();
    ASSERT_EQ(log.lines, QStringList{"DelOldestDay 00001: database full: deleted the raw rows of 2024/3/3"}) << log.text();
    EXPECT_EQ(rowsOfDay(QStringLiteral("00001"), "2024/3/3 "), 0);
    EXPECT_EQ(rowsOfDay(QStringLiteral("00001"), "2024/3/5 "), ticks);
    EXPECT_EQ(rowsOfDay(QStringLiteral("00002"), "2024/3/5 "), ticks);
    // Both go on in the next pass, and the failure is not logged again.
    rawTick();
    EXPECT_EQ(rowsOfDay(QStringLiteral("00001"), "2024/3/5 "), ticks + 1);
    EXPECT_EQ(rowsOfDay(QStringLiteral("00002"), "2024/3/5 "), ticks + 1);
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
    (void)first;
}

// Rows that meet another program's write lock are kept with their own times, also past their save
// period, and written in order once the lock ends; only a lock that outlasts the bound loses rows, the
// ones older than the bound, with one line.
TEST_F(LogPassTest, RowsThatMeetAWriteLockAreWrittenInOrderWhenItEnds)
{
    device(QStringLiteral("00001"));
    device(QStringLiteral("00002"));
    Warnings log;
    {
        WriteLock lock(path);
        rawTick(); // 8:07:05
        clock.advanceSeconds(1);
        retryTick();
        clock.advanceSeconds(4);
        rawTick(); // 8:07:10, the next save period
    }
    // Each device logged the lock once; the retry and the next row while locked added no line.
    ASSERT_EQ(log.lines.size(), 2) << log.text();
    EXPECT_THAT(log.lines[0].toStdString(), StartsWith("AddToDataBase 00001: write row: error 3260"));
    EXPECT_THAT(log.lines[1].toStdString(), StartsWith("AddToDataBase 00002: write row: error 3260"));
    clock.advanceSeconds(1);
    retryTick();
    for (const char* table : {"00001", "00002"})
        EXPECT_EQ(timeText(QString::fromLatin1(table)), "2024/3/5 08:07:05, 2024/3/5 08:07:10") << table;
    // Nothing is kept any more: a further retry writes nothing.
    retryTick();
    EXPECT_EQ(times(QStringLiteral("00001")).size(), 2);

    // Twelve minutes of a row a minute under the lock: written at 9:13, the rows older than ten minutes
    // are gone, with a line as the first goes and one with their count and times as the lock ends.
    log.lines.clear();
    clock.set(DateTime(2024, 3, 5, 9, 0, 0));
    {
        WriteLock lock(path);
        for (int minute = 0; minute <= 12; ++minute, clock.advanceSeconds(60))
            rawTick();
    }
    EXPECT_EQ(log.lines.filter(QStringLiteral("Logging 00001: Data1.mdb locked by another program or full for more than 10 minutes: "
                                              "rows older than that are dropped, from the row of 2024/3/5 09:00:00 on")).size(), 1)
        << log.text();
    retryTick();
    EXPECT_EQ(log.lines.filter(QStringLiteral("Logging 00001: Data1.mdb was locked by another program or full for more than 10 minutes: "
                                              "3 rows from 2024/3/5 09:00:00 to 2024/3/5 09:02:00 were lost")).size(), 1)
        << log.text();
    const QStringList rows = times(QStringLiteral("00001"));
    ASSERT_EQ(rows.size(), 2 + 10) << timeText(QStringLiteral("00001"));
    EXPECT_EQ(rows[2], QStringLiteral("2024/3/5 09:03:00"));
    EXPECT_EQ(rows.last(), QStringLiteral("2024/3/5 09:12:00"));
}

TEST_F(LogPassTest, StartUpPassMakesEveryDevicesTablesOnceAndFindsThemAgain)
{
    {
        LogPass startUp;
        for (int n = 1; n <= 20; ++n)
            device(QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')), &startUp);
        // A name met again in another letter case is the same table.
        device(QStringLiteral("A"), &startUp);
        device(QStringLiteral("a"), &startUp);
    }
    QStringList tables = Database::OpenDatabase(path).TableDefs();
    EXPECT_EQ(tables.size(), 2 + 21 * 3);
    Warnings log;
    {
        LogPass again;
        device(QStringLiteral("00007"), &again);
        device(QStringLiteral("00021"), &again);
    }
    EXPECT_TRUE(log.lines.isEmpty()) << log.text();
    EXPECT_EQ(Database::OpenDatabase(path).TableDefs().size(), 2 + 22 * 3);
    rawTick();
    EXPECT_EQ(times(QStringLiteral("00021")).size(), 1);
}

TEST_F(LogPassTest, TheTemplateAndTheEventTableAreNoDeviceTables)
{
    const int baseRows = int(times(QStringLiteral("base")).size());
    const int eventRows = int(times(QStringLiteral("Event")).size());
    Warnings log;
    for (const char* name : {"base", "Event", "BASE", "event"}) {
        log.lines.clear();
        Machine& m = device(QLatin1String(name));
        EXPECT_THAT(log.text(), HasSubstr(std::string("device table name \"") + name + "\" refused")) << name;
        m.AddToDataBase();
        m.Add5Min(clock.now());
        m.Add1HourS(clock.now());
    }
    EXPECT_EQ(times(QStringLiteral("base")).size(), baseRows);
    EXPECT_EQ(times(QStringLiteral("Event")).size(), eventRows);
    EXPECT_EQ(Database::OpenDatabase(path).TableDefs(), (QStringList{"base", "Event"}));
    // A name that only contains them is an ordinary device table.
    device(QStringLiteral("base2"));
    EXPECT_TRUE(Database::OpenDatabase(path).HasTable(QStringLiteral("base2SpeedH")));
}

// The disk itself fills up (a small tmpfs under the database folder, with a file taking most of it): the
// reserve leaves room for the purge, and logging goes on once it has made room.
TEST_F(LogPassTest, LoggingGoesOnWhenTheDiskIsFull)
{
    const QString mount = folder.file(QStringLiteral("disk"));
    QDir().mkpath(mount);
    if (::geteuid() != 0 || QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=3m", "tmpfs", mount}) != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
    struct Unmount {
        QString at;
        LogConnection& kept;
        ~Unmount()
        {
            kept.close();
            QProcess::execute(QStringLiteral("umount"), {at});
        }
    } unmount{mount, data1};
    // The program folder's database lives on the small disk.
    const QString database = folder.file(QStringLiteral("database"));
    QDir(database).removeRecursively();
    ASSERT_TRUE(QFile::link(mount, database));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/Data1.mdb"), mount + QStringLiteral("/Data1.mdb")));
    QFile::setPermissions(mount + QStringLiteral("/Data1.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    Database::setFreeSpaceReserve(512 * 1024);
    device(QStringLiteral("00001"));
    {
        Database db = Database::OpenDatabase(path);
        db.BeginTrans();
        for (int i = 0; i < 2880; ++i)
            addRow(db, QStringLiteral("00001"), DateTime(2024, 3, 4).addSeconds(i * 30).toDbText(), 1.25, i);
        db.CommitTrans();
    }
    // A file takes the disk up to a little above the reserve.
    {
        QFile filler(mount + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        ASSERT_EQ(filler.write(QByteArray(int(QStorageInfo(mount).bytesAvailable() - 700 * 1024), 'x')) > 0, true);
    }

    // Twenty rows a pass from 3/5 20:00 on, across midnight: the disk short of the reserve purges 3/4, on
    // the 6th 3/5; every row goes in.
    Warnings log;
    clock.set(DateTime(2024, 3, 5, 20, 0, 0));
    const int passes = 300;
    int callsOn6th = 0;
    for (int i = 0; i < passes; ++i) {
        LogPass pass(&data1);
        for (int k = 0; k < 20; ++k, clock.advanceSeconds(5)) {
            devices[0]->AddToDataBase(&pass);
            callsOn6th += clock.now().day() == 6;
        }
    }
    EXPECT_EQ(rowsOfDay(QStringLiteral("00001"), "2024/3/4 "), 0) << log.text();
    EXPECT_EQ(rowsOfDay(QStringLiteral("00001"), "2024/3/6 "), callsOn6th) << log.text();
    EXPECT_EQ(times(QStringLiteral("00001")).last(), clock.now().addSeconds(-5).toDbText());
    EXPECT_THAT(log.text(), HasSubstr("DelOldestDay 00001: free space below the reserve: deleted the raw rows of 2024/3/4"));
    EXPECT_THAT(log.text(), ::testing::Not(HasSubstr("error")));
    EXPECT_THAT(log.text(), ::testing::Not(HasSubstr("commit")));
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
}
