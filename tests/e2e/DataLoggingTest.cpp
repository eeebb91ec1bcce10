// Logging against what other programs and the disk do to Data1.mdb: Lumivolta polls a plantsim plant
// while a second sqlite3 process holds the database's write lock (over rows, alarm events and a stop), or
// while the database lies on a small volume that is nearly or wholly full.
#include "platform/dao/Database.h"
#include "shared/ConfigFile.h"
#include "tests/e2e/Data1Rows.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/OtherProgramsLock.h"
#include "tests/support/TempProgramFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using lv::test::Program;
using lv::test::queryNumber;
using lv::test::rowsBetween;
using lv::test::slotsBetween;
using lv::test::waitFor;

// An inverter on serial line 1 and an ASCII inverter on line 2, at noon, polled at 500 ms a tick; a row a
// second from each.
class Logging : public ::testing::Test {
protected:
    // `inverter` adds options of the inverter ("flags=3"); the plant follows control.txt of the folder.
    void startPlant(const QStringList& inverter = {})
    {
        sim = std::make_unique<Program>(
            QStringLiteral(PLANTSIM_PATH),
            QStringList{"--folder", home.path(), "--start", "2024-06-21 12:00", "--speed", "0", "--control",
                        home.file(QStringLiteral("control.txt")), "serial", "1", "inverter", "1"}
                + inverter + QStringList{"serial", "2", "ascii", "7"},
            home.path());
        ASSERT_TRUE(sim->waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim->report());
        lv::ConfigFile config;
        config.Interval = 500;
        config.TimeSpend = 1;
        config.Devices = {
            {.TableName = "00000", .Number = 1, .Links = "0,RS232", .Model = "VR1020", .HumanName = "East", .UPSNum = -1},
            {.TableName = "00001", .Number = 7, .Links = "1,RS232", .Model = "W58A", .HumanName = "Garage", .UPSNum = -1}};
        config.SerialLinks = {{1, "9600,n,8,1"}, {2, "9600,n,8,1"}};
        home.write(QStringLiteral("Config.qcf"), lv::configText(config).toUtf8());
        lumivolta = std::make_unique<Program>(QStringLiteral(LUMIVOLTA_PATH), QStringList{}, home.path());
    }
    int rows(const char* table) { return queryNumber(database, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))); }
    // A new control text for the plant; a comment of its own length keeps each change visible.
    void control(const QString& text)
    {
        home.write(QStringLiteral("control.txt"), (text + QStringLiteral("# %1\n").arg(++changes_)).toUtf8());
    }
    // `lines` serial lines, each with a Modbus inverter and an ASCII inverter (devices 00000, 00001 on the
    // first line, and so on), polled every `interval` ms, a raw row every `savePeriod` s.
    void startLines(int lines, int interval, int savePeriod)
    {
        QStringList plant{"--folder", home.path(), "--start", "2024-06-21 12:00", "--speed", "0"};
        lv::ConfigFile config;
        config.Interval = lv::Integer(interval);
        config.TimeSpend = lv::Integer(savePeriod);
        for (int line = 1; line <= lines; ++line) {
            plant << "serial" << QString::number(line) << "inverter" << QString::number(line) << "ascii" << QString::number(10 + line);
            const QString link = QStringLiteral("%1,RS232").arg(line - 1);
            config.Devices.push_back({.TableName = table(2 * line - 2), .Number = lv::Integer(line), .Links = link, .Model = "VR1020",
                                      .HumanName = QStringLiteral("Roof %1").arg(line), .UPSNum = -1});
            config.Devices.push_back({.TableName = table(2 * line - 1), .Number = lv::Integer(10 + line), .Links = link, .Model = "W58A",
                                      .HumanName = QStringLiteral("Shed %1").arg(line), .UPSNum = -1});
            config.SerialLinks.push_back({lv::Integer(line), "9600,n,8,1"});
        }
        sim = std::make_unique<Program>(QStringLiteral(PLANTSIM_PATH), plant, home.path());
        ASSERT_TRUE(sim->waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim->report());
        home.write(QStringLiteral("Config.qcf"), lv::configText(config).toUtf8());
        lumivolta = std::make_unique<Program>(QStringLiteral(LUMIVOLTA_PATH), QStringList{}, home.path());
    }
    static QString table(int device) { return QStringLiteral("%1").arg(device, 5, 10, QLatin1Char('0')); }
    // The device tables of the first `devices` devices, made beforehand (as the settings editor makes them).
    void makeDeviceTables(int devices = 2)
    {
        lv::Database db = lv::Database::OpenDatabase(database);
        for (int d = 0; d < devices; ++d) {
            const QString device = table(d);
            for (const char* suffix : {"", "SpeedN", "SpeedH"}) {
                const QString name = device + QLatin1String(suffix);
                db.Execute(QStringLiteral("SELECT * Into [%1] From [base]").arg(name));
                db.Execute(QStringLiteral("CREATE INDEX MYINDEX on %1 (DateAndTime)").arg(name));
            }
        }
        db.Close();
    }
    // The days of history (rows before the plant's start day) that device 00000 still has.
    int daysOfHistory()
    {
        return queryNumber(database, QStringLiteral("SELECT COUNT(DISTINCT substr(DateAndTime, 1, 10)) FROM \"00000\" WHERE DateAndTime < '2024-06-21'"));
    }
    // Both devices logged a raw row in at least nine of ten save slots between `from` and `to`.
    void expectRowsInNearlyEverySlot(const QDateTime& from, const QDateTime& to, const QString& log)
    {
        for (const char* table : {"00000", "00001"}) {
            const int logged = rowsBetween(database, table, from, to);
            std::printf("%s: rows in %d of %d save slots\n", table, logged, slotsBetween(from, to, 1));
            EXPECT_GE(logged, slotsBetween(from, to, 1) * 9 / 10) << table << "\n" << qPrintable(log);
        }
    }
    // Fills the small volume with a file until `left` bytes are free (0: until it takes no more).
    void leaveFree(qint64 left)
    {
        QFile filler(volume + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (QStorageInfo(volume).bytesAvailable() > left + block.size() && filler.write(block) == block.size())
            filler.flush();
        if (left == 0)
            while (filler.write(block) > 0 && filler.flush()) {
            }
        filler.close();
    }
    bool logging()
    {
        return QTest::qWaitFor([&] { return rows("00000") > 0 && rows("00001") > 0; }, 30000);
    }

    // Puts the database folder on a tmpfs of `size` ("3m"); false where no tmpfs can be mounted.
    bool smallVolume(const char* size)
    {
        volume = home.file(QStringLiteral("volume"));
        QDir().mkpath(volume);
        if (::geteuid() != 0 || QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(QLatin1String(size)), "tmpfs", volume}) != 0)
            return false;
        mounted = true;
        return QFile::link(volume, home.file(QStringLiteral("database")));
    }
    void TearDown() override
    {
        lumivolta.reset();
        sim.reset();
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {volume});
    }

    lv::test::TempProgramFolder home;
    int changes_ = 0;
    QString database;
    QString volume;
    bool mounted = false;
    std::unique_ptr<Program> sim;
    std::unique_ptr<Program> lumivolta;
};

