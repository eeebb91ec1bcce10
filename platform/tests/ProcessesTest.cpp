/*
 * Starts real programs and checks that arguments and standard input arrive byte for byte, that
 * running programs can be found by name or by file, and that a replacement starter can stand in
 * for the real one. start() does not wait for the program, so the first two tests poll for the
 * file it writes.
 */
#include "platform/system/Processes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace lv;

TEST(Processes, ArgumentsReachTheProgramUnchangedWithoutAShell)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // Holds shell syntax that would create the file "pwned" if any shell on the way interpreted
    // it.
    const QString hostile = QStringLiteral("[a];$(touch %1/pwned)`x`").arg(dir.path());
    // The shell here is only the program being started. Its script is fixed, "sh" becomes $0, and
    // the text and the output path arrive as $1 and $2, quoted so that they are not expanded
    // again.
    const qint64 pid = Processes::start(QStringLiteral("/bin/sh"),
                                        {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\""), QStringLiteral("sh"), hostile, out});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 100 && !QFile::exists(out); ++i)
        QThread::msleep(20);
    // The redirection creates the file before printf writes to it, so existence alone does not
    // mean that the text is there.
    QThread::msleep(50);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), hostile);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

TEST(Processes, StandardInputIsHandedOver)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("in.txt"));
    // The first argument after the script becomes $0, which is why the output path is read from
    // there.
    ASSERT_GT(Processes::start({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("cat > \"$0\""), out}, "[secret]"}), 0);
    QByteArray got;
    // Waits for the content and not just for the file, for up to 100 rounds of 20 ms.
    for (int i = 0; i < 100 && got != "[secret]"; ++i) {
        QThread::msleep(20);
        QFile f(out);
        if (f.open(QIODevice::ReadOnly))
            got = f.readAll();
    }
    EXPECT_EQ(got, "[secret]");
}

TEST(Processes, FindsRunningProgramsByName)
{
    EXPECT_FALSE(Processes::findByName(QStringLiteral("platform_tests.exe")).empty());
    EXPECT_TRUE(Processes::findByName(QStringLiteral("no-such-program-here")).empty());
}

TEST(Processes, FindsRunningProgramsByTheirFile)
{
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_FALSE(Processes::findByExecutable(self).empty());
    // The same name in other letter case, or a file that does not exist, is no running program.
    const QFileInfo info(self);
    EXPECT_TRUE(Processes::findByExecutable(info.absolutePath() + QLatin1Char('/') + info.fileName().toUpper()).empty());
    EXPECT_TRUE(Processes::findByExecutable(QString()).empty());
}

TEST(Processes, FakeStarterRecordsInsteadOfRunning)
{
    std::vector<ProcessStart> started;
    Processes::setStarter([&](const ProcessStart& s) { started.push_back(s); return qint64(42); });
    EXPECT_EQ(Processes::start(QStringLiteral("TextSender"), {QStringLiteral("[x]")}), 42);
    // The starter refers to the local vector, so it must be removed before the test returns.
    Processes::setStarter(nullptr);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, QStringList{QStringLiteral("[x]")});
}
