// The setup toolkit's uninstaller stand-in: it records its arguments and removes the files its log lists,
// never anything outside the log's folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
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

    QProcess process;
    process.setWorkingDirectory(program);
    process.start(QStringLiteral(LV_ST6UNST), {QStringLiteral("-n"), program + QStringLiteral("/ST6UNST.LOG")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/Lumivolta")));
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/database/Data1.mdb")));
    EXPECT_TRUE(QFile::exists(program + QStringLiteral("/Config.qcf")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("outside.txt"))));
    QFile record(program + QStringLiteral("/st6unst-runs.txt"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), "\"-n\" \"" + program.toUtf8() + "/ST6UNST.LOG\"\n");

    // Without a log to read it removes nothing and says so.
    QProcess bare;
    bare.setWorkingDirectory(program);
    bare.start(QStringLiteral(LV_ST6UNST), {});
    ASSERT_TRUE(bare.waitForFinished(10000));
    EXPECT_EQ(bare.exitCode(), 2);
}
