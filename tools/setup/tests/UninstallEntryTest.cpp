/*
 * Checks how the uninstall entry is found, read out and rewritten, against a registry kept in a
 * temporary configuration folder. The fixture redirects XDG_CONFIG_HOME before a test body runs,
 * so each fixture test begins without entries and writes the ones it needs. The tests then call
 * the search, the readout or the whole run and compare the stored values. The folder name rule is
 * plain string work and is tested without the fixture.
 */
#include "tools/setup/UninstallEntry.h"
#include "tests/support/ScopedEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv;

namespace {

class UninstallEntryTest : public ::testing::Test {
protected:
    UninstallEntryTest() : config_("XDG_CONFIG_HOME", dir_.path().toUtf8()) {}

    static QString entryKey(int n) { return uninstallKey() + QStringLiteral("\\ST6UNST #%1").arg(n); }
    // Calling it again with the same number overwrites both values, which the rewriting test uses
    // to reset entry 4. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
    static void entry(int n, const QString& displayName, const RegistryValue& uninstall)
    {
        ASSERT_TRUE(Registry::createKey(RegistryRoot::LocalMachine, entryKey(n)));
        Registry::setText(RegistryRoot::LocalMachine, entryKey(n), QStringLiteral("DisplayName"), displayName);
        Registry::setValue(RegistryRoot::LocalMachine, entryKey(n), QStringLiteral("UninstallString"), uninstall);
    }
    // Gives the stored text without expanding names, so a test sees exactly what was written; a
    // missing value reads as empty.
    static QString uninstallString(int n)
    {
        const auto value = Registry::queryValue(RegistryRoot::LocalMachine, entryKey(n), QStringLiteral("UninstallString"));
        return value ? registryText(*value) : QString();
    }

    // Must stay declared before `config_`, whose initializer reads this folder's path; members are
    // built in the order of declaration and destroyed in reverse, so the folder outlives the
    // setting.
    QTemporaryDir dir_;
    lv::test::ScopedEnvironment config_;
};

} // namespace

TEST_F(UninstallEntryTest, FindsTheFirstEntryWhoseNameBeginsWithTheSuitesName)
{
    // The search looks only at DisplayName, so one uninstall text serves all entries.
    const RegistryValue any{RegText, "C:\\WINDOWS\\st6unst.exe -n x"};
    EXPECT_EQ(FindMyReg(QStringLiteral("Lumivolta")), QString());
    entry(1, QStringLiteral("lumivolta 2.1"), any);           // letter case differs
    entry(2, QStringLiteral("Setup of Lumivolta 2.1"), any);  // another word in front
    entry(21, QStringLiteral("Lumivolta 2.1"), any);          // beyond the twenty entries
    EXPECT_EQ(FindMyReg(QStringLiteral("Lumivolta")), QString());
    entry(7, QStringLiteral("Lumivolta 2.1"), any);
    entry(9, QStringLiteral("Lumivolta"), any);
    // Entries 7 and 9 both match and the lower number is returned; the near misses 1 and 2 are
    // passed over.
    EXPECT_EQ(FindMyReg(QStringLiteral("Lumivolta")), QStringLiteral("ST6UNST #7"));
    // A list whose first text begins with the name matches as well; raw bytes do not.
    ASSERT_TRUE(Registry::createKey(RegistryRoot::LocalMachine, entryKey(3)));
    // The explicit length 11 (nine letters, the zero byte and "x") is needed because a plain C
    // string would end at the zero byte. ValueOutput turns it into "Data=Lumivolta, x, ", and
    // entry 3 then comes before 7.
    Registry::setValue(RegistryRoot::LocalMachine, entryKey(3), QStringLiteral("DisplayName"), {RegMultiText, QByteArray("Lumivolta\0x", 11)});
    EXPECT_EQ(FindMyReg(QStringLiteral("Lumivolta")), QStringLiteral("ST6UNST #3"));
}

