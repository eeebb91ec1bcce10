// Request paths map below the web root, and the file lookup serves nothing but plain, visible files inside
// it: no "../", no link out of it, no folder.
#include "web/WebPaths.h"

#include "tests/support/TempProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace lv {
namespace {

// Checks the two steps from a request path to a file. The mapping works on text alone and puts the
// path below "Net"; the lookup then searches the disk and gives the real path of a file, or an
// empty string. Each step has to hold by itself, so the lookup tests hand it names directly,
// without the mapping.
struct MapCase {
    const char* name;
    const char* path;
    const char* mapped;
};

class PathMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(PathMapping, StaysBelowTheWebRoot)
{
    EXPECT_EQ(MapRequestPath(QString::fromUtf8(GetParam().path), QStringLiteral("index.htm")),
              QString::fromUtf8(GetParam().mapped));
}

// The cases with dots fit one rule: two dots go together with the character behind them, and no
// folder is climbed. So "/x/../y" keeps its x, "/a..b" loses the b, and "/.../x" leaves two
// slashes. Percent escapes are not decoded, so "%2e%2e" remains an ordinary name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathMapping,
    ::testing::Values(MapCase{"empty_is_the_default_page", "", "Net/index.htm"},
                      MapCase{"slash_is_the_default_page", "/", "Net/index.htm"},
                      MapCase{"page", "/index.htm", "Net/index.htm"},
                      MapCase{"sub_folder", "/sub/page.htm", "Net/sub/page.htm"},
                      MapCase{"parent_at_the_start", "/../Set.qcf", "Net/Set.qcf"},
                      MapCase{"parent_inside", "/x/../y", "Net/x/y"},
                      MapCase{"dots_inside_a_name", "/a..b", "Net/a"},
                      MapCase{"three_dots", "/.../x", "Net//x"},
                      MapCase{"parents_repeated", "/../../../../etc/passwd", "Net/etc/passwd"},
                      MapCase{"percent_escapes_stay", "/%2e%2e/Set.qcf", "Net/%2e%2e/Set.qcf"}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

class FileLookup : public ::testing::Test {
protected:
    FileLookup()
    {
        folder.write(QStringLiteral("Net/index.htm"), "page");
        folder.write(QStringLiteral("Net/Sub/Page.htm"), "sub page");
        folder.write(QStringLiteral("Net/.hidden.htm"), "hidden");
        folder.write(QStringLiteral("Net/.git/config"), "hidden folder");
        // Lies beside the web root and does exist, so a refusal of it is not merely a missing
        // file.
        folder.write(QStringLiteral("Set.qcf"), "settings");
    }
    QString located(const char* mapped) { return LocateWebFile(QString::fromUtf8(mapped)); }
    // Gives an empty string for a file that does not exist, which would equal a refusal. Use it
    // only for files the test has written.
    QString real(const char* relative) { return QFileInfo(folder.file(QString::fromUtf8(relative))).canonicalFilePath(); }
    test::TempProgramFolder folder;
};

TEST_F(FileLookup, FindsFilesWithoutRegardToLetterCase)
{
    EXPECT_EQ(located("Net/index.htm"), real("Net/index.htm"));
    // The result carries the spelling on disk, not the one asked for.
    EXPECT_EQ(located("Net/INDEX.HTM"), real("Net/index.htm"));
    EXPECT_EQ(located("net/sub/page.htm"), real("Net/Sub/Page.htm"));
}

TEST_F(FileLookup, RefusesWhatIsNoPlainVisibleFile)
{
    EXPECT_EQ(located("Net/missing.htm"), QString());
    EXPECT_EQ(located("Net/Sub"), QString());
    EXPECT_EQ(located("Net/"), QString());
    EXPECT_EQ(located("Net/.hidden.htm"), QString());
    EXPECT_EQ(located("Net/.git/config"), QString());
    // The star is taken as a letter of the name, not as a pattern that would find the page.
    EXPECT_EQ(located("Net/index.htm*"), QString());
}

TEST_F(FileLookup, RefusesLinksThatLeaveTheWebRoot)
{
    // Asserted, because without the link the name would be missing and the refusal below would
    // pass for the wrong reason.
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("Set.qcf")), folder.file(QStringLiteral("Net/settings.txt"))));
    ASSERT_TRUE(QFile::link(folder.path(), folder.file(QStringLiteral("Net/up"))));
    EXPECT_EQ(located("Net/settings.txt"), QString());
    EXPECT_EQ(located("Net/up/Set.qcf"), QString());
    // The way leads out through "up" and back into "Net"; what counts is where the resolved path
    // ends.
    EXPECT_EQ(located("Net/up/Net/index.htm"), real("Net/index.htm"))
        << "a link that comes back inside serves the file it names";
}

TEST_F(FileLookup, ServesLinksInsideTheWebRoot)
{
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("Net/index.htm")), folder.file(QStringLiteral("Net/home.htm"))));
    // The answer is the path of the target, not of the link.
    EXPECT_EQ(located("Net/home.htm"), real("Net/index.htm"));
}

TEST_F(FileLookup, NothingWithoutAWebRoot)
{
    // Made after the fixture's folder, it takes over as the program folder, so the page written
    // there is no longer found.
    test::TempProgramFolder empty;
    EXPECT_EQ(located("Net/index.htm"), QString());
}

} // namespace
} // namespace lv
