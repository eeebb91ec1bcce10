// The uninstaller against a stand-in of the main program copied into a temporary program folder, with its
// own registry, autostart and runtime folders.
#include "tools/setup/Uninstaller.h"
#include "platform/Messages.h"
#include "platform/system/AutostartEntry.h"
#include "platform/system/Processes.h"
#include "platform/system/SingleInstance.h"
#include "tests/support/ScopedEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lv;
using lv::test::ScopedEnvironment;

namespace {

// Drives the uninstaller through its public entry points and checks what is left in the registry,
// the autostart folder, the message list and the recorded process starts. The fixture prepares all
// of this before each test; a test then adjusts `options`, may launch a live copy of the program,
// and calls `Uninstaller::run`. Starts made through the `Processes` starter are only recorded in
// `started`, so the hand-over can be compared without running anything. Each deletable entry has a
// neighbour that must survive, which catches a removal that reaches too far.
const QString kRun = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunServices = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\RunServices");
const auto machine = RegistryRoot::LocalMachine;
const auto user = RegistryRoot::CurrentUser;

class UninstallerTest : public ::testing::Test {
protected:
    UninstallerTest()
        : config_("XDG_CONFIG_HOME", config.path().toUtf8()), runtime_("XDG_RUNTIME_DIR", runtime.path().toUtf8())
    {
        // The copy must bear this exact name inside `home`: `startRunningCopy` launches it from
        // there, and one test deletes it to play a missing program.
        QFile::copy(QStringLiteral(LV_FAKE_MAIN_PROGRAM), home.filePath(QStringLiteral("Lumivolta")));
        options.programFolder = home.path();
        options.edition = QStringLiteral("Quintar");
        // No test creates this file, so only the test that points `unitFile` elsewhere has an
        // installed unit.
        options.unitFile = home.filePath(QStringLiteral("no-unit.service"));
        options.pauseMs = 10;
        options.closeWaitMs = 5000;
        // The lambda holds `this` and answers with a fixed process id, so the caller sees a
        // successful start. It must not outlive the fixture; the destructor therefore takes it out
        // again.
        Processes::setStarter([this](const ProcessStart& s) {
            started.push_back(s);
            return qint64(4242);
        });
        // The shown messages are shared by the whole process; without clearing them, the checks
        // for exactly one message would count those of earlier tests.
        Messages::clearShown();
        installEntries();
    }
    ~UninstallerTest() override
    {
        Processes::setStarter(nullptr);
        // `running` stays null in tests that launch nothing. A copy that ignored the close request
        // is still alive here and has to be killed before its QProcess and the temporary folders
        // go away.
        if (running) {
            running->kill();
            running->waitForFinished(3000);
        }
    }

    // The suite's entries: the autostart values of the machine and the user, and service keys with
    // nested subkeys under the first and third control sets (the current one is missing).
    void installEntries()
    {
        // Two roots times two keys give four places, each with a value to remove and an "Other"
        // value that must stay.
        for (const RegistryRoot root : {machine, user}) {
            for (const QString& key : {kRun, kRunServices}) {
                Registry::createKey(root, key);
                Registry::setText(root, key, QStringLiteral("Lumivolta"), QStringLiteral("\"/opt/lumivolta\\Lumivolta.exe\" \\M"));
                Registry::setText(root, key, QStringLiteral("Other"), QStringLiteral("other"));
            }
        }
        for (const char* set : {"001", "003"}) {
            const QString service = QStringLiteral("SYSTEM\\ControlSet%1\\Services\\LumivoltaService").arg(QLatin1String(set));
            // The nested key makes the service a tree two levels deep, so a removal that handles
            // only direct children would be noticed.
            Registry::createKey(machine, service + QStringLiteral("\\Parameters\\Deep"));
            Registry::createKey(machine, service + QStringLiteral("\\Enum"));
            Registry::createKey(machine, QStringLiteral("SYSTEM\\ControlSet%1\\Services\\OtherService").arg(QLatin1String(set)));
        }
    }

    void startRunningCopy(bool ignoresClose)
    {
        // The child's environment starts from the current one because `setProcessEnvironment`
        // replaces it as a whole; the temporary XDG folders have to reach the copy too, or the two
        // sides would look in different places.
        running = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (ignoresClose)
            env.insert(QStringLiteral("LV_FAKE_IGNORE_CLOSE"), QStringLiteral("1"));
        running->setProcessEnvironment(env);
        running->start(home.filePath(QStringLiteral("Lumivolta")), {});
        // The first output is the sign that the copy is up; only then is it meaningful to ask
        // whether the instance is running. A failed ASSERT leaves this helper only, not the
        // calling test.
        ASSERT_TRUE(running->waitForReadyRead(10000));
        ASSERT_TRUE(SingleInstance::isRunning(QStringLiteral("Lumivolta")));
    }

    bool userRunValue() const { return Registry::queryValue(user, kRun, QStringLiteral("Lumivolta")).has_value(); }

    // Declaration order matters: the folders are built before the environment overrides that take
    // their paths, and destroyed after them.
    QTemporaryDir config, runtime, home;
    ScopedEnvironment config_, runtime_;
    UninstallOptions options;
    std::vector<ProcessStart> started;
    std::unique_ptr<QProcess> running;
};

} // namespace

