// Raw logging against what other programs and the disk do to Data1.mdb: Lumivolta polls a plantsim plant
// while a second sqlite3 process holds the database's write lock, or while the database lies on a small
// volume that fills up.
#include "shared/ConfigFile.h"
#include "tests/e2e/Data1Rows.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/TempProgramFolder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using lv::test::Program;
using lv::test::queryNumber;
using lv::test::rowsBetween;
using lv::test::slotsBetween;

// An inverter on serial line 1 and an ASCII inverter on line 2, at noon, polled at 500 ms a tick; a row a
// second from each.
class Logging : public ::testing::Test {
protected:
    void startPlant()
    {
        sim = std::make_unique<Program>(
            QStringLiteral(PLANTSIM_PATH),
            QStringList{"--folder", home.path(), "--start", "2024-06-21 12:00", "--speed", "0", "serial", "1", "inverter", "1",
                        "serial", "2", "ascii", "7"},
            home.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim->readAll().contains(QStringLiteral("plantsim: ready")); }, 10000))
            << qPrintable(sim->output);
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
    bool logging()
    {
        return QTest::qWaitFor([&] { return rows("00000") > 0 && rows("00001") > 0; }, 30000);
    }

    lv::test::TempProgramFolder home;
    QString database;
    std::unique_ptr<Program> sim;
    std::unique_ptr<Program> lumivolta;
};

// Another program holds the write lock for 5 s, longer than five save periods: every row of those seconds
// is kept with its own time and written once the lock ends, and nothing is lost.
TEST_F(Logging, RowsThatMeetAnotherProgramsWriteLockAreWrittenWhenItEnds)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "sqlite3 command-line shell not installed";
    database = lv::test::stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH));
    ASSERT_FALSE(database.isEmpty());
    startPlant();
    ASSERT_TRUE(logging()) << qPrintable(lumivolta->readAll());

    QProcess other;
    other.start(sqlite3, {database});
    ASSERT_TRUE(other.waitForStarted());
    other.write("BEGIN IMMEDIATE;\nSELECT 'locked';\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.readAllStandardOutput().contains("locked"); }, 5000));
    const QDateTime lockedFrom = QDateTime::currentDateTime();
    QTest::qWait(5000);
    const QDateTime lockedUntil = QDateTime::currentDateTime();
    other.write("COMMIT;\n.quit\n");
    ASSERT_TRUE(other.waitForFinished(5000));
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

} // namespace
