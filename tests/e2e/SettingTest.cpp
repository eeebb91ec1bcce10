// The settings editor from outside, under a real X server (Xvfb): with Lumivolta polling a one-device plant
// served by plantsim, Setting is started as the monitor window starts it. It closes the running Lumivolta,
// the operator clicks Add and OK (xdotool), the editor writes Config.qcf and starts the launcher, and the
// Lumivolta it brings back polls the added device as well. A second start of the editor meanwhile only
// hands over to the running one. That Lumivolta inherits the editor's output pipe, which nobody reads once
// the editor has ended: its first log line (the monitor window opening) must not end it.
#include "platform/dao/Database.h"
#include "platform/system/Processes.h"
#include "platform/system/SingleInstance.h"
#include "tests/e2e/XvfbDisplay.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TempProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutMs = 30000;

QByteArray crlf(const QStringList& lines) { return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(); }

class SettingProgramTest : public ::testing::Test {
protected:
    SettingProgramTest()
    {
        // This process reaches the copies' sockets through the same runtime folder.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        QDir().mkpath(home.file(QStringLiteral("database")));
        for (const char* db : {"Data1.mdb", "LangData.mdb"})
            QFile::copy(QStringLiteral(LV_PROGRAM_DIR "/database/") + QString::fromLatin1(db),
                        home.file(QStringLiteral("database/") + QString::fromLatin1(db)));
        // The program folder holds the main program and the launcher, as an installed one does.
        QFile::link(QStringLiteral(LUMIVOLTA_PATH), home.file(QStringLiteral("Lumivolta")));
        QFile::link(QStringLiteral(STARTLUMIVOLTA_PATH), home.file(QStringLiteral("StartLumivolta")));
        // No systemd unit here: a systemctl that says so, whatever the machine has.
        QFile fake(bin.path() + QStringLiteral("/systemctl"));
        fake.open(QIODevice::WriteOnly);
        fake.write("#!/bin/sh\nexit 1\n");
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~SettingProgramTest() override
    {
        lv::SingleInstance::sendCommand(QStringLiteral("Lumivolta"), QStringLiteral("close"), 2000);
        // The copy the launcher started is not our child: end it by its program folder, if still there.
        (void)QTest::qWaitFor([] { return !lv::SingleInstance::isRunning(QStringLiteral("Lumivolta")); }, 10000);
        for (qint64 pid : lv::Processes::findByName(QStringLiteral("Lumivolta"))) {
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().contains("LUMIVOLTA_HOME=" + home.path().toUtf8()))
                lv::Processes::terminate(pid);
        }
        for (QProcess* p : processes) {
            p->terminate();
            p->waitForFinished(5000);
            delete p;
        }
    }

