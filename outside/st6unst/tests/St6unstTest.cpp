// The setup toolkit's uninstaller stand-in: it records its arguments and removes the files its log lists,
// never anything outside the program folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>

namespace {
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs st6unst for the program folder `program` with `arguments`; gives its exit code and its error output.
std::pair<int, QString> runSt6unst(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMIVOLTA_HOME"), program);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(program);
    process.start(QStringLiteral(LV_ST6UNST), arguments);
    if (!process.waitForFinished(30000))
        return {-1, {}};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}
} // namespace

TEST(St6unst, RemovesTheFilesOfItsLogAndRecordsItsArguments)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("My Plant"));
    write(program + QStringLiteral("/Lumivolta"), "x");
    write(program + QStringLiteral("/database/Data1.mdb"), "x");
    write(program + QStringLiteral("/Config.qcf"), "kept");
    write(dir.filePath(QStringLiteral("outside.txt")), "kept");
    write(program + QStringLiteral("/ST6UNST.LOG"),
          "File: Lumivolta\r\nFile: " + program.toUtf8() + "/database/Data1.mdb\nFile: ../outside.txt\nFile: missing\nComment\n");

    const auto [exitCode, errors] = runSt6unst(program, {QStringLiteral("-n"), program + QStringLiteral("/ST6UNST.LOG")});
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/Lumivolta")));
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/database/Data1.mdb")));
    EXPECT_TRUE(QFile::exists(program + QStringLiteral("/Config.qcf")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("outside.txt"))));
    // One line for each file left alone.
    EXPECT_EQ(errors.count(QLatin1Char('\n')), 2) << qPrintable(errors);
    EXPECT_TRUE(errors.contains(dir.filePath(QStringLiteral("outside.txt")) + QStringLiteral(" is not inside the program folder")))
        << qPrintable(errors);
    QFile record(program + QStringLiteral("/st6unst-runs.txt"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), "\"-n\" \"" + program.toUtf8() + "/ST6UNST.LOG\"\n");

    // Without a log to read it removes nothing and says so.
    EXPECT_EQ(runSt6unst(program, {}).first, 2);
}

// A folder of the program folder swapped again and again for a link to a decoy folder while st6unst
// removes the files its log lists in it: never a file of the decoy goes.
TEST(St6unst, AFolderSwappedForALinkLeadsNowhereOutside)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString decoy = dir.filePath(QStringLiteral("decoy"));
    constexpr int files = 2000;
    QByteArray log;
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 4, 10, QLatin1Char('0'));
        write(program + QStringLiteral("/sub/") + name, "x");
        write(decoy + QLatin1Char('/') + name, "kept");
        log += "File: sub/" + name.toUtf8() + "\n";
    }
    write(program + QStringLiteral("/ST6UNST.LOG"), log);
    // The folder and the link trade places in one step, so "sub" is always one or the other.
    const QByteArray sub = QFile::encodeName(program + QStringLiteral("/sub"));
    const QByteArray link = QFile::encodeName(program + QStringLiteral("/sub.link"));
    ASSERT_TRUE(QFile::link(decoy, QString::fromLocal8Bit(link)));
    const auto swap = [&] { return ::renameat2(AT_FDCWD, sub.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE) == 0; };
    if (!swap() || !swap())
        GTEST_SKIP() << "this file system cannot exchange two names: " << std::strerror(errno);

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop)
            swap();
        if (!QFileInfo(QString::fromLocal8Bit(link)).isSymLink())
            swap();
    });
    const int exitCode = runSt6unst(program, {QStringLiteral("-n"), program + QStringLiteral("/ST6UNST.LOG")}).first;
    stop = true;
    swapper.join();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(QDir(decoy).entryList(QDir::Files).size(), files);
    // The run did remove files of the real folder (while it stood in place).
    EXPECT_LT(QDir(program + QStringLiteral("/sub")).entryList(QDir::Files).size(), files);
}
