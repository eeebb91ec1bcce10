// Logging under storage faults, in the manner of SQLite's own full-disk and I/O-error tests: a VFS shim of
// the tests' own sits under Data1.mdb and fails chosen writes with SQLITE_FULL, or refuses the write lock
// with SQLITE_BUSY as another program's lock would, at chosen steps and in seeded random schedules; a size
// cap stands for a volume that takes no more pages for the file while its journal still has room, so
// purges go through. Three devices log a raw row every 5 s (two of them with two earlier days of
// history), an average every minute and an event now and then, over the logging timer's kept connection.
// After every schedule the faults end, the held rows go in, and the invariants are checked: no row of the
// day being written is deleted, every raw, average and event row is in the database as often as it was
// made or counted in a log line, the file is whole, and no statement waited for the lock (the engine's
// busy handler sleeps through the VFS, which counts the sleeps).
#include "tests/support/DaoFixture.h"

#include "device/DeviceLog.h"
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/WarningCatcher.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sqlite3.h>

using namespace lv;
using namespace lv::test;

namespace {

// What the shim does to the next writes and lock requests. Steps count every write of any file of the
// database (the file itself, its journal), from 1.
struct Faults {
    long writes = 0;
    std::set<long> fullAt;   // the writes that fail with SQLITE_FULL
    long fullFrom = 0;       // every write from this one on fails (0: none), a disk that stays full
    bool locked = false;     // another program holds the write lock
    long journalRoom = 0;    // writes to the journal past this many bytes fail (0: no limit), a disk whose
                             // free space takes a small journal only
    bool fileFull = false;   // writes to the database file itself fail (its journal's pages cannot go in)
    long lockRefusals = 0;
    long fullWrites = 0;
    long sleeps = 0; // the engine's waits, for a lock among others
};
Faults g_faults;

struct ShimFile {
    sqlite3_file base;
    bool journal;
    sqlite3_file* real; // allocated right behind this struct
};

sqlite3_vfs* g_realVfs = nullptr;

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->real;
}

int shimWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    const long step = ++g_faults.writes;
    const bool pastRoom = g_faults.journalRoom > 0 && reinterpret_cast<ShimFile*>(f)->journal
        && offset + amount > g_faults.journalRoom;
    const bool fileFull = g_faults.fileFull && !reinterpret_cast<ShimFile*>(f)->journal;
    if (pastRoom || fileFull || g_faults.fullAt.count(step) || (g_faults.fullFrom > 0 && step >= g_faults.fullFrom)) {
        ++g_faults.fullWrites;
        return SQLITE_FULL;
    }
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}

int shimShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    // Slot 0 of the WAL index is the write lock: another program holding it refuses it to us.
    if (g_faults.locked && offset == 0 && (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE)) {
        ++g_faults.lockRefusals;
        return SQLITE_BUSY;
    }
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}

int shimClose(sqlite3_file* f)
{
    const int rc = realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

// Every method but the write and the lock forwards to the real file.
const sqlite3_io_methods* shimMethods()
{
    static sqlite3_io_methods methods = [] {
        sqlite3_io_methods m{};
        m.iVersion = 3;
        m.xClose = shimClose;
        m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), b, n, o); };
        m.xWrite = shimWrite;
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return realOf(f)->pMethods->xTruncate(realOf(f), s); };
        m.xSync = [](sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); };
        m.xLock = [](sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); };
        m.xFileControl = [](sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); };
        m.xSectorSize = [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); };
        m.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** p) { return realOf(f)->pMethods->xShmMap(realOf(f), r, s, e, p); };
        m.xShmLock = shimShmLock;
        m.xShmBarrier = [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int d) { return realOf(f)->pMethods->xShmUnmap(realOf(f), d); };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return realOf(f)->pMethods->xFetch(realOf(f), o, n, p); };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); };
        return m;
    }();
    return &methods;
}

int shimOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->journal = (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
    f->pMethods = nullptr;
    const int rc = g_realVfs->xOpen(g_realVfs, name, shim->real, flags, outFlags);
    if (shim->real->pMethods)
        f->pMethods = shimMethods();
    (void)vfs;
    return rc;
}

// The shim as the default VFS while it lives, so every connection the logging opens goes through it.
class FaultyDisk {
public:
    FaultyDisk()
    {
        g_realVfs = sqlite3_vfs_find(nullptr);
        vfs_ = *g_realVfs;
        vfs_.zName = "lv-faulty-disk";
        vfs_.szOsFile = int(sizeof(ShimFile)) + g_realVfs->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = shimOpen;
        vfs_.xSleep = [](sqlite3_vfs*, int microseconds) {
            ++g_faults.sleeps;
            return g_realVfs->xSleep(g_realVfs, microseconds);
        };
        sqlite3_vfs_register(&vfs_, 1);
        g_faults = Faults{};
    }
    ~FaultyDisk()
    {
        sqlite3_vfs_register(g_realVfs, 1);
        sqlite3_vfs_unregister(&vfs_);
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

private:
    sqlite3_vfs vfs_{};
};

// One fault of a schedule: from tick `from` to tick `to` (excluded) the disk is full (the writes fail
// from the first write of `from` on), another program holds the lock, the file may not grow past its
// size at `from` (rows take its free pages, then purges make room), or the journal has room for a commit
// of a row or two but not for a whole pass; or a single write fails.
struct Fault {
    enum Kind { FullDisk, Lock, FailedWrite, Capped, TightJournal } kind;
    int from;
    int to;
    long write = 0; // FailedWrite: the step, counted from the start of the schedule
};

struct Schedule {
    std::string name;
    std::vector<Fault> faults;
    bool lossAllowed = false; // a fault outlasts the bound of a held row
};

void PrintTo(const Schedule& s, std::ostream* os)
{
    *os << s.name;
}

const QStringList kDevices{"00001", "00002", "00003"};
// Journal room for five pages: a commit of one or two rows, not of a pass of three.
constexpr long kTightJournal = 32 + 5 * (4096 + 24);
constexpr int kTicks = 180; // 15 minutes of 5-second save slots, longer than the bound of a held row

class LoggingFaults : public DaoTest {
protected:
    LoggingFaults() : clock(DateTime(2024, 3, 5, 8, 0, 0))
    {
        Clock::setInstance(&clock);
        // Values of a plant at work: a raw row takes its full size in the file.
        values.Output_power = 1523.25;
        values.AC_output_current_L1 = 6.625;
        values.DC1_input_voltage = 312.5;
        values.DC1_input_current = 5.125;
        values.Input_power1 = 1601.5;
        values.Temperature[0] = 31.75;
        values.Total_power = 123456;
    }
    ~LoggingFaults() override { Clock::setInstance(nullptr); }

    void SetUp() override
    {
        path = ship(QStringLiteral("Data1.mdb"));
        Database db = Database::OpenDatabase(path);
        db.BeginTrans();
        for (const QString& t : kDevices)
            createDeviceTables(db, t);
        // Two earlier days in two of the three devices, a row every half hour: a purge has days to take,
        // and a capped file has taken them all within a few minutes.
        for (const QString& t : {kDevices[0], kDevices[1]})
            for (int i = 0; i < 2 * 48; ++i)
                addRow(db, t, DateTime(2024, 3, 3).addMinutes(i * 30).toDbText(), 1);
        db.CommitTrans();
        db.Close();
        for (const QString& t : kDevices)
            logs.emplace_back(std::make_unique<DeviceLog>())->CreateDeviceTables(t, nullptr);
    }

