/*
 * Checks which of the two starts the launcher chooses, without a real service or a real start. The
 * question to systemctl runs as a true child process, answered by a shell script put first on
 * PATH, while the start itself goes to a recorder set in the fixture. Each test therefore sets up
 * the program folder and PATH first, then calls the launcher and looks at what it decided or
 * recorded.
 */
#include "outside/startlumivolta/Launcher.h"
#include "platform/ProgramFolder.h"
#include "platform/system/Processes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lv;
using namespace lv::test;

namespace {

// A folder on PATH with a systemctl that answers `is-enabled` with `exitCode` and `show` with a unit that
// starts `program`.
class FakeSystemctl {
public:
    explicit FakeSystemctl(int exitCode, const QString& program = {})
    {
        const QString script = dir_.path() + QStringLiteral("/systemctl");
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        // Only the exit status matters for is-enabled; show prints the one line the launcher
        // searches for "path=". Both %2 are filled by the single program argument.
        f.write(QStringLiteral("#!/bin/sh\n"
                               "case \"$1\" in\n"
                               "  is-enabled) exit %1 ;;\n"
                               "  show) echo '{ path=%2 ; argv[]=%2 ; ignore_errors=no }' ;;\n"
                               "esac\n").arg(exitCode).arg(program).toUtf8());
        // Closing writes the script out and releases it; Linux refuses to execute a file that is
        // still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Prepended, so this script is found before a systemctl of the machine.
        path_.emplace("PATH", (dir_.path() + QStringLiteral(":") + qEnvironmentVariable("PATH")).toUtf8());
    }

private:
    QTemporaryDir dir_;
    std::optional<ScopedEnvironment> path_;
};

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest()
    {
        // The recorder captures the fixture, so the destructor has to unset it before the
        // fixture's members go. The 42 stands in for a process id and should come back from
        // startLumivolta unchanged.
        Processes::setStarter([this](const ProcessStart& s) {
            started.push_back(s);
            return qint64(42);
        });
    }
    ~LauncherTest() override { Processes::setStarter(nullptr); }

    TempProgramFolder folder;
    std::vector<ProcessStart> started;
};

TEST_F(LauncherTest, StartsTheUnitWhenItRunsThisFoldersProgram)
{
    // The file must exist: a missing one has no canonical path and the unit would not count as
    // this folder's.
    folder.write(QStringLiteral("Lumivolta"), "program");
    FakeSystemctl systemctl(0, folder.file(QStringLiteral("Lumivolta")));
    EXPECT_TRUE(unitInstalled());
    EXPECT_EQ(startLumivolta(), 42);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "systemctl");
    EXPECT_EQ(started[0].arguments, (QStringList{"start", "lumivolta.service"}));
}

TEST_F(LauncherTest, AnotherFoldersCopyStartsItselfBesideAnInstalledUnit)
{
    // The demo's program folder on a machine where the service runs /opt/lumivolta.
    folder.write(QStringLiteral("Lumivolta"), "program");
    // Holds whether or not the machine has this file: absent, its canonical path is empty and
    // still differs from this folder's.
    FakeSystemctl systemctl(0, QStringLiteral("/opt/lumivolta/Lumivolta"));
    EXPECT_FALSE(unitInstalled());
    startLumivolta();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, folder.path() + QStringLiteral("/Lumivolta"));
}

TEST_F(LauncherTest, OtherwiseStartsTheProgramWithoutArguments)
{
    // Exit status 1 ends the check before show is asked, so no program path is needed.
    FakeSystemctl systemctl(1);
    EXPECT_FALSE(unitInstalled());
    startLumivolta();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, folder.path() + QStringLiteral("/Lumivolta"));
    EXPECT_TRUE(started[0].arguments.isEmpty());
}

TEST_F(LauncherTest, NoSystemctlMeansNoUnit)
{
    ScopedEnvironment path("PATH", QByteArray("/nonexistent"));
    EXPECT_FALSE(unitInstalled());
}

} // namespace