    QProcess* start(const QString& program, const QStringList& arguments, const QString& display = {})
    {
        auto* process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMIVOLTA_HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(lv::test::privateHome(config.path()));
        env.insert(QStringLiteral("PATH"), bin.path() + QStringLiteral(":") + env.value(QStringLiteral("PATH")));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("LUMIVOLTA_SERVICE"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // On a real display the desktop libraries keep allocations for the whole process: the suite's
        // suppressions name them, as scripts/test does.
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" LV_LSAN_SUPPRESSIONS ":print_suppressions=0"));
        if (display.isEmpty())
            env.remove(QStringLiteral("DISPLAY"));
        else
            env.insert(QStringLiteral("DISPLAY"), display);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(program, arguments);
        processes.push_back(process);
        return process;
    }

    bool hasTable(const QString& name) const
    {
        try {
            lv::Database db = lv::Database::OpenDatabase(home.file(QStringLiteral("database/Data1.mdb")));
            const bool has = db.HasTable(name);
            db.Close();
            return has;
        } catch (...) {
            return false;
        }
    }

    lv::test::XvfbDisplay screen{800, 600};
    lv::test::TempProgramFolder home;
    QTemporaryDir runtime;
    QTemporaryDir config;
    QTemporaryDir bin;
    std::vector<QProcess*> processes;
};

TEST_F(SettingProgramTest, ClosesLumivoltaAddsADeviceAndBringsLumivoltaBackPollingIt)
{
    ASSERT_TRUE(screen.ok()) << "no Xvfb";
    const QString display = screen.name();

    QProcess* sim = start(QStringLiteral(PLANTSIM_PATH),
                          {QStringLiteral("--folder"), home.path(), QStringLiteral("--speed"), QStringLiteral("0"), QStringLiteral("--log"),
                           QStringLiteral("serial"), QStringLiteral("1"), QStringLiteral("inverter"), QStringLiteral("1"),
                           QStringLiteral("inverter"), QStringLiteral("2")});
    QString simLog;
    auto simSaw = [&](const char* request) {
        simLog += QString::fromUtf8(sim->readAll());
        return simLog.contains(QString::fromLatin1(request));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return simSaw("plantsim: ready"); }, 10000)) << qPrintable(simLog);

    home.write(QStringLiteral("Config.qcf"), crlf({"200", "5", "1", "00000&1&F&1&1&0,RS232&VR1020&Roof&0.25&0.638&-1",
                                                   "1", "1&9600,n,8,1", "0", "0"}));
    QStringList set;
    for (int i = 0; i < 18; ++i)
        set << (i == 14 ? QStringLiteral("F") : i == 15 ? QStringLiteral("EUR") : QString());
    home.write(QStringLiteral("Set.qcf"), crlf(set));

    QProcess* lumivolta = start(home.file(QStringLiteral("Lumivolta")), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return simSaw("<- 01 03 C0 00"); }, kTimeoutMs)) << qPrintable(simLog);
    ASSERT_FALSE(simLog.contains(QStringLiteral("<- 02 03 C0 00")));

    QProcess* setting = start(QStringLiteral(SETTING_PATH), {QStringLiteral("0")}, display);
    EXPECT_TRUE(lumivolta->waitForFinished(kTimeoutMs)) << "Setting did not close Lumivolta";
    const QString window =
        screen.waitForWindow(QStringLiteral("^Config$"), kTimeoutMs, [&] { return setting->state() != QProcess::NotRunning; });
    ASSERT_FALSE(window.isEmpty()) << qPrintable(QString::fromUtf8(setting->readAll())) << qPrintable(screen.report());
    QTest::qWait(500); // the window's first paint

    // A second start hands over to the running editor and ends at once, touching nothing.
    const QByteArray setBefore = home.read(QStringLiteral("Set.qcf"));
    QProcess* second = start(QStringLiteral(SETTING_PATH), {QStringLiteral("0")}, display);
    ASSERT_TRUE(second->waitForFinished(kTimeoutMs));
    EXPECT_EQ(second->exitCode(), 0) << qPrintable(QString::fromUtf8(second->readAll()));
    EXPECT_EQ(home.read(QStringLiteral("Set.qcf")), setBefore);
    EXPECT_EQ(setting->state(), QProcess::Running);

    // Add (at 352,351, 118 x 24): the new device's tables appear at once.
    screen.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("411"), QStringLiteral("363"),
                      QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasTable(QStringLiteral("00001SpeedH")); }, kTimeoutMs))
        << qPrintable(QString::fromUtf8(setting->readAll()));
    // OK (at 476,351, 72 x 24): the files are written, the window closes and the launcher runs.
    screen.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("512"), QStringLiteral("363"),
                      QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(setting->waitForFinished(kTimeoutMs)) << qPrintable(QString::fromUtf8(setting->readAll()));
    EXPECT_EQ(setting->exitCode(), 0) << qPrintable(QString::fromUtf8(setting->readAll()));
    EXPECT_EQ(home.read(QStringLiteral("Config.qcf")),
              crlf({"200", "5", "2", "00000&1&F&1&1&0,RS232&VR1020&Roof&0.25&0.638&-1",
                    "00001&2&F&1&1&0,RS232&VR1020&Machine&0.25&0.638&-1", "1", "1&9600,n,8,1", "0", "0"}));

    // The Lumivolta the launcher started asks the simulator for the new device too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return simSaw("<- 02 03 C0 00"); }, kTimeoutMs)) << qPrintable(simLog);
    EXPECT_TRUE(lv::SingleInstance::isRunning(QStringLiteral("Lumivolta")));
}

} // namespace