    // Runs the schedule's ticks, then a minute without faults, and returns the log.
    QStringList run(const Schedule& schedule)
    {
        test::WarningCatcher log;
        {
            FaultyDisk disk;
            // The other program, whose lock the shim plays, has the file open all along, as a program
            // holding its lock would: the journal's index stays valid when the logging closes its own.
            sqlite3* other = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(other, "SELECT COUNT(*) FROM Event", nullptr, nullptr, nullptr);
            for (int tick = 0; tick < kTicks; ++tick) {
                apply(schedule, tick);
                logTick(tick);
                clock.advanceSeconds(5);
            }
            lockRefusals = g_faults.lockRefusals;
            failedWrites = g_faults.fullWrites;
            sleeps = g_faults.sleeps;
            g_faults = Faults{};
            capFile(false);
            for (int tick = kTicks; tick < kTicks + 12; ++tick, clock.advanceSeconds(5))
                logTick(tick);
            data1.close();
            sqlite3_close(other);
        }
        return log.lines();
    }

    void apply(const Schedule& schedule, int tick)
    {
        g_faults.locked = false;
        g_faults.fullFrom = 0;
        g_faults.journalRoom = 0;
        bool capped = false;
        for (const Fault& f : schedule.faults) {
            if (f.kind == Fault::FailedWrite) {
                g_faults.fullAt.insert(f.write);
                continue;
            }
            if (tick < f.from || tick >= f.to)
                continue;
            if (f.kind == Fault::Lock)
                g_faults.locked = true;
            else if (f.kind == Fault::Capped)
                capped = true;
            else if (f.kind == Fault::TightJournal)
                g_faults.journalRoom = kTightJournal;
            else
                g_faults.fullFrom = g_faults.writes + 1;
        }
        capFile(capped);
    }

    // Caps the file at its size (the size it has when the cap starts), or lifts the cap; the logging's
    // connection takes the change when it opens again.
    void capFile(bool capped)
    {
        if (capped == (capBytes_ > 0))
            return;
        capBytes_ = capped ? pragmaNumber("page_count") * pragmaNumber("page_size") : 0;
        Database::setSizeCap(capped ? capBytes_ : Database::kDefaultSizeCap);
        data1.close();
    }

