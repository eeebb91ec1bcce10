/*
 * Exercises a registry kept in files: each fixture test points XDG_CONFIG_HOME at its own
 * temporary folder, writes keys and values through Registry, then reads them back through Registry
 * or as raw file text. One ini file per root lies under lumivolta, and values of the current
 * user's Run key also appear as desktop entries under autostart. A key has to be created before a
 * value can be set in it, so the tests call createKey first. The tests without the fixture cover
 * value conversion, environment expansion and command line splitting, which need no registry file.
 */
#include "platform/system/AutostartEntry.h"
#include "platform/system/Registry.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// Every test gets its own XDG config folder.
class RegistryTest : public ::testing::Test {
protected:
    // Gives an empty text both for a missing file and for an empty one, so a test that cares about
    // the difference asks QFile::exists instead.
    QString read(const QString& relative) const
    {
        QFile f(dir_.filePath(relative));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Has to stay above config_: members are initialised in declaration order, and config_ takes
    // its value from dir_.path(). On destruction the order is reversed, so the folder outlives the
    // environment setting that names it.
    QTemporaryDir dir_;
    test::ScopedEnvironment config_{"XDG_CONFIG_HOME", dir_.path().toUtf8()};
};

// Reads an Exec line back the way a desktop session does: string escapes first, then the quoting.
QStringList parseExec(const QString& desktopFile)
{
    // With several Exec lines the last one wins, and with none the result is an empty list, which
    // fails a comparison with an expected command.
    QString exec;
    for (const QString& line : desktopFile.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Exec=")))
            exec = line.mid(5);
    // The first pass undoes the string escapes of the desktop file. Four backslashes in the file
    // become two here, and the quoting pass below turns those two into one, so "\\\\M" in the file
    // ends as the argument \M. A lone backslash at the very end is kept.
    QString unescaped;
    for (int i = 0; i < exec.size(); ++i) {
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size()) {
            const QChar next = exec[++i];
            unescaped += next == QLatin1Char('n') ? QChar('\n') : next == QLatin1Char('t') ? QChar('\t') : next;
        } else {
            unescaped += exec[i];
        }
    }
    // The second pass splits at spaces outside quotes. The started flag tells an empty quoted
    // argument from no argument at all: "" sets it and yields an empty text, while a run of spaces
    // leaves it unset and yields nothing.
    QStringList args;
    QString current;
    bool quoted = false, started = false;
    for (int i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < unescaped.size()) {
            // Inside quotes a backslash makes the next character literal, so an escaped quote does
            // not end the quoted part. Outside quotes a backslash is an ordinary character.
            current += unescaped[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            started = true;
        } else if (!quoted && c == QLatin1Char(' ')) {
            if (started)
                args << current;
            current.clear();
            started = false;
        } else if (c == QLatin1Char('%') && i + 1 < unescaped.size() && unescaped[i + 1] == QLatin1Char('%')) {
            // A doubled percent sign stands for one, in and out of quotes: 50%% is read as 50%.
            // The second sign is skipped so that it cannot pair up with a third.
            current += c;
            ++i;
            started = true;
        } else {
            current += c;
            started = true;
        }
    }
    // The last argument has no space after it to trigger the append in the loop.
    if (started)
        args << current;
    return args;
}

// The key whose values are mirrored to autostart entries, but only under the current user's root.
const QString run = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const auto user = RegistryRoot::CurrentUser;
const auto machine = RegistryRoot::LocalMachine;

} // namespace

