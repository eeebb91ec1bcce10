// Lumivolta stopped while it starts: a plant of thousands of devices takes a while to set up, and a stop
// signal in that time ends the program at once instead of after the whole start-up; the tables it made so
// far stay whole. On a desktop (Xvfb), a stop (SIGTERM, or "close" from another copy) while a message box
// or a modal window waits for the user closes it as cancelled and ends the program in its orderly shutdown,
// which writes the array map's layout.
#include "monitor/Toolbar.h"
#include "platform/system/SingleInstance.h"
#include "shared/ConfigFile.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/e2e/XvfbDisplay.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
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
    EXPECT_TRUE(lumivolta.exitedCleanly()) << qPrintable(lumivolta.report());
    EXPECT_TRUE(lumivolta.readAll().contains(QStringLiteral("Start-up: stop signal received"))) << qPrintable(lumivolta.output);
    EXPECT_EQ(integrity(data), QStringLiteral("ok"));
}

namespace {

enum class Stop { Terminate, Close };
enum class Waiting { FirstStartBox, ScheduleWindow };

struct StopCase {
    Stop stop;
    Waiting waiting;
    const char* what;
};

QByteArray crlf(const QStringList& lines) { return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(); }

class StopWhileWaiting : public ::testing::TestWithParam<StopCase> {
protected:
    StopWhileWaiting()
    {
        const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
        for (const QString& sub : {QStringLiteral("database"), QStringLiteral("Image")})
            home.copyFiles(built, sub);
        // A hybrid (so the toolbar offers the schedule) behind an adapter that nobody answers for.
        home.write(QStringLiteral("Config.qcf"), crlf({"1000", "5", "1", "00000&4&F&1&1&0,RJ45&Hybrid&Hybrid&0.25&0.638&33", "0",
                                                       "0", "1", QStringLiteral("%1&127.0.0.1").arg(lv::test::freeLowPort())}));
        env.insert(QStringLiteral("DISPLAY"), display.name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), config.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" LV_LSAN_SUPPRESSIONS ":print_suppressions=0"));
    }

    lv::test::XvfbDisplay display{1280, 1024};
    lv::test::TempProgramFolder home;
    QTemporaryDir config;
    QProcessEnvironment env;
};

// The stop ends the program within a few seconds; the sanitizer build's shutdown takes 1.5-2.5 s on two cores
// beside four busy loops and up to 4.5 s beside eight, so the bound is set well above that: a stop left
// waiting for the user never ends at all.
constexpr int kStopBoundMs = 20000;

TEST_P(StopWhileWaiting, EndsTheProgramInItsShutdownWithinAFewSeconds)
{
    const StopCase c = GetParam();
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    QStringList set(18);
    set[14] = QStringLiteral("F");
    const QString layout = home.file(QStringLiteral("panel.qcf"));
    if (c.waiting == Waiting::FirstStartBox) {
        // The first start opens the monitor window, whose layout cannot be read: a box says so first.
        set[16] = QStringLiteral("T");
    } else {
        home.write(QStringLiteral("panel.qcf"), crlf({"0,4,Hybrid ,0,3,5,165,0,17,33,34"}) + "2,-1,Plant total,0,3,5,350,46,47,48,49");
    }
    home.write(QStringLiteral("Set.qcf"), crlf(set));

    lv::test::Program lumivolta(QStringLiteral(LUMIVOLTA_PATH),
                                c.waiting == Waiting::FirstStartBox ? QStringList() : QStringList{QStringLiteral("\\show")}, home.path(), env);
    const qint64 pid = lumivolta.process.processId();
    QSet<QString> shown;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(shown = display.windowsOf(pid)).isEmpty(); }, 40000)) << qPrintable(lumivolta.readAll());
    if (c.waiting == Waiting::FirstStartBox) {
        EXPECT_EQ(shown.size(), 1);
        EXPECT_FALSE(QFile::exists(layout)) << "the box is not the first window";
    } else {
        // The user opens the schedule, which the monitor window shows modal.
        const QString monitor = *shown.constBegin();
        QTest::qWait(500); // its first layout
        const QString geometry = display.xdotoolOutput({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), monitor});
        const int width = geometry.section(QStringLiteral("WIDTH="), 1).section(QLatin1Char('\n'), 0, 0).toInt();
        const auto lefts = lv::toolbarLefts(*lv::toolbarVisibility(QStringLiteral("Quintar"), true), width, 16 + 223);
        ASSERT_TRUE(display.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), monitor,
                                     QString::number(lefts[8] + lv::kToolbarButtonWidth / 2), QString::number(lv::kToolbarButtonHeight / 2),
                                     QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return display.windowsOf(pid).size() > 1; }, 15000)) << "no schedule window\n" << qPrintable(lumivolta.readAll());
        // The shutdown writes the layout again.
        QFile::remove(layout);
    }

    QElapsedTimer stopping;
    stopping.start();
    if (c.stop == Stop::Terminate) {
        lumivolta.process.terminate();
    } else {
        qputenv("XDG_RUNTIME_DIR", lumivolta.runtime.path().toUtf8());
        EXPECT_TRUE(lv::SingleInstance::sendCommand(QStringLiteral("Lumivolta"), QStringLiteral("close"), 5000));
    }
    ASSERT_TRUE(lumivolta.process.waitForFinished(kStopBoundMs - int(stopping.elapsed()))) << c.what << "\n" << qPrintable(lumivolta.readAll());
    std::printf("%s: ended %lld ms after the stop\n", c.what, static_cast<long long>(stopping.elapsed()));
    EXPECT_TRUE(lumivolta.exitedCleanly()) << qPrintable(lumivolta.report());
    QFile written(layout);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "panel.qcf not written";
    EXPECT_TRUE(written.readAll().contains(",4,Hybrid ,")) << qPrintable(lumivolta.readAll());
}

INSTANTIATE_TEST_SUITE_P(
    OnADesktop, StopWhileWaiting,
    ::testing::Values(StopCase{Stop::Terminate, Waiting::FirstStartBox, "SIGTERM at the first start's box"},
                      StopCase{Stop::Close, Waiting::FirstStartBox, "close at the first start's box"},
                      StopCase{Stop::Terminate, Waiting::ScheduleWindow, "SIGTERM at the schedule window"},
                      StopCase{Stop::Close, Waiting::ScheduleWindow, "close at the schedule window"}),
    [](const ::testing::TestParamInfo<StopCase>& info) {
        return std::string(info.param.stop == Stop::Terminate ? "Sigterm" : "Close")
               + (info.param.waiting == Waiting::FirstStartBox ? "AtTheFirstStartBox" : "AtTheScheduleWindow");
    });

} // namespace