TEST_F(UninstallerTest, ClosesTheRunningCopyRemovesTheEntriesAndHandsOver)
{
    // Nothing but `installEntries` has written to the fresh config folder, so this file comes from
    // the registry values set there. Checking it first gives its absence after the run a meaning.
    ASSERT_TRUE(QFile::exists(AutostartEntry::path(QStringLiteral("Lumivolta"))));
    startRunningCopy(false);
    options.pauseMs = 1000; // the copy that took "close" needs its moment to end
    EXPECT_EQ(Uninstaller::run({QStringLiteral("-n"), QStringLiteral("/opt/My Plant/ST6UNST.LOG")}, options), 0);
    EXPECT_TRUE(running->waitForFinished(5000));
    EXPECT_TRUE(Messages::shown().empty());

    for (const RegistryRoot root : {machine, user}) {
        for (const QString& key : {kRun, kRunServices}) {
            EXPECT_FALSE(Registry::queryValue(root, key, QStringLiteral("Lumivolta")));
            EXPECT_TRUE(Registry::queryValue(root, key, QStringLiteral("Other")));
        }
    }
    EXPECT_FALSE(QFile::exists(AutostartEntry::path(QStringLiteral("Lumivolta"))));
    for (const char* set : {"001", "003"}) {
        const QString services = QStringLiteral("SYSTEM\\ControlSet%1\\Services").arg(QLatin1String(set));
        EXPECT_FALSE(Registry::keyExists(machine, services + QStringLiteral("\\LumivoltaService")));
        EXPECT_TRUE(Registry::keyExists(machine, services + QStringLiteral("\\OtherService")));
    }
    // The fixture leaves this key out; the run must cope with that and must not create it on the
    // way.
    EXPECT_FALSE(Registry::keyExists(machine, QStringLiteral("SYSTEM\\CurrentControlSet")));

    // The arguments go to the setup toolkit's uninstaller as they came, each one whole.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, home.filePath(QStringLiteral("st6unst")));
    // The log path contains a blank, so an argument list that was joined and split again would
    // show up as three entries instead of two.
    EXPECT_EQ(started[0].arguments, (QStringList{QStringLiteral("-n"), QStringLiteral("/opt/My Plant/ST6UNST.LOG")}));
    EXPECT_EQ(started[0].workingDirectory, home.path());
}

TEST_F(UninstallerTest, ACopyThatIgnoresCloseKeepsEverything)
{
    startRunningCopy(true);
    // Result 1 together with the checks below shows that the refusal comes before any removal: the
    // user value, the deepest service key and the running process are untouched, and no hand-over
    // was started.
    EXPECT_EQ(Uninstaller::run({}, options), 1);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown().front().text, QStringLiteral("Please close the Lumivolta\r\napplication(Task bar) before Uninstall."));
    EXPECT_TRUE(userRunValue());
    EXPECT_TRUE(Registry::keyExists(machine, QStringLiteral("SYSTEM\\ControlSet001\\Services\\LumivoltaService\\Parameters\\Deep")));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(running->state(), QProcess::Running);
}

TEST_F(UninstallerTest, WithoutTheMainProgramOrArgumentsItStillEnds)
{
    // The program file is already gone: both close runs fail to start and the run goes on.
    QFile::remove(home.filePath(QStringLiteral("Lumivolta")));
    EXPECT_EQ(Uninstaller::run({}, options), 0);
    EXPECT_FALSE(userRunValue());
    ASSERT_EQ(started.size(), 1u);
    // With no arguments given, the run supplies its own: "-n" and the log file in the program
    // folder.
    EXPECT_EQ(started[0].arguments, (QStringList{QStringLiteral("-n"), home.filePath(QStringLiteral("ST6UNST.LOG"))}));
}

TEST_F(UninstallerTest, AnInstalledUnitIsStoppedFirstAndDisabledWithTheEntries)
{
    const QString log = home.filePath(QStringLiteral("systemctl.log"));
    options.systemctl = home.filePath(QStringLiteral("systemctl"));
    QFile script(options.systemctl);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script appends its arguments as one line per call, so the log keeps both the number of
    // calls and their order.
    script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\n").arg(log).toUtf8());
    // Closing writes the buffered text out and gives up the write handle; Linux can refuse to
    // execute a file that is still open for writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    options.unitFile = home.filePath(QStringLiteral("lumivolta.service"));
    QFile unit(options.unitFile);
    // An empty file is enough, since the test only needs the unit to exist.
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    unit.close();

    EXPECT_EQ(Uninstaller::run({}, options), 0);
    QFile calls(log);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    // Comparing the whole log proves that there were exactly two calls, with the stop before the
    // disable.
    EXPECT_EQ(calls.readAll(), "stop -- lumivolta.service\ndisable -- lumivolta.service\n");
}

TEST_F(UninstallerTest, UnknownEditionRemovesNothing)
{
    options.edition = QStringLiteral("DORVALE");
    // The edition is the only option changed here, so the failure and the surviving value are due
    // to it alone.
    EXPECT_EQ(Uninstaller::run({}, options), 1);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown().front().text, QStringLiteral("Not find Setting.OEMVersion in Uninstall"));
    EXPECT_TRUE(userRunValue());
}

TEST_F(UninstallerTest, DeleteSubKeyTreeReportsWhatItRemoved)
{
    const QString services = QStringLiteral("SYSTEM\\ControlSet001\\Services");
    EXPECT_TRUE(Uninstaller::DeleteSubKeyTree(machine, services, QStringLiteral("LumivoltaService")));
    // The second call finds the key already gone and must say so with false, while the parent key
    // stays.
    EXPECT_FALSE(Uninstaller::DeleteSubKeyTree(machine, services, QStringLiteral("LumivoltaService")));
    EXPECT_TRUE(Registry::keyExists(machine, services));
}