TEST_F(RegistryTest, ValuesOfEveryTypeComeBackFromTheFileWhateverTheLetterCase)
{
    const QString key = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ST6UNST #1");
    ASSERT_TRUE(Registry::createKey(machine, key));
    // The lengths given to QByteArray matter: without them the data would end at the first NUL,
    // leaving "Bytes" empty and "List" with only its first item. The empty name at the end is the
    // key's default value.
    const std::vector<std::pair<QString, RegistryValue>> cases = {
        {QStringLiteral("DisplayName"), {RegText, "Lumivolta 1.0"}},
        {QStringLiteral("Quotes"), {RegText, "\"C:\\st6unst.exe\" -n \"a b\""}},
        {QStringLiteral("Two lines"), {RegText, "one\r\ntwo"}},
        {QStringLiteral("Not UTF-8"), {RegText, "\xff\xfe"}},
        {QStringLiteral("UninstallString"), {RegExpandText, "%SystemRoot%\\st6unst.exe -n x"}},
        {QStringLiteral("Bytes"), {RegBinary, QByteArray("\x00\x01\xff", 3)}},
        {QStringLiteral("Number"), {RegDword, QByteArray("\x78\x56\x34\x12", 4)}},
        {QStringLiteral("List"), {RegMultiText, QByteArray("a\0b", 3)}},
        {QString(), {RegText, "default value"}},
    };
    // All values are written before the first is read, so each write also has to preserve the
    // values already in the file.
    for (const auto& [name, value] : cases)
        ASSERT_TRUE(Registry::setValue(machine, key, name, value)) << name.toStdString();

    for (const auto& [name, value] : cases) {
        // Both the key and the name are looked up in a letter case other than the one they were
        // written in.
        const auto got = Registry::queryValue(machine, key.toLower(), name.toUpper());
        ASSERT_TRUE(got.has_value()) << name.toStdString();
        EXPECT_EQ(*got, value) << name.toStdString();
    }
    // Readable where it can be: the text values as quoted texts, the rest as bytes.
    const QString file = read(QStringLiteral("lumivolta/HKEY_LOCAL_MACHINE.ini"));
    // The section header keeps the letter case the key was created with, and its backslashes stay
    // single, whereas those inside quoted values are doubled.
    EXPECT_TRUE(file.contains(QStringLiteral("[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ST6UNST #1]")));
    EXPECT_TRUE(file.contains(QStringLiteral("\"Quotes\"=\"\\\"C:\\\\st6unst.exe\\\" -n \\\"a b\\\"\"")));
    // The number in brackets is the value's type and the bytes follow in stored order, lowest
    // first, so 0x12345678 appears as 78,56,34,12.
    EXPECT_TRUE(file.contains(QStringLiteral("\"Number\"=hex(4):78,56,34,12")));
    EXPECT_TRUE(file.contains(QStringLiteral("@=\"default value\"")));
    // The other root is another file.
    EXPECT_FALSE(Registry::keyExists(user, key));
    const QFileDevice::Permissions mode = QFile::permissions(Registry::filePath(machine));
    EXPECT_TRUE(mode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // A mask is used rather than a comparison of the whole mode, because Qt may also report the
    // separate permissions of the current user.
    EXPECT_FALSE(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST_F(RegistryTest, TextValuesLoseTheirTerminatingNul)
{
    ASSERT_TRUE(Registry::createKey(user, QStringLiteral("K")));
    ASSERT_TRUE(Registry::setValue(user, QStringLiteral("K"), QStringLiteral("t"), {RegText, QByteArray("abc\0", 4)}));
    // Just one NUL goes, the one that ends the whole list: the five bytes a, NUL, b, NUL, NUL
    // become four, and the NUL ending the last item stays. Binary data below keeps its final NUL,
    // since there it is content.
    ASSERT_TRUE(Registry::setValue(user, QStringLiteral("K"), QStringLiteral("m"), {RegMultiText, QByteArray("a\0b\0\0", 5)}));
    ASSERT_TRUE(Registry::setValue(user, QStringLiteral("K"), QStringLiteral("b"), {RegBinary, QByteArray("a\0", 2)}));
    EXPECT_EQ(Registry::queryValue(user, QStringLiteral("K"), QStringLiteral("t"))->data, QByteArray("abc"));
    EXPECT_EQ(Registry::queryValue(user, QStringLiteral("K"), QStringLiteral("m"))->data, QByteArray("a\0b\0", 4));
    EXPECT_EQ(Registry::queryValue(user, QStringLiteral("K"), QStringLiteral("b"))->data, QByteArray("a\0", 2));
}

TEST(RegistryValues, ReadAsTheirTypesHoldThem)
{
    EXPECT_EQ(registryText({RegText, "Lumivolta 1.0"}), QStringLiteral("Lumivolta 1.0"));
    // The NUL after the last item closes that item and does not start an empty third one.
    // Likewise, empty data gives an empty list and not a list with one empty text.
    EXPECT_EQ(registryTextList({RegMultiText, QByteArray("a\0b c\0", 6)}), (QStringList{QStringLiteral("a"), QStringLiteral("b c")}));
    EXPECT_TRUE(registryTextList({RegMultiText, {}}).isEmpty());
    EXPECT_EQ(registryLong({RegDword, QByteArray("\x78\x56\x34\x12", 4)}), 0x12345678);
    // The four bytes are read as a signed 32-bit number, so all bits set means -1.
    EXPECT_EQ(registryLong({RegDword, QByteArray("\xff\xff\xff\xff", 4)}), -1);
    // Data shorter than four bytes is still read, with the missing high bytes counting as zero.
    EXPECT_EQ(registryLong({RegBinary, QByteArray("\x05", 1)}), 5);
}

TEST(RegistryValues, EnvironmentNamesAreExpanded)
{
    qputenv("LV_REG_TEST_DIR", "/opt/lumi volta");
    qunsetenv("LV_REG_TEST_UNSET");
    // Only a pair of percent signs around the name of a set variable is replaced. In the fourth
    // case the first two signs enclose just a space, so the second sign must remain free to open
    // the real name after it. A doubled sign is not reduced to one here, unlike in an Exec line.
    const std::pair<const char*, const char*> cases[] = {
        {"%LV_REG_TEST_DIR%\\st6unst.exe -n x", "/opt/lumi volta\\st6unst.exe -n x"},
        {"a%LV_REG_TEST_DIR%b%LV_REG_TEST_DIR%", "a/opt/lumi voltab/opt/lumi volta"},
        {"%LV_REG_TEST_UNSET%\\x", "%LV_REG_TEST_UNSET%\\x"},       // not set: stays as written
        {"100% %LV_REG_TEST_DIR%", "100% /opt/lumi volta"},             // the stray "%" stays
        {"50%%", "50%%"},
        {"no variables", "no variables"},
    };
    for (const auto& [text, expanded] : cases)
        EXPECT_EQ(Registry::expandEnvironment(QString::fromUtf8(text)), QString::fromUtf8(expanded)) << text;
    // The environment belongs to the whole test process, so the variable is removed again. A
    // failed EXPECT above does not return early and skip this.
    qunsetenv("LV_REG_TEST_DIR");
}

TEST_F(RegistryTest, MissingKeysAndValuesFailWithoutCreatingAnything)
{
    EXPECT_FALSE(Registry::keyExists(user, QStringLiteral("Software\\Nothing")));
    EXPECT_FALSE(Registry::setText(user, QStringLiteral("Software\\Nothing"), QStringLiteral("v"), QStringLiteral("x")));
    EXPECT_FALSE(Registry::queryValue(user, QStringLiteral("Software\\Nothing"), QStringLiteral("v")).has_value());
    EXPECT_FALSE(Registry::deleteValue(user, QStringLiteral("Software\\Nothing"), QStringLiteral("v")));
    EXPECT_FALSE(Registry::deleteKey(user, QStringLiteral("Software\\Nothing")));
    // The parent is checked too, since a failed write could have left it behind while creating the
    // path.
    EXPECT_FALSE(Registry::keyExists(user, QStringLiteral("Software")));
    // The root itself always exists and cannot be deleted.
    EXPECT_TRUE(Registry::keyExists(user, QString()));
    // The text is a single backslash, a path without any key name, which is refused as the root.
    EXPECT_FALSE(Registry::deleteKey(user, QStringLiteral("\\")));
}

TEST_F(RegistryTest, KeysWithSubkeysAreDeletedFromTheLeavesUp)
{
    const QString services = QStringLiteral("SYSTEM\\CurrentControlSet\\Services");
    ASSERT_TRUE(Registry::createKey(machine, services + QStringLiteral("\\LumivoltaService\\Parameters\\Deep")));
    ASSERT_TRUE(Registry::createKey(machine, services + QStringLiteral("\\LumivoltaService\\enum")));
    ASSERT_TRUE(Registry::createKey(machine, services + QStringLiteral("\\Other")));
    // The order ignores letter case: by character codes "Parameters" would come before "enum",
    // because capitals sort first. It is not the order of creation either.
    EXPECT_EQ(Registry::subKeys(machine, services + QStringLiteral("\\lumivoltaservice")),
              (QStringList{QStringLiteral("enum"), QStringLiteral("Parameters")}));
    // A key that still has subkeys is refused and nothing below it is touched, which is what the
    // tree removal below relies on.
    EXPECT_FALSE(Registry::deleteKey(machine, services + QStringLiteral("\\LumivoltaService")));

    // The uninstaller's tree removal: delete the key, else its first subkey's tree, and again.
    std::function<bool(const QString&)> deleteTree = [&](const QString& key) {
        if (Registry::deleteKey(machine, key))
            return true;
        QStringList below;
        // The list is fetched anew after each removal because its first entry is then gone.
        // Returning on a failed child is needed for the loop to end, since that child would
        // otherwise come first again and again.
        while (!(below = Registry::subKeys(machine, key)).isEmpty())
            if (!deleteTree(key + QLatin1Char('\\') + below.first()))
                return false;
        // By now the subkeys are gone, so the attempt refused at the top can succeed. For the tree
        // above the keys go in the order enum, Deep, Parameters, LumivoltaService.
        return Registry::deleteKey(machine, key);
    };
    EXPECT_TRUE(deleteTree(services + QStringLiteral("\\LumivoltaService")));
    EXPECT_EQ(Registry::subKeys(machine, services), QStringList{QStringLiteral("Other")});
}

TEST_F(RegistryTest, LinesThatCannotBeReadAreSkipped)
{
    // QFile does not create folders, and no Registry call has written anything yet that would have
    // made this one.
    QDir().mkpath(dir_.filePath(QStringLiteral("lumivolta")));
    QFile f(Registry::filePath(user));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three lines are unreadable: one without a name and value, one with letters that are not hex
    // digits, and one whose quote never closes. None of them may spoil the good value before them
    // or the section after them.
    f.write("[Software\\A]\n\"good\"=\"yes\"\nbroken line\n\"bad\"=hex(1):zz\n\"open\"=\"no end\n[Software\\B]\n\"x\"=hex(3):\n");
    f.close();
    EXPECT_EQ(Registry::queryValue(user, QStringLiteral("Software\\A"), QStringLiteral("good"))->data, QByteArray("yes"));
    EXPECT_FALSE(Registry::queryValue(user, QStringLiteral("Software\\A"), QStringLiteral("bad")).has_value());
    EXPECT_FALSE(Registry::queryValue(user, QStringLiteral("Software\\A"), QStringLiteral("open")).has_value());
    // A hex value with no bytes after the colon is a valid empty value, not an unreadable line.
    EXPECT_EQ(*Registry::queryValue(user, QStringLiteral("Software\\B"), QStringLiteral("x")), (RegistryValue{RegBinary, {}}));
    // Parents of a key named in the file exist.
    EXPECT_EQ(Registry::subKeys(user, QStringLiteral("software")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(RegistryTest, TheRunValueIsMirroredToAnAutostartEntry)
{
    struct Case {
        const char* value;
        QStringList exec;
    };
    // In the second case the inner quotes end and reopen the quoted part, so $x joins the path
    // without them, and space, percent and dollar signs must survive the Exec quoting. In the
    // third the program's backslash becomes a slash and its .exe is dropped, while the argument \M
    // keeps its backslash.
    const Case cases[] = {
        {"\"/opt/lumivolta/Lumivolta\" \\M", {QStringLiteral("/opt/lumivolta/Lumivolta"), QStringLiteral("\\M")}},
        {"\"/home/a b/50% \"$x\"/Lumivolta\" \\M", {QStringLiteral("/home/a b/50% $x/Lumivolta"), QStringLiteral("\\M")}},
        {"\"/opt/lumivolta\\Lumivolta.exe\" \\M", {QStringLiteral("/opt/lumivolta/Lumivolta"), QStringLiteral("\\M")}},
        {"\"/opt/lumivolta/Lumivolta\"", {QStringLiteral("/opt/lumivolta/Lumivolta")}},
    };
    ASSERT_TRUE(Registry::createKey(user, run));
    const QString entry = QStringLiteral("autostart/Lumivolta.desktop");
    for (const Case& c : cases) {
        // Setting the same value again replaces the entry, so after the loop the entry holds the
        // last case, without an argument.
        ASSERT_TRUE(Registry::setText(user, run, QStringLiteral("Lumivolta"), QString::fromUtf8(c.value)));
        EXPECT_EQ(parseExec(read(entry)), c.exec) << c.value;
    }
    EXPECT_TRUE(read(entry).startsWith(QStringLiteral("[Desktop Entry]\nType=Application\nName=Lumivolta\n")));
    // The registry keeps the text exactly as given; only the desktop entry holds the converted
    // command.
    EXPECT_EQ(Registry::queryValue(user, run, QStringLiteral("Lumivolta"))->data, QByteArray("\"/opt/lumivolta/Lumivolta\""));

    // The key written in other letter case is the same key.
    ASSERT_TRUE(Registry::deleteValue(user, run.toUpper(), QStringLiteral("lumivolta")));
    EXPECT_FALSE(QFile::exists(dir_.filePath(entry)));

    // Deleting the key takes its entries along.
    ASSERT_TRUE(Registry::setText(user, run, QStringLiteral("Lumivolta"), QStringLiteral("\"/opt/lumivolta/Lumivolta\" \\M")));
    // Checked first so that the absence below is the work of deleteKey and not of an entry that
    // was never written.
    ASSERT_TRUE(QFile::exists(dir_.filePath(entry)));
    ASSERT_TRUE(Registry::deleteKey(user, run));
    EXPECT_FALSE(QFile::exists(dir_.filePath(entry)));
}

TEST_F(RegistryTest, OnlyTheCurrentUsersRunValuesStartPrograms)
{
    const QString entry = QStringLiteral("autostart/Lumivolta.desktop");
    // The second key is RunServices, which merely begins with the same text as Run, so the key has
    // to match as a whole.
    for (const auto& [root, key] : {std::pair{machine, run}, std::pair{user, run + QStringLiteral("Services")}}) {
        ASSERT_TRUE(Registry::createKey(root, key));
        ASSERT_TRUE(Registry::setText(root, key, QStringLiteral("Lumivolta"), QStringLiteral("\"/opt/lumivolta/Lumivolta\"")));
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath(entry)));
}

TEST_F(RegistryTest, AnotherProgramsAutostartEntryIsLeftAlone)
{
    QDir().mkpath(dir_.filePath(QStringLiteral("autostart")));
    QFile f(dir_.filePath(QStringLiteral("autostart/Lumivolta.desktop")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The entry sits at the very path the Run value would use, and its Name line later shows
    // whether it was overwritten.
    f.write("[Desktop Entry]\nType=Application\nName=Someone else\nExec=/usr/bin/true\n");
    f.close();

    ASSERT_TRUE(Registry::createKey(user, run));
    // The registry calls succeed although the desktop file is not theirs to change; the value is
    // stored without being mirrored.
    EXPECT_TRUE(Registry::setText(user, run, QStringLiteral("Lumivolta"), QStringLiteral("\"/opt/lumivolta/Lumivolta\" \\M")));
    EXPECT_TRUE(Registry::deleteValue(user, run, QStringLiteral("Lumivolta")));
    EXPECT_TRUE(read(QStringLiteral("autostart/Lumivolta.desktop")).contains(QStringLiteral("Name=Someone else")));
}

TEST(AutostartEntry, SplitsRunValuesAsTheClassicShellDid)
{
    // Two spaces between arguments do not produce an empty one, and backslashes are plain
    // characters that escape nothing.
    EXPECT_EQ(AutostartEntry::splitCommandLine(QStringLiteral("\"C:\\a b\\x.exe\"  \\M")),
              (QStringList{QStringLiteral("C:\\a b\\x.exe"), QStringLiteral("\\M")}));
    // A pair of quotes alone is an empty argument, while quotes in the middle of a word only
    // protect the space: x"y z" becomes xy z.
    EXPECT_EQ(AutostartEntry::splitCommandLine(QStringLiteral("prog \"\" x\"y z\"")),
              (QStringList{QStringLiteral("prog"), QString(), QStringLiteral("xy z")}));
    EXPECT_TRUE(AutostartEntry::splitCommandLine(QStringLiteral("   ")).isEmpty());
}