TEST_F(UninstallEntryTest, RewritesTheEntryToRunUninstallWithTheSameArguments)
{
    // Gives %WINDIR% a known value, so the expanded arguments can be compared as fixed text.
    const lv::test::ScopedEnvironment windir("WINDIR", "C:\\WINDOWS");
    // The rows cover an unquoted and a quoted old program, names to expand, a value without
    // arguments, a folder whose "QLN" is dropped and whose blank calls for quotes, and a
    // lower-case "qln" that stays.
    struct Case {
        RegistryValue old;
        const char* folder;
        const char* rewritten;
    } cases[] = {
        {{RegText, "C:\\WINDOWS\\st6unst.exe -n \"C:\\Program Files\\Lumivolta\\ST6UNST.LOG\""}, "/opt/lumivolta",
         "/opt/lumivolta/Uninstall -n \"C:\\Program Files\\Lumivolta\\ST6UNST.LOG\""},
        {{RegText, "\"C:\\Program Files\\Setup\\st6unst.exe\" -n log"}, "/opt/lumivolta", "/opt/lumivolta/Uninstall -n log"},
        {{RegExpandText, "%WINDIR%\\st6unst.exe -n %WINDIR%\\x.log"}, "/opt/lumivolta", "/opt/lumivolta/Uninstall -n C:\\WINDOWS\\x.log"},
        {{RegText, "st6unst.exe"}, "/opt/lumivolta", "/opt/lumivolta/Uninstall"},
        {{RegText, "st6unst.exe -n log"}, "/opt/My Plant/QLN", "\"/opt/My Plant/Uninstall\" -n log"},
        {{RegText, "st6unst.exe -n log"}, "/opt/qln", "/opt/qln/Uninstall -n log"},
    };
    for (const Case& c : cases) {
        entry(4, QStringLiteral("Lumivolta 2.1"), c.old);
        ASSERT_TRUE(RunRegSetup(QString::fromUtf8(c.folder)));
        EXPECT_EQ(uninstallString(4), QString::fromUtf8(c.rewritten)) << c.old.data.constData();
        // The type is text even where the old value was RegExpandText, as its names were already
        // expanded before writing.
        EXPECT_EQ(Registry::queryValue(RegistryRoot::LocalMachine, entryKey(4), QStringLiteral("UninstallString"))->type, RegText);
    }
    // An entry without a text value is left alone.
    entry(4, QStringLiteral("Lumivolta 2.1"), {RegDword, QByteArray("\1\0\0\0", 4)});
    // TurnString gives nothing for a number, so the run returns before it writes; the type check
    // below confirms the old value is still there.
    EXPECT_FALSE(RunRegSetup(QStringLiteral("/opt/lumivolta")));
    EXPECT_EQ(Registry::queryValue(RegistryRoot::LocalMachine, entryKey(4), QStringLiteral("UninstallString"))->type, RegDword);
}

TEST_F(UninstallEntryTest, ValuesReadOutByType)
{
    const lv::test::ScopedEnvironment home("LV_SETUP_TEST_HOME", "/home/op");
    // In the binary row 05 keeps a leading zero while 0A becomes a single "A", hence "05A1F20FF".
    // The number row holds its lowest byte first: 78 56 34 12 is 0x12345678, or 305419896. Byte
    // arrays with zero bytes inside need their length given.
    const std::pair<RegistryValue, const char*> cases[] = {
        {{RegText, "Lumivolta 2.1"}, "Type=String, Data=Lumivolta 2.1"},
        {{RegExpandText, "%LV_SETUP_TEST_HOME%\\x"}, "Type=String, Data=/home/op\\x"},
        {{RegBinary, QByteArray("\x05\x0a\x1f\x20\xff", 5)}, "Type=Byte Array, Data=05A1F20FF"},
        {{RegDword, QByteArray("\x78\x56\x34\x12", 4)}, "Type=Long, Data=305419896"},
        {{RegDwordBigEndian, QByteArray("\x01\x00\x00\x00", 4)}, "Type=Long, Data=1"},
        {{RegMultiText, QByteArray("a\0b", 3)}, "Type=MultiString, Data=a, b, "},
        {{RegLink, "x"}, ""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ValueOutput(value), QString::fromUtf8(text)) << value.type;
    // Bytes that happen to be readable letters are still no text: the type decides, not the
    // content.
    EXPECT_EQ(TurnString({RegBinary, "abc"}), QString());
}

TEST(UninstallEntry, DropsAFinalFolderNamedQlnExactly)
{
    EXPECT_EQ(CalKXPath(QStringLiteral("C:\\Program Files\\QLN")), QStringLiteral("C:\\Program Files"));
    EXPECT_EQ(CalKXPath(QStringLiteral("/opt/QLN")), QStringLiteral("/opt"));
    EXPECT_EQ(CalKXPath(QStringLiteral("/opt/Qln")), QStringLiteral("/opt/Qln"));
    EXPECT_EQ(CalKXPath(QStringLiteral("/opt/QLN2")), QStringLiteral("/opt/QLN2"));
    // With no separator there is no parent folder to fall back on, so the name itself is kept.
    EXPECT_EQ(CalKXPath(QStringLiteral("QLN")), QStringLiteral("QLN"));
}
