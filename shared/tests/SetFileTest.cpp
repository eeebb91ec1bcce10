// Set.qcf: the round trip of the 18 lines, the reader's stopping rules, the protected SMS password and the
// first-run language.
#include "platform/LvError.h"
#include "tests/support/ScopedEnvironment.h"
#include "shared/SecretBox.h"
#include "shared/SetFile.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WarningCatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

using namespace lv;

namespace {

// A program folder, fresh settings globals and a private XDG config folder for the key file.
class SetFileTest : public ::testing::Test {
protected:
    void SetUp() override { settings() = SettingsGlobals{}; }
    void TearDown() override
    {
        settings() = SettingsGlobals{};
        QLocale::setDefault(QLocale::system());
    }

    // Writes Set.qcf from lines, each followed by CR LF.
    void writeSetFile(const QStringList& lines) { folder_.write(QStringLiteral("Set.qcf"), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()); }
    QStringList savedLines() const { return QString::fromUtf8(folder_.read(QStringLiteral("Set.qcf"))).split(QStringLiteral("\r\n")); }

    // The 18 lines of a typical file, line 9 given.
    static QStringList typicalLines(const QString& password = QStringLiteral("pw"))
    {
        return {QStringLiteral("smtp.example.org"), QStringLiteral("Plant"), QStringLiteral("plant@example.org"),
                QStringLiteral("Operator"), QStringLiteral("op@example.org"), QStringLiteral("Alarm"),
                QString(64, QLatin1Char('F')), QStringLiteral("1"), QStringLiteral("acct"), password,
                QStringLiteral("886912345678"), QStringLiteral("api"), QString(64, QLatin1Char('F')),
                QStringLiteral("3"), QStringLiteral("T"), QStringLiteral("NT$"), QStringLiteral("F"), QStringLiteral("F")};
    }

    test::TempProgramFolder folder_;
    QTemporaryDir configHome_;
    test::ScopedEnvironment configHomeSet_{"XDG_CONFIG_HOME", configHome_.path().toUtf8()};
};

TEST_F(SetFileTest, SavedSettingsReadBackExceptTheOneShotFlags)
{
    SettingsGlobals& s = settings();
    s.MailFields = {QStringLiteral("mail.example.org"), QStringLiteral("Plant"), QStringLiteral("a@example.org"),
                    QStringLiteral("Op"), QStringLiteral("b@example.org"), QString::fromUtf8("Störung")};
    s.MailAlarmFlags[0] = s.MailAlarmFlags[16] = s.MailAlarmFlags[63] = true;
    s.SmsFields = {-1, QStringLiteral("acct"), QStringLiteral("s3cr3t pass"), QStringLiteral("+886912345678"), QStringLiteral("api7")};
    s.SmsAlarmFlags[32] = true;
    s.LanguageIndex = 7;
    s.WebEnabled = true;
    s.MoneyUnit = QString::fromUtf8("€");
    s.FirstRun = true;
    s.ShowOnStart = true;
    const SettingsGlobals saved = s;
    ASSERT_TRUE(SaveSetFile());

    settings() = SettingsGlobals{};
    ReadSetFile();
    const SettingsGlobals& r = settings();
    EXPECT_EQ(r.MailFields, saved.MailFields);
    EXPECT_EQ(r.MailAlarmFlags, saved.MailAlarmFlags);
    EXPECT_EQ(r.SmsFields.SmsGatewayIndex, -1);
    EXPECT_EQ(r.SmsFields.Account, saved.SmsFields.Account);
    EXPECT_EQ(r.SmsFields.Password, saved.SmsFields.Password);
    EXPECT_EQ(r.SmsFields.PhoneNumber, saved.SmsFields.PhoneNumber);
    EXPECT_EQ(r.SmsFields.ApiId, saved.SmsFields.ApiId);
    EXPECT_EQ(r.SmsAlarmFlags, saved.SmsAlarmFlags);
    EXPECT_EQ(r.LanguageIndex, 7);
    EXPECT_TRUE(r.WebEnabled);
    EXPECT_EQ(r.MoneyUnit, saved.MoneyUnit);
    EXPECT_FALSE(r.FirstRun);
    EXPECT_FALSE(r.ShowOnStart);

    // 18 lines each with CR LF, then the writer's own CR LF: the file ends in an empty line.
    const QStringList lines = savedLines();
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[6], QStringLiteral("T") + QString(15, QLatin1Char('F')) + QStringLiteral("T") + QString(46, QLatin1Char('F')) + QStringLiteral("T"));
    EXPECT_EQ(lines[7], QStringLiteral("-1"));
    EXPECT_TRUE(SecretBox::isProtected(lines[9]));
    EXPECT_EQ(lines[14], QStringLiteral("T"));
    EXPECT_EQ(lines[16], QStringLiteral("F"));
    EXPECT_EQ(lines[17], QStringLiteral("F"));
    EXPECT_TRUE(lines[18].isEmpty() && lines[19].isEmpty());
}