    sqlite3_int64 pragmaNumber(const char* name) const
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, (std::string("PRAGMA ") + name).c_str(), -1, &s, nullptr);
        sqlite3_step(s);
        const sqlite3_int64 value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return value;
    }

    // One tick of the logging timer: held rows first, then every device's raw row of this save slot; an
    // average pass every minute; an event now and then, raised outside the pass as decoding raises it.
    void logTick(int tick)
    {
        const DateTime slot = clock.now();
        if (tick % 7 == 3) {
            logs[size_t(tick % 3)]->AddEvent(slot, Integer(tick % 3), QStringLiteral("Machine"), 16, tick % 2 == 0);
            events.insert(slot.toDbText());
        }
        LogPass pass(&data1);
        for (const auto& log : logs)
            log->RetryRawRow(&pass);
        for (size_t d = 0; d < logs.size(); ++d) {
            logs[d]->AddToDataBase(values, slot, &pass);
            raw[kDevices[int(d)]].insert(slot.toDbText());
        }
        if (tick % 12 == 11)
            for (size_t d = 0; d < logs.size(); ++d) {
                logs[d]->Add5Min(slot, 12345, &pass);
                averages[kDevices[int(d)]].emplace(slot.dayStart().addHours(slot.hour()).addMinutes(slot.minute() / 5 * 5).toDbText(),
                                                   slot);
            }
    }

    // The times of `table`'s rows, each with how often it occurs.
    std::map<QString, int> stored(const QString& table, const QString& where = {})
    {
        Database db = Database::OpenDatabase(path);
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table + where);
        std::map<QString, int> out;
        for (; !rs.Eof(); rs.MoveNext())
            ++out[rs.Fields(0).Text()];
        return out;
    }

    // The spans that log lines of `device` count as lost, with their counts.
    struct Lost {
        int count;
        QString first;
        QString last;
    };
    static std::vector<Lost> lostOf(const QStringList& log, const QString& device)
    {
        static const QRegularExpression line(QStringLiteral("^Logging (\\S+): .*: (\\d+) rows from (.+) to (.+) (were lost|waiting for Data1.mdb are lost)$"));
        std::vector<Lost> out;
        for (const QString& text : log) {
            const QRegularExpressionMatch m = line.match(text);
            if (m.hasMatch() && m.captured(1) == device)
                out.push_back(Lost{m.captured(2).toInt(), m.captured(3), m.captured(4)});
        }
        return out;
    }

    static DateTime timeOf(const QString& text) { return DateTime::parseDbText(text).value_or(DateTime()); }

    // The invariants after a schedule; `lossAllowed` for a schedule whose faults outlast the bound.
    void check(const QStringList& log, bool lossAllowed)
    {
        const std::string text = log.join(QLatin1Char('\n')).toStdString();
        for (const QString& device : kDevices) {
            const std::map<QString, int> today = stored(device, QStringLiteral(" where DateAndTime >= #2024/3/5 00:00:00#"));
            std::vector<Lost> lost = lostOf(log, device);
            int counted = 0;
            for (const Lost& l : lost)
                counted += l.count;
            int missing = 0;
            for (const QString& time : raw[device]) {
                const auto found = today.find(time);
                if (found != today.end()) {
                    EXPECT_EQ(found->second, 1) << device.toStdString() << " " << time.toStdString() << " twice";
                    continue;
                }
                ++missing;
                const DateTime t = timeOf(time);
                const bool inSpan = std::any_of(lost.begin(), lost.end(), [&](const Lost& l) {
                    return timeOf(l.first) <= t && t <= timeOf(l.last);
                });
                EXPECT_TRUE(inSpan) << device.toStdString() << ": row of " << time.toStdString() << " neither stored nor counted\n" << text;
            }
            EXPECT_EQ(today.size(), raw[device].size() - size_t(missing)) << device.toStdString() << ": rows of no save slot";
            // Every counted row is missing: the counts are the rows lost, not more. The lost lines count
            // averages and events of the device too.
            EXPECT_LE(missing, counted) << device.toStdString() << "\n" << text;
            if (!lossAllowed) {
                EXPECT_EQ(missing, 0) << device.toStdString() << "\n" << text;
            }
            checkAverages(device, lost, text);
        }
        const std::map<QString, int> eventRows = stored(QStringLiteral("Event"));
        for (const QString& time : events)
            if (!eventRows.count(time)) {
                const bool counted = std::any_of(kDevices.begin(), kDevices.end(), [&](const QString& d) {
                    const std::vector<Lost> lost = lostOf(log, d);
                    return std::any_of(lost.begin(), lost.end(), [&](const Lost& l) {
                        const DateTime t = timeOf(time);
                        return timeOf(l.first) <= t && t <= timeOf(l.last);
                    });
                });
                EXPECT_TRUE(counted) << "event of " << time.toStdString() << " neither stored nor counted";
            }
        for (const QString& line : log)
            EXPECT_FALSE(line.contains(QStringLiteral("raw rows of 2024/3/5"))) << line.toStdString();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
        sqlite3_step(s);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
        sqlite3_finalize(s);
        sqlite3_close(db);
        for (const auto& l : logs)
            EXPECT_FALSE(l->HoldsRows());
        // A lock fails a logging statement at once: the poll's thread never waits for it.
        EXPECT_EQ(sleeps, 0) << "the logging waited for a lock " << sleeps << " times";
    }

    static bool inSpan(const std::vector<Lost>& lost, const DateTime& t)
    {
        return std::any_of(lost.begin(), lost.end(), [&](const Lost& l) { return timeOf(l.first) <= t && t <= timeOf(l.last); });
    }

    // Each 5-minute slot has as many rows as calls averaged it, less those counted lost (by the time of
    // their call): none twice, none missing uncounted.
    void checkAverages(const QString& device, const std::vector<Lost>& lost, const std::string& text)
    {
        const std::map<QString, int> rows = stored(device + QStringLiteral("SpeedN"));
        std::map<QString, int> made;
        std::map<QString, int> counted;
        for (const auto& [start, call] : averages[device]) {
            ++made[start];
            counted[start] += inSpan(lost, call);
        }
        for (const auto& [start, count] : rows)
            EXPECT_TRUE(made.count(start)) << device.toStdString() << ": average row of " << start.toStdString() << " never made";
        for (const auto& [start, calls] : made) {
            const int got = rows.count(start) ? rows.at(start) : 0;
            EXPECT_LE(got, calls) << device.toStdString() << ": average of " << start.toStdString() << " stored twice";
            EXPECT_GE(got, calls - counted[start]) << device.toStdString() << ": average of " << start.toStdString()
                                                   << " neither stored nor counted\n" << text;
        }
    }

    ManualClock clock;
    QString path;
    LogConnection data1;
    std::vector<std::unique_ptr<DeviceLog>> logs;
    DeviceValues values;
    std::map<QString, std::set<QString>> raw; // the raw rows made, by device
    std::set<QString> events;
    std::map<QString, std::multimap<QString, DateTime>> averages; // the 5-minute rows made, by device: slot start, call time
    long lockRefusals = 0;
    long failedWrites = 0;
    long sleeps = 0;
    sqlite3_int64 capBytes_ = 0;
};

