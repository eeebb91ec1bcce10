// How a sanitized program's ending is judged: only code 0, or the leak checker's own tracer crashing at the
// exit (code 1, or SIGABRT under abort_on_error=1), counts as a clean exit.
#include "tests/e2e/E2eProcess.h"

#include <QDir>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTracerCrash = "echo 'Tracer caught signal 11' >&2; "
                                     "echo '==1==LeakSanitizer has encountered a fatal error.' >&2; ";

TEST(E2eProcess, CountsOnlyCodeZeroAndTheLeakTracersCrashAsACleanExit)
{
    const std::string tracer = kTracerCrash;
    const std::vector<std::pair<std::string, bool>> endings{
        {"exit 0", true},
        {tracer + "exit 1", true},
        {tracer + "kill -ABRT $$", true},
        {"exit 1", false},
        {"kill -ABRT $$", false},
        {tracer + "exit 23", false},
        {tracer + "kill -SEGV $$", false},
        {"echo 'Tracer caught signal 11' >&2; kill -ABRT $$", false},
    };
    for (const auto& [script, clean] : endings) {
        lv::test::Program program(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(script)},
                                  QDir::tempPath());
        ASSERT_TRUE(program.process.waitForFinished(10000)) << script;
        EXPECT_EQ(program.exitedCleanly(), clean) << script;
    }
}

// A program the test interrupts gets Ctrl-C at its default disposition also when this binary runs with it
// ignored: its script's trap then takes the signal.
TEST(E2eProcess, GivesAnInterruptedProgramCtrlCAtItsDefaultDisposition)
{
    struct sigaction ignore {}, inherited {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGINT, &ignore, &inherited), 0);
    QProcess script;
    script.setChildProcessModifier(lv::test::ctrlCAtDefault);
    script.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("trap 'exit 7' INT; kill -INT $$; sleep 10")});
    const bool finished = script.waitForFinished(10000);
    ::sigaction(SIGINT, &inherited, nullptr);
    ASSERT_TRUE(finished);
    EXPECT_EQ(script.exitCode(), 7);
}

} // namespace