// Files of an old installation are in the Windows code page of their language: read so, saved as UTF-8.
TEST_F(SetFileTest, ALegacyFileIsReadInTheCodePageOfItsLanguageAndSavedAsUtf8)
{
    struct Case {
        const char* language;
        QByteArray name;  // line 3, the receiver's name, in the old code page
        QString expected;
    };
    const Case cases[] = {{"7", QByteArray("M\xFCller"), QStringLiteral("Müller")},            // German, Windows-1252
                          {"10", QByteArray("\x8E\x52\x93\x63"), QStringLiteral("山田")},       // Japanese, code page 932
                          {"99", QByteArray("Jos\xE9"), QStringLiteral("José")}};              // unknown: Windows-1252
    for (const Case& c : cases) {
        settings() = SettingsGlobals{};
        QList<QByteArray> lines;
        for (const QString& line : typicalLines())
            lines << line.toUtf8();
        lines[3] = c.name;
        lines[13] = c.language;
        folder_.write(QStringLiteral("Set.qcf"), lines.join("\r\n") + "\r\n");
        ReadSetFile();
        EXPECT_EQ(settings().MailFields[3], c.expected) << c.language;
        ASSERT_TRUE(SaveSetFile());
        EXPECT_EQ(savedLines()[3], c.expected) << c.language;
        EXPECT_TRUE(folder_.read(QStringLiteral("Set.qcf")).contains(c.expected.toUtf8()));
    }
}

