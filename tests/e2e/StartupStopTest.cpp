// Lumivolta stopped while it starts: a plant of thousands of devices takes a while to set up, and a stop
// signal in that time ends the program at once instead of after the whole start-up; the tables it made so
// far stay whole.
#include "shared/ConfigFile.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString integrity(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    QString result = sqlite3_step(s) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) : QString();
    sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}

} // namespace

TEST(StartupStop, AStopSignalDuringStartUpEndsTheProgram)
{
    lv::test::TempProgramFolder home;
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    QDir().mkpath(home.file(QStringLiteral("database")));
    const QString data = home.file(QStringLiteral("database/Data1.mdb"));
    ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("database/Data1.mdb")), data));
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);

    lv::ConfigFile config;
    config.Interval = 1000;
    config.TimeSpend = 5;
    for (int n = 0; n < 20000; ++n)
        config.Devices.push_back({.TableName = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')), .Number = lv::Integer(n % 100 + 1),
                                  .Links = "0,RS232", .Model = "W58A", .HumanName = QStringLiteral("Ascii %1").arg(n), .UPSNum = -1});
    home.write(QStringLiteral("Config.qcf"), lv::configText(config).toUtf8());

    lv::test::Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), {}, home.path());
    // The start-up's connection is open once the write-ahead log exists: the tables are being made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(data + QStringLiteral("-wal")); }, 30000)) << qPrintable(lumivolta.readAll());
    QElapsedTimer stopping;
    stopping.start();
    lumivolta.process.terminate();
    ASSERT_TRUE(lumivolta.process.waitForFinished(10000)) << qPrintable(lumivolta.readAll());
    EXPECT_EQ(lumivolta.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lumivolta.process.exitCode(), 0);
    EXPECT_TRUE(lumivolta.readAll().contains(QStringLiteral("Start-up: stop signal received"))) << qPrintable(lumivolta.output);
    EXPECT_EQ(integrity(data), QStringLiteral("ok"));
}
