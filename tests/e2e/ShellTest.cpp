// Lumivolta's shell from outside: real copies of the program on a temporary program folder, with their own
// registry, autostart and runtime folders. A second start hands over to the running copy and ends; "\M"
// ends quietly; "\close" closes the running copy; "\install" writes the autostart; SIGTERM runs the
// shutdown and SIGUSR1/SIGUSR2 leave the copy running.
#include "platform/system/Registry.h"
#include "platform/system/SingleInstance.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/TempProgramFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>

namespace {

constexpr int kTimeoutMs = 20000;

class ShellProgramTest : public ::testing::Test {
protected:
    ShellProgramTest()
    {
        // This process looks at the copies' registry and socket through the same folders.
        qputenv("XDG_CONFIG_HOME", QByteArray(config.path().toUtf8()));
        qputenv("XDG_RUNTIME_DIR", QByteArray(runtime.path().toUtf8()));
    }
    ~ShellProgramTest() override
    {
        for (QProcess* p : processes) {
            p->terminate();
            p->waitForFinished(5000);
            delete p;
        }
    }

    QProcess* start(const QStringList& arguments, const std::function<void()>& inChild = {})
    {
        auto* process = new QProcess;
        if (inChild)
            process->setChildProcessModifier(inChild);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMIVOLTA_HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("LUMIVOLTA_SERVICE"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(LUMIVOLTA_PATH), arguments);
        processes.push_back(process);
        return process;
    }

    // A first copy, answering for "Lumivolta".
    QProcess* startRunningCopy(const std::function<void()>& inChild = {})
    {
        QProcess* first = start({}, inChild);
        EXPECT_TRUE(first->waitForStarted(kTimeoutMs));
        const QDeadlineTimer deadline(kTimeoutMs);
        while (!lv::SingleInstance::isRunning(QStringLiteral("Lumivolta")) && !deadline.hasExpired())
            QTest::qWait(50);
        EXPECT_TRUE(lv::SingleInstance::isRunning(QStringLiteral("Lumivolta")));
        return first;
    }

    static bool endsNormally(QProcess* p)
    {
        return p->waitForFinished(kTimeoutMs) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }

    // Waits until the output of `p` holds `text`, reading it as it comes.
    static bool waitForOutput(QProcess* p, QString& output, const QString& text)
    {
        const QDeadlineTimer deadline(kTimeoutMs);
        while (!output.contains(text) && !deadline.hasExpired()) {
            p->waitForReadyRead(200);
            output += QString::fromUtf8(p->readAll());
        }
        return output.contains(text);
    }

    lv::test::TempProgramFolder home;
    QTemporaryDir config;
    QTemporaryDir runtime;
    std::vector<QProcess*> processes;
};

const QString kShown = QStringLiteral("The monitor window is open");

TEST_F(ShellProgramTest, ASecondStartShowsTheRunningCopyAndEnds)
{
    QProcess* first = startRunningCopy();
    QString firstOutput;
    QProcess* second = start({});
    EXPECT_TRUE(endsNormally(second));
    EXPECT_TRUE(waitForOutput(first, firstOutput, kShown));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(ShellProgramTest, AStartWithMWhileACopyRunsEndsQuietly)
{
    QProcess* first = startRunningCopy();
    QProcess* second = start({QStringLiteral("\\M")});
    EXPECT_TRUE(endsNormally(second));
    // A "\close" afterwards is the first command the running copy sees: nothing was shown before it.
    QProcess* closer = start({QStringLiteral("\\close")});
    EXPECT_TRUE(endsNormally(closer));
    EXPECT_TRUE(endsNormally(first));
    EXPECT_FALSE(QString::fromUtf8(first->readAll()).contains(kShown));
}

TEST_F(ShellProgramTest, CloseEndsTheRunningCopy)
{
    QProcess* first = startRunningCopy();
    QProcess* closer = start({QStringLiteral("\\close")});
    EXPECT_TRUE(endsNormally(closer));
    EXPECT_TRUE(endsNormally(first));
    EXPECT_FALSE(lv::SingleInstance::isRunning(QStringLiteral("Lumivolta")));
}

TEST_F(ShellProgramTest, InstallWritesTheRunValueAndTheAutostartEntryAndEnds)
{
    QProcess* installer = start({QStringLiteral("\\install")});
    EXPECT_TRUE(endsNormally(installer));
    const auto value = lv::Registry::queryValue(lv::RegistryRoot::CurrentUser, lv::Registry::runKey(), QStringLiteral("Lumivolta"));
    ASSERT_TRUE(value);
    EXPECT_TRUE(QString::fromUtf8(value->data).endsWith(QStringLiteral("Lumivolta.exe\" \\M")));
    QFile entry(config.filePath(QStringLiteral("autostart/Lumivolta.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The desktop entry quotes the switch and doubles its backslash twice (quoting, then the key's escape).
    EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains(QStringLiteral("/Lumivolta \"\\\\\\\\M\"\n")));
}

TEST_F(ShellProgramTest, SigtermRunsTheShutdownAndPauseAndContinueChangeNothing)
{
    QProcess* first = startRunningCopy();
    ::kill(pid_t(first->processId()), SIGUSR1);
    ::kill(pid_t(first->processId()), SIGUSR2);
    // Still answering after both: a "Show" is taken and acted on.
    QString output;
    EXPECT_TRUE(lv::SingleInstance::sendCommand(QStringLiteral("Lumivolta"), QStringLiteral("Show")));
    EXPECT_TRUE(waitForOutput(first, output, kShown));
    EXPECT_EQ(first->state(), QProcess::Running);

    first->terminate();
    EXPECT_TRUE(endsNormally(first));
}

// Ctrl-C, or the interrupt of a script whose shell started the program with SIGINT ignored: the orderly end.
TEST_F(ShellProgramTest, SigintEndsTheProgramInTheOrderlyShutdownAlsoWhereItWasIgnored)
{
    for (const bool ignoredAtStart : {false, true}) {
        QProcess* first = startRunningCopy(ignoredAtStart ? std::function<void()>([] { ::signal(SIGINT, SIG_IGN); })
                                                          : std::function<void()>(lv::test::ctrlCAtDefault));
        ::kill(pid_t(first->processId()), SIGINT);
        EXPECT_TRUE(endsNormally(first)) << ignoredAtStart;
    }
}

} // namespace
