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

    // Takes the write lock of `database`; held() tells whether it did within 5 s.
    explicit OtherProgramsLock(const QString& database)
    {
        shell_.start(shell(), {database});
        shell_.write("BEGIN IMMEDIATE;\nSELECT 'locked';\n");
        held_ = shell_.waitForStarted()
                && QTest::qWaitFor([&] { return shell_.readAllStandardOutput().contains("locked"); }, 5000);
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
