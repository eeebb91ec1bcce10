// The helper programs from outside, with the real main program: an alarm raised in plantsim makes
// Lumivolta start TextSender, whose request reaches a loopback SMS gateway, with the password never on a
// command line; "Lumivolta \install" followed by Uninstall leaves no autostart and no running copy; and
// Uninstall handed a log of another folder removes nothing outside the program folder.
#include "platform/system/Registry.h"
#include "platform/system/SingleInstance.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/FakeSmsGateway.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TempProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using lv::test::FakeSmsGateway;
using lv::test::Program;

const QByteArray kPassword = "S3cret-Pass!";

// Whether any process's command line holds `secret`; counts the TextSender processes seen on the way.
bool secretOnACommandLine(const QByteArray& secret, int* textSenders)
{
    bool found = false;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = cmdline.readAll();
        found = found || line.contains(secret);
        if (line.contains("/TextSender"))
            ++*textSenders;
    }
    return found;
}

// Starts a program of the program folder `home` without a display, with the environment `env` on top of
// this process's.
std::unique_ptr<QProcess> startInFolder(const QString& program, const QStringList& arguments, const QString& home,
                                        const QProcessEnvironment& env)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment full = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        full.insert(name, env.value(name));
    full.insert(QStringLiteral("LUMIVOLTA_HOME"), home);
    full.remove(QStringLiteral("DISPLAY"));
    full.remove(QStringLiteral("WAYLAND_DISPLAY"));
    full.remove(QStringLiteral("LUMIVOLTA_SERVICE"));
    process->setProcessEnvironment(full);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, arguments);
    return process;
}

TEST(HelperPrograms, AnAlarmIsTextedThroughTheGatewayWithoutThePasswordOnACommandLine)
{
    lv::test::TempProgramFolder home;
    QTemporaryDir config;
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    home.copyFiles(built, QStringLiteral("database"));
    QFile::link(QStringLiteral(TEXTSENDER_PATH), home.file(QStringLiteral("TextSender")));

    // The gateway holds its answer back a while, so TextSender is seen running.
    FakeSmsGateway gateway;
    gateway.answer({"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n", "ID: 123"}, 1500, false);

    Program sim(QStringLiteral(PLANTSIM_PATH),
                {QStringLiteral("--folder"), home.path(), QStringLiteral("--start"), QStringLiteral("2024-06-21 12:00"),
                 QStringLiteral("--speed"), QStringLiteral("0"), QStringLiteral("--control"), home.file(QStringLiteral("control.txt")),
                 QStringLiteral("serial"), QStringLiteral("1"), QStringLiteral("inverter"), QStringLiteral("1")},
                home.path());
    ASSERT_TRUE(sim.waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim.report());

    const QStringList configLines = {"150", "1", "1", "00000&1&F&1&1&0,RS232&VR1020&Roof inverter&0.25&0.638&-1",
                                     "1", "1&9600,n,8,1", "0", "0", ""};
    home.write(QStringLiteral("Config.qcf"), configLines.join(QStringLiteral("\r\n")).toUtf8());
    // SMS through gateway 1 on every alarm; no mail.
    const QString noFlags(64, QLatin1Char('F'));
    const QString allFlags(64, QLatin1Char('T'));
    const QStringList settings = {"", "", "", "", "", "", noFlags, "1", "plant", QString::fromUtf8(kPassword), "447700900123",
                                  "3311", allFlags, "0", "F", "EUR", "F", "F", ""};
    home.write(QStringLiteral("Set.qcf"), settings.join(QStringLiteral("\r\n")).toUtf8());

    QProcessEnvironment env = lv::test::privateHome(config.path());
    env.insert(QStringLiteral("LUMIVOLTA_SMS_GATEWAY1"), QStringLiteral("127.0.0.1:%1").arg(gateway.port()));
    Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), {}, home.path(), env);

    // Once the device is polled, alarm 3 rises in the simulator.
    home.write(QStringLiteral("control.txt"), "1 flags=3\n");
    bool secretSeen = false;
    int textSenders = 0;
    const bool sent = QTest::qWaitFor([&] {
        secretSeen = secretOnACommandLine(kPassword, &textSenders) || secretSeen;
        return !gateway.requests().isEmpty() && textSenders > 0 && gateway.connections() > 0;
    }, 60000);
    ASSERT_TRUE(sent) << qPrintable(lumivolta.readAll());
    // Keep looking while TextSender waits for the held-back answer.
    const QDeadlineTimer watch(1000);
    while (!watch.hasExpired()) {
        secretSeen = secretOnACommandLine(kPassword, &textSenders) || secretSeen;
        QTest::qWait(10);
    }
    EXPECT_FALSE(secretSeen);
    const QByteArray request = gateway.requests().front();
    EXPECT_TRUE(request.startsWith("GET /http/sendmsg?api_id=3311&user=plant&password=S3cret-Pass%21&to=447700900123&text="))
        << request.constData();
    // The device's name and the event text, the tab and line end encoded.
    EXPECT_TRUE(request.contains("%3ARoof+inverter++")) << request.constData();
    EXPECT_TRUE(request.contains("%3A%09")) << request.constData();
    EXPECT_TRUE(request.contains("%0D%0A HTTP/1.1\r\n")) << request.constData();
}