TEST_F(SetFileTest, SavedFileHoldsNoClearPasswordAndIsPrivate)
{
    folder_.write(QStringLiteral("Set.qcf"), "old\r\n"); // an old file readable by all
    QFile::setPermissions(folder_.file(QStringLiteral("Set.qcf")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    settings().SmsFields.Password = QStringLiteral("hunter2-gateway");
    ASSERT_TRUE(SaveSetFile());

    EXPECT_FALSE(folder_.read(QStringLiteral("Set.qcf")).contains("hunter2"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder_.file(QStringLiteral("Set.qcf"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(SecretBox::keyFilePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(SecretBox::keyFilePath().startsWith(configHome_.path()));

    // Two saves seal the same password differently (fresh nonce), and both open.
    const QString first = savedLines()[9];
    ASSERT_TRUE(SaveSetFile());
    EXPECT_NE(savedLines()[9], first);
    EXPECT_EQ(SecretBox::unprotect(first).value_or(QString()), QStringLiteral("hunter2-gateway"));
}

TEST_F(SetFileTest, ClearPasswordInAnOpenFileIsProtectedAtOnce)
{
    QStringList lines = typicalLines(QStringLiteral("clear-pw"));
    lines << QStringLiteral("a line after the 18"); // kept as it stands, as every other line
    writeSetFile(lines);
    const QString path = folder_.file(QStringLiteral("Set.qcf"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Another program made the key's folder first, open to everyone.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SecretBox::keyFilePath()).path()));
    QFile::setPermissions(QFileInfo(SecretBox::keyFilePath()).path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ReadSetFile();
    EXPECT_EQ(settings().SmsFields.Password, QStringLiteral("clear-pw"));

    // No save was asked for: reading alone sealed the line and closed the file and the key's folder.
    EXPECT_FALSE(folder_.read(QStringLiteral("Set.qcf")).contains("clear-pw"));
    const QStringList saved = savedLines();
    EXPECT_TRUE(SecretBox::isProtected(saved[9]));
    QStringList others = saved;
    others[9] = lines[9];
    EXPECT_EQ(others, lines + QStringList{QString()}) << "every other line as it stood";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(SecretBox::keyFilePath()).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    settings() = SettingsGlobals{};
    ReadSetFile();
    EXPECT_EQ(settings().SmsFields.Password, QStringLiteral("clear-pw"));
}

TEST_F(SetFileTest, ClearPasswordWithoutAKeyStaysButTheFileIsClosed)
{
    writeSetFile(typicalLines(QStringLiteral("clear-pw")));
    const QString path = folder_.file(QStringLiteral("Set.qcf"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // The key's folder cannot be made: a plain file stands where it would be.
    const QString keyFolder = QFileInfo(SecretBox::keyFilePath()).path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(keyFolder).path()));
    QFile blocker(keyFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ReadSetFile();
    EXPECT_EQ(settings().SmsFields.Password, QStringLiteral("clear-pw"));
    EXPECT_EQ(savedLines()[9], QStringLiteral("clear-pw")) << "nothing lost";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SetFileTest, ProtectedPasswordThatDoesNotOpenReadsEmpty)
{
    settings().SmsFields.Password = QStringLiteral("sealed");
    ASSERT_TRUE(SaveSetFile());
    const QString sealed = savedLines()[9];

    // Sealed under a key that is gone (Set.qcf copied from another user), damaged, or not base64.
    QFile::remove(SecretBox::keyFilePath());
    SecretBox::protect(QStringLiteral("x")); // a new key
    QString damaged = sealed;
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    for (const QString& line : {sealed, damaged, SecretBox::prefix() + QStringLiteral("***"), SecretBox::prefix()}) {
        SCOPED_TRACE(line.toStdString());
        settings() = SettingsGlobals{};
        writeSetFile(typicalLines(line));
        ReadSetFile();
        EXPECT_TRUE(settings().SmsFields.Password.isEmpty());
        EXPECT_EQ(settings().SmsFields.PhoneNumber, QStringLiteral("886912345678")) << "the lines after it are read";
    }
}

TEST_F(SetFileTest, EmptyPasswordStaysAnEmptyLine)
{
    ASSERT_TRUE(SaveSetFile());
    EXPECT_TRUE(savedLines()[9].isEmpty());
    EXPECT_FALSE(QFileInfo::exists(SecretBox::keyFilePath()));
}

TEST_F(SetFileTest, FlagsAreSetOnlyByCapitalT)
{
    QStringList lines = typicalLines();
    lines[6] = QStringLiteral("TtF T");       // shorter than 64: the missing flags are False
    lines[12] = QString(64, QLatin1Char('T'));
    lines[14] = QStringLiteral("t");
    lines[16] = QStringLiteral("True");
    lines[17] = QStringLiteral("T");
    writeSetFile(lines);
    ReadSetFile();
    const SettingsGlobals& s = settings();
    std::array<bool, kAlarmFlagCount> expected{};
    expected[0] = expected[4] = true;
    EXPECT_EQ(s.MailAlarmFlags, expected);
    EXPECT_TRUE(std::all_of(s.SmsAlarmFlags.begin(), s.SmsAlarmFlags.end(), [](bool f) { return f; }));
    EXPECT_FALSE(s.WebEnabled);
    EXPECT_FALSE(s.FirstRun);
    EXPECT_TRUE(s.ShowOnStart);
}

TEST_F(SetFileTest, ReadingStopsAtTheFirstMissingLine)
{
    writeSetFile(typicalLines().mid(0, 9)); // lines 0..8, then the empty text after the last CR LF
    ReadSetFile();
    const SettingsGlobals& s = settings();
    EXPECT_EQ(s.MailFields[0], QStringLiteral("smtp.example.org"));
    EXPECT_EQ(s.SmsFields.SmsGatewayIndex, 1);
    EXPECT_EQ(s.SmsFields.Account, QStringLiteral("acct"));
    EXPECT_TRUE(s.SmsFields.Password.isEmpty()); // line 9 is the empty text after the last CR LF
    EXPECT_TRUE(s.SmsFields.PhoneNumber.isEmpty());
    EXPECT_EQ(s.LanguageIndex, 0);
    EXPECT_FALSE(s.WebEnabled);
}

TEST_F(SetFileTest, MissingFileReadsAsTheLetterN)
{
    ReadSetFile();
    const SettingsGlobals& s = settings();
    EXPECT_EQ(s.MailFields[0], QStringLiteral("N"));
    EXPECT_TRUE(s.MailFields[1].isEmpty());
    EXPECT_EQ(s.SmsFields.SmsGatewayIndex, 0);
    EXPECT_EQ(s.LanguageIndex, 0);
    EXPECT_FALSE(s.WebEnabled || s.FirstRun || s.ShowOnStart);
    EXPECT_FALSE(QFileInfo::exists(folder_.file(QStringLiteral("Set.qcf"))));
}

// A file that is no settings file (not text, or far more lines than its 18) is left byte for byte as it
// is, with one log line: its line 9 is never taken for a clear password and sealed into a rewrite.
TEST_F(SetFileTest, AFileThatIsNoSettingsFileIsLeftAsItIs)
{
    std::mt19937 random(56);
    QList<QByteArray> randomLines;
    for (int i = 0; i < 40; ++i) {
        QByteArray line(256, '\0');
        for (char& byte : line)
            byte = char(random());
        randomLines << line;
    }
    QList<QByteArray> longText;
    for (int i = 0; i < 5000; ++i)
        longText << QByteArray("row ") + QByteArray::number(i);
    QList<QByteArray> withNul;
    for (const QString& line : typicalLines())
        withNul << line.toUtf8();
    withNul[0].append('\0');
    const struct {
        const char* name;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"random bytes between line ends", randomLines.join("\r\n"), "is no settings file (byte "},
        {"a text of 5000 lines", longText.join("\r\n") + "\r\n", "is no settings file (it has 5001 lines)"},
        {"a NUL in a settings file", withNul.join("\r\n") + "\r\n", "is no settings file (byte 16 is the control byte 0x00)"},
    };
    for (const auto& c : cases) {
        settings() = SettingsGlobals{};
        folder_.write(QStringLiteral("Set.qcf"), c.bytes);
        test::WarningCatcher log;
        ReadSetFile();
        EXPECT_EQ(folder_.read(QStringLiteral("Set.qcf")), c.bytes) << c.name;
        ASSERT_EQ(log.lines().size(), 1) << c.name << ": " << qPrintable(log.lines().join('\n'));
        EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Set.qcf: "))) << qPrintable(log.lines()[0]);
        EXPECT_TRUE(log.lines()[0].contains(QString::fromLatin1(c.said))) << qPrintable(log.lines()[0]);
        // Read as a file that cannot be read: the letter N, nothing else.
        EXPECT_EQ(settings().MailFields[0], QStringLiteral("N")) << c.name;
        EXPECT_TRUE(settings().SmsFields.Password.isEmpty()) << c.name;
        EXPECT_EQ(ReadSetFileLines(), QStringList{QStringLiteral("N")}) << c.name;
    }
}

// A file the program does not read whole, text or not, gives one log line at start; the first save (the
// main program's or the settings editor's) keeps it beside the new file with a line of its own, and a
// later one keeps nothing more. A copy kept before is not replaced.
TEST_F(SetFileTest, AFileNotReadWholeIsLoggedAndKeptBeforeASaveReplacesIt)
{
    QByteArray junk(64, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char(i * 37);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* said;
        bool (*save)();
    } cases[] = {
        {"two short text lines", "hello\nworld\n", "has only 2 of its 18 lines: lines 2 to 17 keep their defaults and the web server stays off", &SaveSetFile},
        {"binary junk", junk, "is no settings file (byte 0 is the control byte 0x00): no settings are read", &SaveSetFile},
        {"17 lines, saved by the editor", (typicalLines(QString()).mid(0, 17).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
         "has only 17 of its 18 lines: lines 17 to 17 keep their defaults;", [] { return SaveSetFileLines(ReadSetFileLines()); }},
    };
    for (const auto& c : cases) {
        QFile::remove(folder_.file(QStringLiteral("Set.qcf.bad")));
        settings() = SettingsGlobals{};
        folder_.write(QStringLiteral("Set.qcf"), c.bytes);
        test::WarningCatcher log;
        ReadSetFile();
        ASSERT_EQ(log.lines().size(), 1) << c.name << ": " << qPrintable(log.lines().join('\n'));
        EXPECT_TRUE(log.lines()[0].contains(QString::fromLatin1(c.said))) << qPrintable(log.lines()[0]);
        EXPECT_TRUE(log.lines()[0].endsWith(QStringLiteral("; the file is kept as Set.qcf.bad before the settings are next saved")))
            << qPrintable(log.lines()[0]);
        EXPECT_EQ(folder_.read(QStringLiteral("Set.qcf")), c.bytes) << c.name;

        log.lines().clear();
        ASSERT_TRUE(c.save()) << c.name;
        EXPECT_EQ(folder_.read(QStringLiteral("Set.qcf.bad")), c.bytes) << c.name;
        EXPECT_EQ(savedLines().size(), 20) << c.name; // 18 lines, the empty one the writer adds, the text after it
        ASSERT_EQ(log.lines().size(), 1) << c.name << ": " << qPrintable(log.lines().join('\n'));
        EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("; it is kept as ") + folder_.file(QStringLiteral("Set.qcf.bad"))))
            << qPrintable(log.lines()[0]);

        log.lines().clear();
        ASSERT_TRUE(c.save()) << c.name;
        EXPECT_TRUE(log.lines().isEmpty()) << c.name << ": " << qPrintable(log.lines().join('\n'));
        EXPECT_EQ(folder_.read(QStringLiteral("Set.qcf.bad")), c.bytes) << c.name;
    }

    // A second file not read whole goes beside the first copy.
    folder_.write(QStringLiteral("Set.qcf"), "hello\n");
    ASSERT_TRUE(SaveSetFile());
    EXPECT_EQ(folder_.read(QStringLiteral("Set.qcf.bad2")), QByteArray("hello\n"));
    EXPECT_FALSE(folder_.read(QStringLiteral("Set.qcf.bad")).isEmpty());
}

// Bytes that are text neither in UTF-8 nor in the file's code page are not lost to the sealing of a clear
// password: the file stays as it is, closed to others, and the settings are read.
TEST_F(SetFileTest, AClearPasswordInAFileWithBytesThatAreNoTextLeavesTheFile)
{
    QList<QByteArray> lines;
    for (const QString& line : typicalLines(QStringLiteral("clear-pw")))
        lines << line.toUtf8();
    lines[3] = QByteArray("\x81\x40 Operator"); // 0x81 is no character of Windows-1252, the code page of language 0
    lines[13] = "0";
    const QByteArray bytes = lines.join("\r\n") + "\r\n";
    folder_.write(QStringLiteral("Set.qcf"), bytes);
    ReadSetFile();
    EXPECT_EQ(settings().SmsFields.Password, QStringLiteral("clear-pw"));
    EXPECT_EQ(settings().MoneyUnit, QStringLiteral("NT$"));
    EXPECT_EQ(folder_.read(QStringLiteral("Set.qcf")), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder_.file(QStringLiteral("Set.qcf"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A file saved by a Linux editor, with LF line ends, is read line by line as the suite's own; the password
// sealed at once goes into a file with CR LF line ends.
TEST_F(SetFileTest, LinuxLineEndsReadAsTheSuitesOwn)
{
    folder_.write(QStringLiteral("Set.qcf"), (typicalLines(QStringLiteral("clear-pw")).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    ReadSetFile();
    const SettingsGlobals& s = settings();
    EXPECT_EQ(s.MailFields[0], QStringLiteral("smtp.example.org"));
    EXPECT_EQ(s.SmsFields.Password, QStringLiteral("clear-pw"));
    EXPECT_EQ(s.LanguageIndex, 3);
    EXPECT_TRUE(s.WebEnabled);
    EXPECT_EQ(s.MoneyUnit, QStringLiteral("NT$"));
    const QStringList saved = savedLines();
    ASSERT_EQ(saved.size(), 19);
    EXPECT_TRUE(SecretBox::isProtected(saved[9]));
    EXPECT_EQ(saved[15], QStringLiteral("NT$"));
}

TEST_F(SetFileTest, NumberOutsideSixteenBitsStopsTheReading)
{
    struct Case {
        int line;
        const char* text;
    };
    for (const Case c : {Case{7, "40000"}, Case{13, "-32769"}}) {
        SCOPED_TRACE(c.line);
        settings() = SettingsGlobals{};
        QStringList lines = typicalLines();
        lines[c.line] = QString::fromLatin1(c.text);
        writeSetFile(lines);
        ReadSetFile();
        const SettingsGlobals& s = settings();
        EXPECT_EQ(s.MailFields[5], QStringLiteral("Alarm")); // lines before the number are taken
        EXPECT_EQ(s.SmsFields.Account.isEmpty(), c.line == 7);
        EXPECT_EQ(s.LanguageIndex, 0);
        EXPECT_FALSE(s.WebEnabled); // line 14 is never reached
    }
    // Numbers are the leading number of the line, rounded half to even: "2.5x" reads 2, "" reads 0.
    QStringList lines = typicalLines();
    lines[7] = QStringLiteral("2.5x");
    lines[13] = QString();
    settings() = SettingsGlobals{};
    writeSetFile(lines);
    ReadSetFile();
    EXPECT_EQ(settings().SmsFields.SmsGatewayIndex, 2);
    EXPECT_EQ(settings().LanguageIndex, 0);
    EXPECT_TRUE(settings().WebEnabled);
}

TEST_F(SetFileTest, FirstRunTakesTheLanguageOfTheLocaleAndSavesIt)
{
    QLocale::setDefault(QLocale(QStringLiteral("ja_JP")));
    QStringList lines = typicalLines();
    lines[16] = QStringLiteral("T");
    writeSetFile(lines);
    ReadSetFile();
    EXPECT_TRUE(settings().FirstRun);
    EXPECT_EQ(settings().LanguageIndex, 10);
    ASSERT_TRUE(SaveSetFile());
    EXPECT_EQ(savedLines()[13], QStringLiteral("10"));
    EXPECT_EQ(savedLines()[16], QStringLiteral("F"));

    // Without a first run the file's language stands, whatever the locale.
    settings() = SettingsGlobals{};
    writeSetFile(typicalLines());
    ReadSetFile();
    EXPECT_EQ(settings().LanguageIndex, 3);
}

TEST(LanguageForLocale, MapsTheFourLocalesOfTheTable)
{
    const std::pair<const char*, Integer> cases[] = {
        {"zh_TW", 1}, {"zh_CN", 2}, {"ko_KR", 3}, {"ja_JP", 10}, {"en_US", 0}, {"de_DE", 0}, {"zh_HK", 0}, {"C", 0}};
    for (const auto& [name, column] : cases)
        EXPECT_EQ(languageForLocale(QLocale(QString::fromLatin1(name))), column) << name;
}

} // namespace
