// Helpers of the end-to-end tests: the real programs run as child processes on a temporary program folder.
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <initializer_list>

namespace lv::test {

// A running program, ended with SIGTERM at the end of the test. `extra` adds to its environment.
class Program {
public:
    Program(const QString& path, const QStringList& arguments, const QString& home,
            const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : extra.keys())
            env.insert(name, extra.value(name));
        env.insert(QStringLiteral("LUMIVOLTA_HOME"), home);
        // Its own runtime folder: a copy running elsewhere for this user would otherwise take the start.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // No screen unless the test gives the program its own display.
        if (!extra.contains(QStringLiteral("DISPLAY")))
            env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(path, arguments);
    }
    ~Program()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
    QString readAll()
    {
        output += QString::fromUtf8(process.readAllStandardOutput());
        output += QString::fromUtf8(process.readAllStandardError());
        return output;
    }
    // False once the program has ended or could not start.
    bool running() const { return process.state() != QProcess::NotRunning; }
    // Whether it has ended by exiting with code 0. In the sanitizer build the leak check runs as the program
    // exits; on a busy machine its own stop-the-world tracer now and then crashes ("Tracer caught signal") and
    // the runtime ends the program before any leak is looked for: with code 1, or with SIGABRT where
    // ASAN_OPTIONS has abort_on_error=1 (as scripts/test sets). The program itself had then reached its exit,
    // so that ending counts as code 0; a leak report, any other code or any other crash does not.
    bool exitedCleanly()
    {
        readAll();
        if (running())
            return false;
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        const bool tracerCrashed = output.contains(QStringLiteral("Tracer caught signal"))
                                   && output.contains(QStringLiteral("LeakSanitizer has encountered a fatal error"));
        const bool endedByRuntime = process.exitStatus() == QProcess::NormalExit ? process.exitCode() == 1
                                                                                 : process.exitCode() == SIGABRT;
        return tracerCrashed && endedByRuntime;
    }
    // Its output so far and, once it has ended, how: what a failed wait shows.
    QString report()
    {
        readAll();
        if (running())
            return output;
        const QString how = process.error() == QProcess::FailedToStart ? QStringLiteral("could not start")
                            : process.exitStatus() == QProcess::CrashExit
                                ? QStringLiteral("crashed")
                                : QStringLiteral("exited with code %1").arg(process.exitCode());
        return QStringLiteral("%1\n[%2 %3]").arg(output, process.program(), how);
    }
    // Waits until the output holds `text`; false after `timeoutMs`, or at once when the program ended.
    bool waitForOutput(const QString& text, int timeoutMs);
    QTemporaryDir runtime;
    QProcess process;
    QString output;
};

// Waits until `condition` holds, polling it while the event loop runs; false after `timeoutMs`, or at once
// when one of `programs` has ended: a program that crashed or refused to start is reported with its output
// then, not after the whole wait.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs, std::initializer_list<const Program*> programs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        for (const Program* program : programs)
            if (!program->running())
                return condition();
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
}

inline bool Program::waitForOutput(const QString& text, int timeoutMs)
{
    return waitFor([&] { return readAll().contains(text); }, timeoutMs, {this});
}

// For QProcess::setChildProcessModifier of a program the test interrupts: Ctrl-C as a terminal gives it,
// SIGINT at its default disposition and not blocked, whatever this test binary inherited (a background job
// of a non-interactive shell starts with it ignored, and a script cannot trap a signal ignored at its start).
inline void ctrlCAtDefault()
{
    ::signal(SIGINT, SIG_DFL);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    ::sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
}

// A free TCP port below 32768: the TCP link takes 16-bit signed port numbers.
inline quint16 freeLowPort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 32000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}

} // namespace lv::test