// A purge whose day holds a second of more rows than the journal's room takes: the parts before that second
// are deleted and logged once, with the parts that deleted rows. The next purge, which gets no further in
// that day, deletes the next day instead (logging no deletion of the stuck day again); once no day before
// today is left beside the stuck rows, a purge deletes nothing.
TEST_F(LoggingFaults, APurgeThatFailsPartWayLogsWhatItDeletedOnceAndTheNextTakesTheNextDay)
{
    {
        Database db = Database::OpenDatabase(path);
        db.BeginTrans();
        for (int i = 0; i < 6000; ++i)
            addRow(db, kDevices[0], DateTime(2024, 3, 3, 18, 0, 0).toDbText(), 1);
        db.CommitTrans();
    }
    test::WarningCatcher log;
    FaultyDisk disk;
    g_faults.journalRoom = 128 * 1024;
    std::vector<bool> deleted;
    for (int purge = 0; purge < 3; ++purge, clock.advanceSeconds(5)) {
        LogPass pass(&data1);
        deleted.push_back(pass.DelOldestDay("database full"));
    }
    data1.close();
    EXPECT_EQ(deleted, (std::vector<bool>{true, true, false}));
    const QString text = log.lines().join(QLatin1Char('\n'));
    EXPECT_EQ(log.lines().filter(QStringLiteral("DelOldestDay 00001: database full: deleted the raw rows of 2024/3/3 from "
                                              "00:00:00 to 17:59:59 in 2 parts, then failed"))
                  .size(),
              1)
        << text.toStdString();
    for (const QString& line : {QStringLiteral("DelOldestDay 00002: database full: deleted the raw rows of 2024/3/3"),
                                QStringLiteral("DelOldestDay 00001: database full: deleted the raw rows of 2024/3/4"),
                                QStringLiteral("DelOldestDay 00002: database full: deleted the raw rows of 2024/3/4")})
        EXPECT_EQ(log.lines().filter(line).size(), 1) << line.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(log.lines().filter(QStringLiteral("deleted")).size(), 4) << text.toStdString();
    // The stuck day keeps the rows from the second its journal could not take on; the next day is gone.
    EXPECT_TRUE(stored(kDevices[0], QStringLiteral(" where DateAndTime < #2024/3/3 18:00:00#")).empty());
    EXPECT_EQ(stored(kDevices[0], QStringLiteral(" where DateAndTime < #2024/3/4 00:00:00#"))[QStringLiteral("2024/3/3 18:00:00")], 6001);
    EXPECT_TRUE(stored(kDevices[0], QStringLiteral(" where DateAndTime Between #2024/3/4 00:00:00# And #2024/3/4 23:59:59#")).empty());
}

