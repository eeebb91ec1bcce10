// Another program holding a database's write lock, as an operator's tool would: the sqlite3 command-line
// shell, in a transaction of its own from the construction until release().
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

namespace lv::test {

class OtherProgramsLock {
public:
    // The shell's path; empty where it is not installed (scripts/setup-deps installs it).
    static QString shell() { return QStandardPaths::findExecutable(QStringLiteral("sqlite3")); }

    // Takes the write lock of `database`; held() tells whether it did within 5 s. The shell stops at the
    // first error (.bail), so "locked" is printed only once BEGIN IMMEDIATE has taken the lock; it waits
    // up to 4 s for a writer that holds the lock at that moment.
    explicit OtherProgramsLock(const QString& database)
    {
        shell_.start(shell(), {database});
        shell_.write(".bail on\n.timeout 4000\nBEGIN IMMEDIATE;\nSELECT 'locked';\n");
        QByteArray output;
        held_ = shell_.waitForStarted() && QTest::qWaitFor([&] {
            output += shell_.readAllStandardOutput();
            return output.contains("locked") || shell_.state() == QProcess::NotRunning;
        }, 5000) && output.contains("locked");
    }
    ~OtherProgramsLock() { release(); }
    OtherProgramsLock(const OtherProgramsLock&) = delete;
    OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;

    bool held() const { return held_; }
    // Commits and ends the shell; whether it ended.
    bool release()
    {
        if (shell_.state() == QProcess::NotRunning)
            return true;
        shell_.write("COMMIT;\n.quit\n");
        return shell_.waitForFinished(5000);
    }

private:
    QProcess shell_;
    bool held_ = false;
};

} // namespace lv::test