// Days of raw rows of table `table`, one row every `seconds` s over the `hours` around noon of each day (the
// whole day by default); a transaction a day with the journal emptied after it, so the journal never needs
// more than a day's room.
void addHistory(const QString& database, const QString& table, const QDate& firstDay, int days, int seconds, int hours = 24)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    const QByteArray sql = "INSERT INTO \"" + table.toUtf8() + "\" VALUES(?, 1.5, 6.5, 300, 0, 5, 0, 1.5, 0, 800, 35, 12345)";
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    for (int day = 0; day < days; ++day) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int second = (24 - hours) * 1800; second < (24 + hours) * 1800; second += seconds) {
            const QByteArray time = QDateTime(firstDay.addDays(day), QTime(0, 0).addSecs(second)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            sqlite3_bind_text(insert, 1, time.constData(), int(time.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
            sqlite3_reset(insert);
        }
        EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// Another program holds the write lock for 5 s, longer than five save periods: every row of those seconds
// is kept with its own time and written once the lock ends, and nothing is lost.
TEST_F(Logging, RowsThatMeetAnotherProgramsWriteLockAreWrittenWhenItEnds)
{
    if (lv::test::OtherProgramsLock::shell().isEmpty())
        GTEST_SKIP() << "sqlite3 command-line shell not installed";
    database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    startPlant();
    ASSERT_TRUE(logging()) << qPrintable(lumivolta->readAll());

    lv::test::OtherProgramsLock lock(database);
    ASSERT_TRUE(lock.held());
    const QDateTime lockedFrom = QDateTime::currentDateTime();
    QTest::qWait(5000);
    const QDateTime lockedUntil = QDateTime::currentDateTime();
    ASSERT_TRUE(lock.release());
    QTest::qWait(3000);

    const QString log = lumivolta->readAll();
    // A second whose tick came late may have no row; every other second has its row.
    const int saveSlots = slotsBetween(lockedFrom, lockedUntil, 1);
    for (const char* table : {"00000", "00001"}) {
        const int logged = rowsBetween(database, table, lockedFrom, lockedUntil);
        std::printf("%s: rows in %d of %d save slots under the lock\n", table, logged, saveSlots);
        EXPECT_GE(logged, saveSlots - 1) << table << "\n" << qPrintable(log);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("error 3260"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("lost"))) << qPrintable(log);
}

// Six days of history on a 3 MB volume with about half a MB left, far less than the usual reserve of free
// space: the reserve shrinks to what the volume can give, so a full database purges a day or two and
// the rows go on into the room it made, instead of every row purging another day.
TEST_F(Logging, ASmallVolumeKeepsItsHistoryAndGoesOnLogging)
{
    if (!smallVolume("3m"))
        GTEST_SKIP() << "mounting a tmpfs needs root";
    database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    makeDeviceTables();
    addHistory(database, QStringLiteral("00000"), QDate(2024, 6, 15), 6, 22);
    const qint64 left = QStorageInfo(volume).bytesAvailable();
    std::printf("3 MB volume: %lld bytes left beside six days of history\n", left);
    ASSERT_GT(left, 100 * 1024);
    ASSERT_EQ(daysOfHistory(), 6);

    startPlant();
    ASSERT_TRUE(logging()) << qPrintable(lumivolta->readAll());
    const QDateTime from = QDateTime::currentDateTime();
    QTest::qWait(20000);
    const QDateTime to = QDateTime::currentDateTime();
    const QString log = lumivolta->readAll();
    std::printf("days of history kept: %d of 6\n", daysOfHistory());
    EXPECT_GE(daysOfHistory(), 4) << qPrintable(log);
    expectRowsInNearlyEverySlot(from, to, log);
}

// Four days of history on a 4 MB volume with 150 kB left beside them: the reserve of free space (a quarter
// of the volume) calls for a purge, which runs in transactions of its own, in parts where a day's journal
// does not fit, and makes room: the rows go on and the log says which day went.
TEST_F(Logging, APurgeOnANearlyFullVolumeMakesRoomForTheRows)
{
    if (!smallVolume("4m"))
        GTEST_SKIP() << "mounting a tmpfs needs root";
    database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    makeDeviceTables();
    addHistory(database, QStringLiteral("00000"), QDate(2024, 6, 17), 4, 22);
    leaveFree(150 * 1024);
    ASSERT_EQ(daysOfHistory(), 4);

    startPlant();
    ASSERT_TRUE(logging()) << qPrintable(lumivolta->readAll());
    const QDateTime from = QDateTime::currentDateTime();
    QTest::qWait(8000);
    const QDateTime to = QDateTime::currentDateTime();
    const QString log = lumivolta->readAll();
    for (const QString& line : log.split(QLatin1Char('\n')).filter(QStringLiteral("DelOldestDay")))
        std::printf("%s\n", qPrintable(line));
    std::printf("4 MB volume, 150 kB free: days of history kept %d of 4\n", daysOfHistory());
    EXPECT_GE(daysOfHistory(), 1) << qPrintable(log);
    EXPECT_LE(daysOfHistory(), 3) << qPrintable(log);
    expectRowsInNearlyEverySlot(from, to, log);
    EXPECT_TRUE(log.contains(QStringLiteral("DelOldestDay 00000: free space below the reserve: deleted the raw rows of 2024/6/17"))) << qPrintable(log);
    // On a busy machine a commit may meet the full volume while the test's own reads hold the journal's
    // checkpoint back: its rows are held and go in later (the slots above count them). Nothing else fails.
    for (const QString& line : log.split(QLatin1Char('\n')).filter(QStringLiteral("failed")))
        EXPECT_TRUE(line.startsWith(QStringLiteral("LogPass: commit failed, its rows are held"))) << qPrintable(line);
    EXPECT_FALSE(log.contains(QStringLiteral("are lost"))) << qPrintable(log);
}

// Four devices on a 4 MB volume with 70 kB free beside twenty small days of history in two of them (a row
// every 3 minutes over the daylight hours), a raw row a second from each: the rows of 80 s need several
// purges in a row. Each purge deletes the oldest day, one at a time as the rows use up the pages it
// freed, never today; every device keeps nearly every row, nothing is lost or dropped, and most of the
// history stays.
TEST_F(Logging, AFullVolumeMakesRoomFromEarlierDaysOnlyAndKeepsTodaysRows)
{
    if (!smallVolume("4m"))
        GTEST_SKIP() << "mounting a tmpfs needs root";
    database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    makeDeviceTables(4);
    constexpr int kDays = 20;
    for (int device : {0, 1})
        addHistory(database, table(device), QDate(2024, 5, 20), kDays, 180, 6);
    ASSERT_GT(QStorageInfo(volume).bytesAvailable(), 70 * 1024);
    leaveFree(70 * 1024);
    ASSERT_EQ(daysOfHistory(), kDays);

    startLines(2, 250, 1);
    const QDateTime from = QDateTime::currentDateTime();
    QTest::qWait(80000);
    const QDateTime to = QDateTime::currentDateTime();
    const QString log = lumivolta->readAll();
    const QStringList purges = log.split(QLatin1Char('\n')).filter(QStringLiteral("deleted the raw rows of"));
    for (const QString& line : log.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("DelOldestDay|room|commit|lost|dropped"))))
        std::printf("%s\n", qPrintable(line));
    const int daysLeft = daysOfHistory();
    std::printf("4 MB volume, 70 kB free: %d purge lines, days of history left %d of %d\n", int(purges.size()), daysLeft, kDays);
    const QDate today = QDate::currentDate();
    EXPECT_FALSE(log.contains(QStringLiteral("deleted the raw rows of %1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day())))
        << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("lost")) || log.contains(QStringLiteral("dropped"))) << qPrintable(log);
    // Several purges, each of one whole day: the days that went are the oldest, as many as were purged.
    EXPECT_GE(purges.size(), 3) << qPrintable(log);
    EXPECT_TRUE(purges.filter(QStringLiteral("then failed")).isEmpty()) << qPrintable(log);
    const QSet<QString> daysPurged = [&] {
        QSet<QString> days;
        for (const QString& line : purges)
            days.insert(line.section(QStringLiteral("deleted the raw rows of "), 1).section(QLatin1Char(' '), 0, 0));
        return days;
    }();
    EXPECT_EQ(daysLeft, kDays - int(daysPurged.size())) << qPrintable(log);
    EXPECT_GE(daysLeft, kDays / 2) << qPrintable(log);
    for (int device = 0; device < 4; ++device) {
        const int logged = rowsBetween(database, qPrintable(table(device)), from, to);
        const int saveSlots = slotsBetween(from, to, 1);
        std::printf("4 MB volume, 70 kB free: device %s kept %d of %d rows\n", qPrintable(table(device)), logged, saveSlots);
        EXPECT_GE(logged, saveSlots * 85 / 100) << qPrintable(table(device)) << "\n" << qPrintable(log);
    }
}

// Six devices on three lines at a 200 ms poll while another program holds the write lock for 30 s: the
// poll goes on undisturbed (no healthy device is taken for one with bad replies), the rows of the locked
// span go in when it ends, each on the time of its save slot.
TEST_F(Logging, ALockNeitherStallsThePollNorMovesTheRowsOffTheirSlots)
{
    if (lv::test::OtherProgramsLock::shell().isEmpty())
        GTEST_SKIP() << "sqlite3 command-line shell not installed";
    database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    startLines(3, 200, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int device = 0; device < 6; ++device)
            if (rows(qPrintable(table(device))) <= 0)
                return false;
        return true;
    }, 30000)) << qPrintable(lumivolta->readAll());

    lv::test::OtherProgramsLock lock(database);
    ASSERT_TRUE(lock.held());
    const QDateTime lockedFrom = QDateTime::currentDateTime();
    QTest::qWait(30000);
    const QDateTime lockedUntil = QDateTime::currentDateTime();
    ASSERT_TRUE(lock.release());
    QTest::qWait(3000);

    const QString log = lumivolta->readAll();
    EXPECT_TRUE(log.contains(QStringLiteral("error 3260"))) << "the program never met the lock\n" << qPrintable(log);
    // A poll that waited for the lock would read replies after their reads on nearly every tick of the 30 s;
    // a busy machine may do so now and then. No reply may go bad for what it holds.
    int lateReads = 0;
    for (const QString& line : log.split(QLatin1Char('\n')).filter(QStringLiteral("bad replies"))) {
        std::printf("%s\n", qPrintable(line));
        if (line.contains(QStringLiteral("(reply after its read)")))
            ++lateReads;
        else
            EXPECT_TRUE(line.contains(QStringLiteral("good replies again after"))) << qPrintable(line);
    }
    EXPECT_LE(lateReads, 3) << qPrintable(log);
    const int saveSlots = slotsBetween(lockedFrom, lockedUntil, 5);
    for (int device = 0; device < 6; ++device) {
        const QString name = table(device);
        const int logged = rowsBetween(database, qPrintable(name), lockedFrom, lockedUntil);
        const int offSlot = queryNumber(database, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE CAST(substr(DateAndTime, -2) AS INTEGER) % 5 <> 0")
                                                      .arg(name));
        std::printf("device %s: %d of %d rows over the 30 s lock, %d rows off their slot\n", qPrintable(name), logged, saveSlots, offSlot);
        EXPECT_GE(logged, saveSlots - 1) << qPrintable(name) << "\n" << qPrintable(log);
        EXPECT_EQ(offSlot, 0) << qPrintable(name);
    }
}