// A purge whose deletes are committed, but whose pages cannot go from the journal into the file: the day is
// deleted, and the purge says so and counts as room made.
TEST_F(LoggingFaults, APurgeWhoseCheckpointFailsStillCountsItsDeletedDay)
{
    test::WarningCatcher log;
    bool deleted = false;
    {
        FaultyDisk disk;
        g_faults.fileFull = true;
        LogPass pass(&data1);
        deleted = pass.DelOldestDay("database full");
        EXPECT_GT(g_faults.fullWrites, 0);
    }
    data1.close();
    const std::string text = log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(deleted) << text;
    for (const QString& device : {kDevices[0], kDevices[1]})
        EXPECT_EQ(log.lines().filter(QStringLiteral("DelOldestDay %1: database full: deleted the raw rows of 2024/3/3").arg(device)).size(), 1)
            << text;
    EXPECT_TRUE(log.lines().filter(QStringLiteral("failed")).isEmpty()) << text;
    EXPECT_TRUE(stored(kDevices[0], QStringLiteral(" where DateAndTime < #2024/3/4 00:00:00#")).empty());
}

class ChosenSchedule : public LoggingFaults, public ::testing::WithParamInterface<Schedule> {};

TEST_P(ChosenSchedule, NoRowOfTodayIsDeletedAndEveryRowIsStoredOrCounted)
{
    const QStringList log = run(GetParam());
    check(log, GetParam().lossAllowed);
    std::printf("%s: %ld lock refusals, %ld failed writes, %d log lines\n", GetParam().name.c_str(), lockRefusals,
                failedWrites, int(log.size()));
}

// A journal without room for a whole pass while the file has free pages: a purge would free pages, not
// the journal's room, so none runs; the rows are held and committed one by one, and every day of history
// stays.
TEST_F(LoggingFaults, AJournalWithoutRoomForAPassPurgesNothingWhileTheFileHasFreePages)
{
    {
        Database db = Database::OpenDatabase(path);
        db.BeginTrans();
        for (int i = 0; i < 3000; ++i)
            addRow(db, kDevices[2], DateTime(2024, 3, 2).addSeconds(i).toDbText(), 1);
        db.CommitTrans();
        db.Execute(QStringLiteral("DELETE FROM 00003"));
    }
    ASSERT_GE(pragmaNumber("freelist_count"), 20);
    const QStringList log = run(Schedule{"tight_journal", {{Fault::TightJournal, 10, 60}}});
    check(log, false);
    const std::string text = log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("deleted")).isEmpty()) << text;
    EXPECT_EQ(stored(kDevices[0], QStringLiteral(" where DateAndTime < #2024/3/5 00:00:00#")).size(), 96u) << text;
    EXPECT_GT(failedWrites, 0);
}

// A file that may not grow: the rows take its free pages, then each purge deletes one earlier day (the
// oldest first, whole, one at a time), until no earlier day is left; then the rows wait, today's rows
// are never deleted, and they all go in once the file may grow again.
TEST_F(LoggingFaults, ACappedFilePurgesEveryEarlierDayOnceAndThenHoldsTodaysRows)
{
    const QStringList log = run(Schedule{"capped", {{Fault::Capped, 20, 100}}});
    check(log, false);
    const std::string text = log.join(QLatin1Char('\n')).toStdString();
    for (const QString& device : {kDevices[0], kDevices[1]})
        for (const char* day : {"2024/3/3", "2024/3/4"})
            EXPECT_EQ(log.filter(QStringLiteral("DelOldestDay %1: database full: deleted the raw rows of %2").arg(device, QLatin1String(day))).size(), 1)
                << device.toStdString() << " " << day << "\n" << text;
    EXPECT_TRUE(log.filter(QStringLiteral("then failed")).isEmpty()) << text;
    EXPECT_FALSE(log.filter(QStringLiteral("no day before 2024/3/5 could be deleted to make room")).isEmpty()) << text;
    EXPECT_TRUE(stored(kDevices[0], QStringLiteral(" where DateAndTime < #2024/3/5 00:00:00#")).empty());
}