TEST(HelperPrograms, UninstallAfterInstallLeavesNoAutostartAndNoRunningCopy)
{
    lv::test::TempProgramFolder home;
    QTemporaryDir config;
    QTemporaryDir runtime;
    // A copy of the main program of this folder alone, so copies that other tests run do not count.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMIVOLTA_PATH), home.file(QStringLiteral("Lumivolta"))));
    QFile::setPermissions(home.file(QStringLiteral("Lumivolta")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::link(QStringLiteral(ST6UNST_PATH), home.file(QStringLiteral("st6unst")));
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());

    QProcessEnvironment env = lv::test::privateHome(config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const auto run = [&](const QString& program, const QStringList& arguments) { return startInFolder(program, arguments, home.path(), env); };

    auto running = run(home.file(QStringLiteral("Lumivolta")), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return lv::SingleInstance::isRunning(QStringLiteral("Lumivolta")); }, 20000));
    auto install = run(home.file(QStringLiteral("Lumivolta")), {QStringLiteral("\\install")});
    ASSERT_TRUE(install->waitForFinished(20000));
    ASSERT_TRUE(lv::Registry::queryValue(lv::RegistryRoot::CurrentUser, lv::Registry::runKey(), QStringLiteral("Lumivolta")));
    const QString autostart = config.filePath(QStringLiteral("autostart/Lumivolta.desktop"));
    ASSERT_TRUE(QFile::exists(autostart));

    auto uninstall = run(QStringLiteral(UNINSTALL_PATH), {});
    ASSERT_TRUE(uninstall->waitForFinished(30000));
    EXPECT_EQ(uninstall->exitCode(), 0) << uninstall->readAll().constData();
    EXPECT_FALSE(lv::Registry::queryValue(lv::RegistryRoot::CurrentUser, lv::Registry::runKey(), QStringLiteral("Lumivolta")));
    EXPECT_FALSE(QFile::exists(autostart));
    EXPECT_TRUE(running->waitForFinished(5000));
    EXPECT_FALSE(lv::SingleInstance::isRunning(QStringLiteral("Lumivolta")));
    // The setup toolkit's uninstaller got the log of the program folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(home.file(QStringLiteral("st6unst-runs.txt"))); }, 10000));
    EXPECT_EQ(home.read(QStringLiteral("st6unst-runs.txt")), "\"-n\" \"" + home.file(QStringLiteral("ST6UNST.LOG")).toUtf8() + "\"\n");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(HelperPrograms, UninstallHandedALogOfAnotherFolderRemovesOnlyFilesOfTheProgramFolder)
{
    lv::test::TempProgramFolder home;
    QTemporaryDir config;
    QTemporaryDir runtime;
    QTemporaryDir decoy;
    QFile::link(QStringLiteral(ST6UNST_PATH), home.file(QStringLiteral("st6unst")));
    home.write(QStringLiteral("Net/index.htm"), "x");
    home.write(QStringLiteral("database/Data1.mdb"), "x");
    QDir().mkpath(decoy.filePath(QStringLiteral("sub")));
    for (const QString& name : {QStringLiteral("canary.txt"), QStringLiteral("sub/inner.txt")}) {
        QFile file(decoy.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // The log lies in the decoy folder: its own files first, then two of the program folder, the last last.
    QFile log(decoy.filePath(QStringLiteral("ST6UNST.LOG")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("File: canary.txt\nFile: sub/inner.txt\nFile: " + decoy.filePath(QStringLiteral("canary.txt")).toUtf8() + "\nFile: "
              + home.file(QStringLiteral("Net/index.htm")).toUtf8() + "\nFile: " + home.file(QStringLiteral("database/Data1.mdb")).toUtf8()
              + "\n");
    log.close();

    QProcessEnvironment env = lv::test::privateHome(config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    auto uninstall = startInFolder(QStringLiteral(UNINSTALL_PATH), {QStringLiteral("-n"), log.fileName()}, home.path(), env);
    ASSERT_TRUE(uninstall->waitForFinished(30000));
    EXPECT_EQ(uninstall->exitCode(), 0) << uninstall->readAll().constData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(home.file(QStringLiteral("database/Data1.mdb"))); }, 10000));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Net/index.htm"))));
    EXPECT_TRUE(QFile::exists(decoy.filePath(QStringLiteral("canary.txt"))));
    EXPECT_TRUE(QFile::exists(decoy.filePath(QStringLiteral("sub/inner.txt"))));
    EXPECT_TRUE(QFile::exists(log.fileName()));
}

} // namespace