// A fresh 4 MB volume with 600 kB free and nothing to purge: the device tables are made, and rows and the
// event rows of a raised alarm go into the reserve.
TEST_F(Logging, ASmallVolumeWithNothingToPurgeTakesRowsAndEvents)
{
    if (!smallVolume("4m"))
        GTEST_SKIP() << "mounting a tmpfs needs root";
    database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    leaveFree(600 * 1024);
    startPlant({"flags=3"});
    const bool logged = waitFor([&] { return rows("00000") >= 5 && rows("00001") >= 5; }, 15000, {lumivolta.get()});
    const int events = queryNumber(database, QStringLiteral("SELECT COUNT(*) FROM Event WHERE EventMun = 3 AND Type <> 0"));
    std::printf("4 MB volume, 600 kB free, nothing to purge: raw rows %d and %d, raised-alarm rows %d\n", rows("00000"),
                rows("00001"), events);
    EXPECT_TRUE(logged) << qPrintable(lumivolta->readAll());
    EXPECT_EQ(events, 1) << qPrintable(lumivolta->readAll());
}

// A volume without a byte left at start: the log says once that it is full, and the language table, which
// is only read, still loads.
TEST_F(Logging, AFullVolumeIsSaidOnceAndTheLanguageTableStillLoads)
{
    if (!smallVolume("4m"))
        GTEST_SKIP() << "mounting a tmpfs needs root";
    database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    for (const char* name : {"LangData.mdb", "Event.mdb"})
        ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("database/") + QLatin1String(name)), volume + QLatin1Char('/') + QLatin1String(name)));
    leaveFree(0);
    startPlant();
    ASSERT_TRUE(waitFor([&] { return lumivolta->readAll().contains(QStringLiteral("is full")); }, 15000, {lumivolta.get()}))
        << qPrintable(lumivolta->report());
    QTest::qWait(3000); // a few save periods more
    const QString log = lumivolta->readAll();
    for (const QString& line : log.split(QLatin1Char('\n')).filter(QStringLiteral("full")))
        std::printf("%s\n", qPrintable(line));
    EXPECT_EQ(log.count(QStringLiteral("Data1.mdb is full")), 1) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("LoadLanguageTable"))) << qPrintable(log);
}