// Single failed writes at each of the first steps (a failed write of a row, of a commit, of a purge, of a
// checkpoint), a disk full for a minute, for longer than a held row waits, a lock for a minute and for
// longer than the bound, and a lock and a full disk one after the other.
std::vector<Schedule> chosenSchedules()
{
    std::vector<Schedule> out;
    for (long step : {1L, 2L, 3L, 5L, 8L, 13L, 21L, 34L, 55L})
        out.push_back(Schedule{"write_" + std::to_string(step), {{Fault::FailedWrite, 0, 0, step}}});
    out.push_back(Schedule{"full_for_a_minute", {{Fault::FullDisk, 20, 32}}});
    out.push_back(Schedule{"full_past_the_bound", {{Fault::FullDisk, 10, 150}}, true});
    out.push_back(Schedule{"lock_for_a_minute", {{Fault::Lock, 20, 32}}});
    out.push_back(Schedule{"lock_past_the_bound", {{Fault::Lock, 10, 150}}, true});
    out.push_back(Schedule{"lock_then_full", {{Fault::Lock, 10, 40}, {Fault::FullDisk, 40, 70}}});
    out.push_back(Schedule{"capped_until_no_earlier_day_is_left", {{Fault::Capped, 20, 100}}});
    out.push_back(Schedule{"capped_under_a_lock", {{Fault::Capped, 20, 100}, {Fault::Lock, 40, 60}}});
    out.push_back(Schedule{"tight_journal_then_full", {{Fault::TightJournal, 10, 50}, {Fault::FullDisk, 50, 70}}});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Steps, ChosenSchedule, ::testing::ValuesIn(chosenSchedules()),
                         [](const auto& info) { return info.param.name; });

class RandomSchedule : public LoggingFaults, public ::testing::WithParamInterface<unsigned> {};

// Seeded schedules: locks and full spells of random spans, and single failed writes at random steps.
TEST_P(RandomSchedule, NoRowOfTodayIsDeletedAndEveryRowIsStoredOrCounted)
{
    std::mt19937 random(GetParam());
    Schedule schedule{"seed_" + std::to_string(GetParam()), {}};
    std::uniform_int_distribution<int> tick(0, kTicks - 1);
    std::uniform_int_distribution<int> span(1, 40);
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_int_distribution<long> step(1, 3000);
    std::vector<bool> faulty(kTicks + 40, false);
    for (int i = 0; i < 6; ++i) {
        const int from = tick(random);
        const auto k = Fault::Kind(kind(random));
        schedule.faults.push_back(Fault{k, from, from + span(random), k == Fault::FailedWrite ? step(random) : 0});
        if (k != Fault::FailedWrite)
            std::fill(faulty.begin() + from, faulty.begin() + schedule.faults.back().to, true);
    }
    // Spells that join into one longer than the bound (120 ticks less the slack of a minute) may lose rows.
    int run = 0;
    for (const bool f : faulty)
        schedule.lossAllowed = schedule.lossAllowed || (run = f ? run + 1 : 0) >= 108;
    const QStringList log = this->run(schedule);
    check(log, schedule.lossAllowed);
    std::printf("%s: %ld lock refusals, %ld failed writes, %d log lines\n", schedule.name.c_str(), lockRefusals,
                failedWrites, int(log.size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSchedule, ::testing::Range(1u, 13u));

} // namespace
