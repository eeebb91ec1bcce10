/*
 * Exercises the text file reader and writer, the line-end helpers and the byte helpers. The file
 * tests work on real files, each in its own temporary folder, and compare raw bytes where the
 * written line ends matter. A failed read shows as the text "N" or as a described problem, a
 * failed write as false, and a failed byte helper as a thrown LvError. No test relies on another,
 * but one lowers a limit of the whole process and has to restore it before it checks anything.
 */
#include "platform/LvError.h"
#include "tests/support/TempProgramFolder.h"
#include "shared/Tools.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/resource.h>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace lv;

TEST(ReadTextFile, FailuresGiveN)
{
    test::TempProgramFolder dir;
    const QString missing = dir.file(QStringLiteral("missing.qcf"));
    EXPECT_EQ(ReadTextFile(missing), QStringLiteral("N"));
    EXPECT_EQ(ReadTextFile(missing), QStringLiteral("N"));
    EXPECT_FALSE(QFileInfo::exists(missing)) << "reading must not create files";
    dir.write(QStringLiteral("empty.qcf"), "");
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("empty.qcf"))), QStringLiteral("N"));
    EXPECT_EQ(ReadTextFile(dir.path()), QStringLiteral("N")); // a folder is not readable as a file

    // What is wrong is said.
    EXPECT_EQ(readFileBytes(missing).problem, QStringLiteral("does not exist"));
    EXPECT_TRUE(readFileBytes(missing).missing);
    EXPECT_EQ(readFileBytes(dir.file(QStringLiteral("empty.qcf"))).problem, QStringLiteral("is empty"));
    EXPECT_EQ(readFileBytes(dir.path()).problem, QStringLiteral("is a folder"));
    EXPECT_FALSE(readFileBytes(dir.path()).missing);
}

TEST(WithCrLfLineEnds, LoneLineFeedsBecomeCrLf)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a\nb\n"), QStringLiteral("a\r\nb\r\n")},
        {QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\r\nb\r\n")},
        {QStringLiteral("\na\r\nb\n\n"), QStringLiteral("\r\na\r\nb\r\n\r\n")},
        {QStringLiteral("a\rb"), QStringLiteral("a\rb")}, // a lone CR is no line end of ours
        {QString(), QString()}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(withCrLfLineEnds(in), out) << qPrintable(in);
}

TEST(ReadTextFile, LineEndsComeBackUnchanged)
{
    test::TempProgramFolder dir;
    dir.write(QStringLiteral("a.txt"), "A\r\n");
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("a.txt"))), QStringLiteral("A\r\n"));
    // The literal is split because "e" is a hexadecimal digit and would otherwise be taken into
    // the \x9f escape.
    dir.write(QStringLiteral("u.txt"), "Stra\xc3\x9f" "e");
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("u.txt"))), QString::fromUtf8("Straße"));
}

TEST(WriteTextFile, AddsOneCrLf)
{
    test::TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("w.txt"));
    ASSERT_TRUE(WriteTextFile(path, QStringLiteral("A")));
    EXPECT_EQ(dir.read(QStringLiteral("w.txt")), QByteArray("A\r\n"));
    // A line end already in the text does not replace the added one, so the file ends in two.
    ASSERT_TRUE(WriteTextFile(path, QStringLiteral("A\r\n")));
    EXPECT_EQ(dir.read(QStringLiteral("w.txt")), QByteArray("A\r\n\r\n"));
}

TEST(WriteTextFile, FailedWriteKeepsTheOldFile)
{
    test::TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("keep.qcf"));
    ASSERT_TRUE(WriteTextFile(path, QStringLiteral("old")));

    // A file-size limit makes the write of the new text fail part-way, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // The first text took 5 bytes and fits; the 100 characters of the next do not. Only the soft
    // limit drops, so it can be raised again without privileges.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool written = WriteTextFile(path, QString(100, QLatin1Char('n')));
    // The limit goes back before the signal handler, so that no write meets the small limit with
    // the default action in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read(QStringLiteral("keep.qcf")), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.qcf")}) << "no temporary left behind";
    EXPECT_FALSE(WriteTextFile(dir.file(QStringLiteral("no/such/folder/x")), QStringLiteral("x")));
}

TEST(TrimLineEnds, Cases)
{
    // Line ends go in either order, but a text of nothing else stays whole, and inner ones are
    // kept.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("A\r\n\r\n"), QStringLiteral("A")}, {QStringLiteral("A\n\r"), QStringLiteral("A")},
        {QString(), QString()}, {QStringLiteral("A"), QStringLiteral("A")},
        {QStringLiteral("\r\n"), QStringLiteral("\r\n")}, {QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\r\nb")}};
    for (auto [in, out] : cases) {
        // The argument is changed in place as well as returned, so both are compared.
        QString text = in;
        EXPECT_EQ(TrimLineEnds(text), out);
        EXPECT_EQ(text, out);
    }
}

TEST(ByteHelpers, AppendAndXor)
{
    QByteArray a(1, 0x02);
    AppendByte(0x31, a);
    EXPECT_EQ(a, QByteArray("\x02\x31", 2));
    AppendTextBytes(QStringLiteral("AB"), a);
    EXPECT_EQ(a.right(2), QByteArray("AB"));
    EXPECT_THROW(AppendTextBytes(QString::fromUtf8("x日"), a), LvError);
    EXPECT_EQ(a.right(1), QByteArray("x")) << "bytes before the failure stay";

    const QByteArray b("\x01\x02\x03", 3);
    // Both bounds are inclusive: 1^2^3 is 0 and 2^3 is 1. A first index above the last is an empty
    // range and gives 0, while index 3 lies past the end and throws.
    EXPECT_EQ(XorRange(b, 0, 2), 0);
    EXPECT_EQ(XorRange(b, 2, 1), 0);
    EXPECT_EQ(XorRange(b, 1, 2), 1);
    EXPECT_THROW(XorRange(b, 0, 3), LvError);
}