// An alarm raised while another program holds the write lock: its event row waits for the lock and goes
// in before the row of its clearing, as the raw rows of those seconds do.
TEST_F(Logging, AnAlarmRaisedDuringALockKeepsItsRaisedRow)
{
    database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    startPlant();
    ASSERT_TRUE(logging()) << qPrintable(lumivolta->readAll());
    if (lv::test::OtherProgramsLock::shell().isEmpty())
        GTEST_SKIP() << "sqlite3 command-line shell not installed";
    lv::test::OtherProgramsLock lock(database);
    ASSERT_TRUE(lock.held());
    control(QStringLiteral("1 flags=3\n"));
    // The data board, written again whenever it is taken away, shows when the alarm has been decoded.
    const QString board = home.file(QStringLiteral("AUTOLED.txt"));
    ASSERT_TRUE(waitFor([&] {
        QFile file(board);
        const bool raised = file.open(QIODevice::ReadOnly) && file.readAll().contains(",FFFT");
        QFile::remove(board);
        return raised;
    }, 10000, {lumivolta.get()})) << qPrintable(lumivolta->report());
    lock.release();
    control(QString());
    const auto events = [&](bool raised) {
        return queryNumber(database, QStringLiteral("SELECT COUNT(*) FROM Event WHERE MachineMun = 1 AND EventMun = 3 AND Type %1 0")
                                         .arg(QLatin1String(raised ? "<>" : "=")));
    };
    ASSERT_TRUE(waitFor([&] { return events(false) == 1; }, 10000, {lumivolta.get()})) << qPrintable(lumivolta->report());
    const QString log = lumivolta->readAll();
    EXPECT_TRUE(log.contains(QStringLiteral("error 3260"))) << "the program never met the lock\n" << qPrintable(log);
    EXPECT_EQ(events(true), 1) << qPrintable(log);
    EXPECT_EQ(queryNumber(database, QStringLiteral("SELECT COUNT(*) FROM Event WHERE EventMun = 3 AND Type <> 0 AND DateAndTime > "
                                                   "(SELECT MAX(DateAndTime) FROM Event WHERE EventMun = 3 AND Type = 0)")),
              0) << "raised before cleared";
}

