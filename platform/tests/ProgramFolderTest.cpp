/*
 * Checks how the program folder is chosen and how Windows-style suffixes become real paths inside
 * it. Backslashes turn into separators and parts that exist are matched without regard to case,
 * with an exact match first. The path tests build their files in a temporary program folder.
 */
#include "platform/ProgramFolder.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

using namespace lv;

TEST(ProgramFolder, EnvironmentChoosesTheFolder)
{
    // The trailing slash is dropped, so that a suffix can be joined on without doubling it.
    qputenv("LUMIVOLTA_HOME", "/opt/lumivolta/");
    EXPECT_EQ(ProgramFolder::path(), QStringLiteral("/opt/lumivolta"));
    qunsetenv("LUMIVOLTA_HOME");
    EXPECT_FALSE(ProgramFolder::path().isEmpty());
}

TEST(ProgramFolder, WindowsSuffixesResolveWithoutRegardToCase)
{
    test::TempProgramFolder home;
    home.write(QStringLiteral("database/Data1.mdb"), "x");
    home.write(QStringLiteral("Image/Ico1.ico"), "x");
    home.write(QStringLiteral("TextSender"), "x");

    EXPECT_EQ(ProgramFolder::file(QStringLiteral("\\database\\Data1.mdb")), home.file(QStringLiteral("database/Data1.mdb")));
    EXPECT_EQ(ProgramFolder::file(QStringLiteral("\\DATABASE\\data1.MDB")), home.file(QStringLiteral("database/Data1.mdb")));
    EXPECT_EQ(ProgramFolder::file(QStringLiteral("\\image\\ico1.ico")), home.file(QStringLiteral("Image/Ico1.ico")));
    // program() also drops the ".exe": the file on disk is plain "TextSender".
    EXPECT_EQ(ProgramFolder::program(QStringLiteral("\\TextSender.exe")), home.file(QStringLiteral("TextSender")));
    // A new file keeps the name as written below the part that exists.
    EXPECT_EQ(ProgramFolder::file(QStringLiteral("\\IMAGE\\New\\Pic.bmp")), home.file(QStringLiteral("Image/New/Pic.bmp")));
}

TEST(ProgramFolder, ExactMatchWinsOverOtherCase)
{
    // Needs a file system that tells case apart; elsewhere "net" and "Net" would be one folder.
    test::TempProgramFolder home;
    home.write(QStringLiteral("net/a.htm"), "lower");
    home.write(QStringLiteral("Net/a.htm"), "upper");
    EXPECT_EQ(ProgramFolder::file(QStringLiteral("\\Net\\a.htm")), home.file(QStringLiteral("Net/a.htm")));
}
