// scripts/demo as a user runs it on a desktop (Xvfb), on this build's programs, in a folder, ports, home and
// runtime folder of its own: the settings editor closes the main program and its launcher brings it back
// while the demo keeps plantsim and its folder, and the new copy serves live values; Ctrl-C then ends
// every program of the demo folder (a trend viewer started with Ctrl-C ignored among them) and plantsim.
#include "tests/e2e/E2eProcess.h"
#include "tests/e2e/XvfbDisplay.h"
#include "tests/support/PrivateHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sqlite3.h>

namespace {

constexpr int kStartMs = 60000; // the staging and the sanitizer build's start on a loaded machine

// Process ids of the programs whose executable lies in `folder`, by name.
std::map<qint64, QString> programsIn(const QString& folder)
{
    std::map<qint64, QString> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget();
        if (number && exe.startsWith(folder + QLatin1Char('/')))
            found.emplace(pid, QFileInfo(exe).fileName());
    }
    return found;
}

std::set<qint64> pidsOf(const QString& folder, const QString& name)
{
    std::set<qint64> pids;
    for (const auto& [pid, program] : programsIn(folder))
        if (program == name)
            pids.insert(pid);
    return pids;
}

// The newest DateAndTime of a raw table, empty while there is none.
QString newestRow(const QString& database, const char* table)
{
    sqlite3* db = nullptr;
    QString newest;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = QByteArray("SELECT MAX(DateAndTime) FROM \"") + table + "\"";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW
            && sqlite3_column_type(s, 0) != SQLITE_NULL)
            newest = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return newest;
}

// The web server's answer to GET `path`, empty when none.
QByteArray get(quint16 port, const QByteArray& path)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(2000))
        return {};
    socket.write("GET " + path + " HTTP/1.0\r\nHost: localhost\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(3000))
        reply += socket.readAll();
    return reply;
}

} // namespace

TEST(Demo, FollowsTheProgramTheSettingsEditorBringsBackAndCtrlCEndsEveryProgramOfItsFolder)
{
    lv::test::XvfbDisplay display(1280, 1024);
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    QTemporaryDir scratch;
    const QString folder = QDir(scratch.path()).filePath(QStringLiteral("demo"));
    const QString home = QDir(scratch.path()).filePath(QStringLiteral("home"));
    const QString runtime = QDir(scratch.path()).filePath(QStringLiteral("runtime"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const quint16 webPort = lv::test::freeLowPort();
    const quint16 tcpPort = lv::test::freeLowPort();
    ASSERT_NE(webPort, 0);
    ASSERT_NE(tcpPort, 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LV_DEMO_BUILT"), QStringLiteral(LV_BINARY_DIR));
    env.insert(QStringLiteral("LV_DEMO_FOLDER"), folder);
    env.insert(QStringLiteral("LV_DEMO_TCP_PORT"), QString::number(tcpPort));
    env.insert(QStringLiteral("LUMIVOLTA_WEB_PORT"), QString::number(webPort));
    env.insert(lv::test::privateHome(home));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" LV_LSAN_SUPPRESSIONS ":print_suppressions=0"));
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.setChildProcessModifier(lv::test::ctrlCAtDefault); // the demo script traps the Ctrl-C below
    QString output;
    const auto read = [&] { return output += QString::fromUtf8(demo.readAll()); };
    demo.start(QStringLiteral("bash"), {QStringLiteral(LV_SOURCE_DIR "/scripts/demo")});
    struct EndAll {
        QProcess& demo;
        QString folder;
        ~EndAll()
        {
            // Whatever of the demo a failed test leaves running.
            demo.kill();
            demo.waitForFinished(5000);
            for (const auto& [pid, name] : programsIn(folder))
                ::kill(pid_t(pid), SIGKILL);
        }
    } endAll{demo, folder};

    const QString database = folder + QStringLiteral("/database/Data1.mdb");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !newestRow(database, "00000").isEmpty(); }, kStartMs)) << qPrintable(read());
    const std::set<qint64> first = pidsOf(folder, QStringLiteral("Lumivolta"));
    ASSERT_EQ(first.size(), 1u) << qPrintable(read());
    const std::set<qint64> plantsim = pidsOf(folder, QStringLiteral("plantsim"));
    ASSERT_EQ(plantsim.size(), 1u);

    // The settings editor, as the monitor window's toolbar starts it: it closes the main program, and
    // its window's close starts the launcher, which brings the program back.
    QProcess editor;
    QProcessEnvironment editorEnv = env;
    editorEnv.insert(QStringLiteral("LUMIVOLTA_HOME"), folder);
    editor.setProcessEnvironment(editorEnv);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.start(folder + QStringLiteral("/Setting"), {QStringLiteral("0")});
    QString window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(window = display.findWindow(QStringLiteral("^Config$"))).isEmpty(); }, kStartMs))
        << qPrintable(read()) << qPrintable(QString::fromUtf8(editor.readAll()));
    QTest::qWait(500); // the window's first paint
    const auto editorSays = [&] { return QString::fromUtf8(editor.readAll()); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return pidsOf(folder, QStringLiteral("Lumivolta")).empty(); }, 10000))
        << "the editor did not close the program\n" << qPrintable(read()) << qPrintable(editorSays());
    const QString restart = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(display.closeWindow(window));
    ASSERT_TRUE(editor.waitForFinished(kStartMs)) << qPrintable(display.xdotoolOutput({QStringLiteral("getwindowname"), window}))
                                                   << qPrintable(editorSays());

    // The demo goes on with the program the launcher brought back: plantsim still answers it, and it
    // logs and serves live values.
    std::set<qint64> second;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(second = pidsOf(folder, QStringLiteral("Lumivolta"))).empty(); }, kStartMs))
        << qPrintable(read());
    EXPECT_NE(second, first);
    EXPECT_EQ(demo.state(), QProcess::Running) << qPrintable(read());
    EXPECT_EQ(pidsOf(folder, QStringLiteral("plantsim")), plantsim);
    ASSERT_TRUE(QTest::qWaitFor([&] { return newestRow(database, "00000") > restart; }, kStartMs)) << "no raw row after the restart";
    ASSERT_TRUE(QTest::qWaitFor([&] { return get(webPort, "/").contains("Roof inverter"); }, kStartMs)) << "no web page after the restart";
    EXPECT_TRUE(QTest::qWaitFor([&] { return read().contains(QStringLiteral("demo: Lumivolta runs (process")); }, 5000));

    // A trend viewer, started the way the program starts it from a script: with Ctrl-C ignored.
    QProcess trends;
    trends.setProcessEnvironment(editorEnv);
    trends.setProgram(QStringLiteral("bash"));
    trends.setArguments({QStringLiteral("-c"), QStringLiteral("trap '' INT; exec \"$0\" 0"), folder + QStringLiteral("/TrendView")});
    ASSERT_TRUE(trends.startDetached());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pidsOf(folder, QStringLiteral("TrendView")).empty(); }, kStartMs));

    // Ctrl-C.
    ::kill(pid_t(demo.processId()), SIGINT);
    ASSERT_TRUE(demo.waitForFinished(kStartMs)) << qPrintable(read());
    std::map<qint64, QString> left;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (left = programsIn(folder)).empty(); }, 5000));
    for (const auto& [pid, name] : left)
        ADD_FAILURE() << qPrintable(name) << " (" << pid << ") still runs";
}