// A stop during a lock that ends a second later: the rows held for it go in before the program ends.
TEST_F(Logging, AStopDuringALockWaitsBrieflyForIt)
{
    database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    startPlant();
    ASSERT_TRUE(logging()) << qPrintable(lumivolta->readAll());
    if (lv::test::OtherProgramsLock::shell().isEmpty())
        GTEST_SKIP() << "sqlite3 command-line shell not installed";
    lv::test::OtherProgramsLock lock(database);
    ASSERT_TRUE(lock.held());
    const QDateTime lockedFrom = QDateTime::currentDateTime();
    QTest::qWait(3000);
    const QDateTime stoppedAt = QDateTime::currentDateTime();
    lumivolta->process.terminate();
    QTest::qWait(1000);
    lock.release();
    ASSERT_TRUE(lumivolta->process.waitForFinished(10000));
    const QString log = lumivolta->readAll();
    EXPECT_TRUE(log.contains(QStringLiteral("error 3260"))) << "the program never met the lock\n" << qPrintable(log);
    for (const char* table : {"00000", "00001"}) {
        const int logged = rowsBetween(database, table, lockedFrom, stoppedAt);
        std::printf("%s: rows in %d of %d save slots between the lock and the stop\n", table, logged, slotsBetween(lockedFrom, stoppedAt, 1));
        EXPECT_GE(logged, slotsBetween(lockedFrom, stoppedAt, 1) - 1) << table << "\n" << qPrintable(log);
    }
    EXPECT_FALSE(log.contains(QStringLiteral("lost"))) << qPrintable(log);
}

} // namespace
