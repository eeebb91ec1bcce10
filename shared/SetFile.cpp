// Set.qcf: the description of its 18 lines and the reader and writer built on it.
#include "shared/SetFile.h"

#include "platform/LvError.h"
#include "platform/ProgramFolder.h"
#include "shared/SecretBox.h"
#include "shared/Tools.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace lv {

namespace {

using Flags = std::array<bool, kAlarmFlagCount>;

// Character k (from 1) is "T" when flag k - 1 is set.
QString flagsText(const Flags& flags)
{
    QString text;
    for (const bool flag : flags)
        text += flag ? QLatin1Char('T') : QLatin1Char('F');
    return text;
}

// A flag is set exactly when its character is "T"; a missing character, "t" or anything else clears it.
void readFlags(Flags& flags, const QString& line)
{
    for (int i = 0; i < kAlarmFlagCount; ++i)
        flags[i] = i < line.size() && line[i] == QLatin1Char('T');
}

QString flagText(bool flag) { return flag ? QStringLiteral("T") : QStringLiteral("F"); }
bool readFlag(const QString& line) { return line == QLatin1String("T"); }

// Line 9 in the file: a clear password is taken as it stands (the next save protects it); a protected one
// that does not open leaves the password empty.
QString readPassword(const QString& line)
{
    if (!SecretBox::isProtected(line))
        return line;
    return SecretBox::unprotect(line).value_or(QString());
}

QString writePassword(const QString& password)
{
    if (password.isEmpty())
        return {};
    if (auto sealed = SecretBox::protect(password))
        return *sealed;
    // Never the clear password: without a key the line stays empty and the password is lost from the file.
    qWarning("SaveSetFile: the SMS password could not be protected and is not saved");
    return {};
}

struct LineFormat {
    void (*read)(SettingsGlobals&, const QString&);
    QString (*write)(const SettingsGlobals&);
};

// The 18 lines of Set.qcf, in file order.
const std::array<LineFormat, kSetFileLineCount> kLines{{
    // 0..5: mail server, sender name, sender address, receiver name, receiver address, subject
    {[](SettingsGlobals& s, const QString& l) { s.MailFields[0] = l; }, [](const SettingsGlobals& s) { return s.MailFields[0]; }},
    {[](SettingsGlobals& s, const QString& l) { s.MailFields[1] = l; }, [](const SettingsGlobals& s) { return s.MailFields[1]; }},
    {[](SettingsGlobals& s, const QString& l) { s.MailFields[2] = l; }, [](const SettingsGlobals& s) { return s.MailFields[2]; }},
    {[](SettingsGlobals& s, const QString& l) { s.MailFields[3] = l; }, [](const SettingsGlobals& s) { return s.MailFields[3]; }},
    {[](SettingsGlobals& s, const QString& l) { s.MailFields[4] = l; }, [](const SettingsGlobals& s) { return s.MailFields[4]; }},
    {[](SettingsGlobals& s, const QString& l) { s.MailFields[5] = l; }, [](const SettingsGlobals& s) { return s.MailFields[5]; }},
    // 6: e-mail alarm flags, 64 characters "T" or "F"
    {[](SettingsGlobals& s, const QString& l) { readFlags(s.MailAlarmFlags, l); }, [](const SettingsGlobals& s) { return flagsText(s.MailAlarmFlags); }},
    // 7: SMS gateway index
    {[](SettingsGlobals& s, const QString& l) { s.SmsFields.SmsGatewayIndex = readInteger(l); },
     [](const SettingsGlobals& s) { return QString::number(s.SmsFields.SmsGatewayIndex); }},
    // 8..11: SMS account, password (protected), phone number, api_id
    {[](SettingsGlobals& s, const QString& l) { s.SmsFields.Account = l; }, [](const SettingsGlobals& s) { return s.SmsFields.Account; }},
    {[](SettingsGlobals& s, const QString& l) { s.SmsFields.Password = readPassword(l); },
     [](const SettingsGlobals& s) { return writePassword(s.SmsFields.Password); }},
    {[](SettingsGlobals& s, const QString& l) { s.SmsFields.PhoneNumber = l; }, [](const SettingsGlobals& s) { return s.SmsFields.PhoneNumber; }},
    {[](SettingsGlobals& s, const QString& l) { s.SmsFields.ApiId = l; }, [](const SettingsGlobals& s) { return s.SmsFields.ApiId; }},
    // 12: SMS alarm flags
    {[](SettingsGlobals& s, const QString& l) { readFlags(s.SmsAlarmFlags, l); }, [](const SettingsGlobals& s) { return flagsText(s.SmsAlarmFlags); }},
    // 13: language index
    {[](SettingsGlobals& s, const QString& l) { s.LanguageIndex = readInteger(l); },
     [](const SettingsGlobals& s) { return QString::number(s.LanguageIndex); }},
    // 14: web switch
    {[](SettingsGlobals& s, const QString& l) { s.WebEnabled = readFlag(l); }, [](const SettingsGlobals& s) { return flagText(s.WebEnabled); }},
    // 15: currency unit
    {[](SettingsGlobals& s, const QString& l) { s.MoneyUnit = l; }, [](const SettingsGlobals& s) { return s.MoneyUnit; }},
    // 16, 17: first-run and show-on-start flags; one-shot, so every save clears them
    {[](SettingsGlobals& s, const QString& l) { s.FirstRun = readFlag(l); }, [](const SettingsGlobals&) { return flagText(false); }},
    {[](SettingsGlobals& s, const QString& l) { s.ShowOnStart = readFlag(l); }, [](const SettingsGlobals&) { return flagText(false); }},
}};

QString setFilePath() { return ProgramFolder::file(QStringLiteral("\\Set.qcf")); }

constexpr int kPasswordLine = 9;
constexpr int kLanguageLine = 13;
// A settings file has its 18 lines and the empty one its writer adds; one with this many lines or more is
// some other file.
constexpr qsizetype kLinesOfNoSettingsFile = 100;

// Why the bytes of a file are no settings file, or nothing when they may be one. A control byte other
// than TAB, CR and LF (NUL among them) stands in no text, neither in UTF-8 nor in the code pages of the
// languages (whose two-byte characters have no such byte), so an old settings file always passes.
QString notASettingsFile(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = uchar(bytes[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n')
            return QStringLiteral("is no settings file (byte %1 is the control byte 0x%2)").arg(i).arg(byte, 2, 16, QLatin1Char('0'));
    }
    const qsizetype lines = bytes.count('\n') + 1;
    if (lines >= kLinesOfNoSettingsFile)
        return QStringLiteral("is no settings file (it has %1 lines)").arg(lines);
    return {};
}

// Set.qcf as read: its lines, or the one line "N" and what keeps the file from being read; `lossy` when
// some bytes were text neither in UTF-8 nor in the file's code page.
struct SetFileRead {
    QStringList lines{QStringLiteral("N")};
    QString problem;
    bool missing = false;
    bool empty = false;
    bool lossy = false;

    // The lines the file holds: a line end after the last line starts no line of its own.
    qsizetype fileLines() const { return lines.size() - (!lines.isEmpty() && lines.last().isEmpty() ? 1 : 0); }
    // A file some of whose settings are not read: one that cannot be read, no settings file, or a text of
    // fewer than its 18 lines. Missing and empty files are a fresh folder's.
    bool partlyUnread() const
    {
        if (missing || empty)
            return false;
        return !problem.isEmpty() || fileLines() < kSetFileLineCount;
    }
    // What is wrong with a partly unread file, and what runs meanwhile.
    QString fault() const
    {
        if (!problem.isEmpty())
            return problem + QStringLiteral(": no settings are read; no alarm is mailed or texted and the web server stays off");
        const qsizetype n = fileLines();
        return QStringLiteral("has only %1 of its %2 lines: lines %1 to %3 keep their defaults%4")
            .arg(n)
            .arg(kSetFileLineCount)
            .arg(kSetFileLineCount - 1)
            .arg(n <= kWebEnabledLine ? QStringLiteral(" and the web server stays off") : QString());
    }
};

SetFileRead readSetFile()
{
    const QString path = setFilePath();
    const FileBytes file = readFileBytes(path);
    SetFileRead read;
    read.missing = file.missing;
    read.empty = !file.missing && file.problem.isEmpty() && file.bytes.isEmpty();
    read.problem = file.problem.isEmpty() ? notASettingsFile(file.bytes) : file.problem;
    if (!read.problem.isEmpty())
        return read;
    // A file of an old installation is in the code page of its own language line (13), which is digits
    // in any code page.
    const QList<QByteArray> rawLines = file.bytes.split('\n');
    const int legacyLanguage = rawLines.size() > kLanguageLine ? int(leadingNumber(QString::fromLatin1(rawLines[kLanguageLine]))) : -1;
    read.lines = withCrLfLineEnds(textOfFileBytes(file.bytes, legacyLanguage, path, &read.lossy)).split(QStringLiteral("\r\n"));
    return read;
}

// A clear password in the file is sealed at once, not at the next save: the file is written again with
// line 9 protected and every other line as it stands, readable by the owner only. Without a key, or when
// writing the file again would lose bytes that could not be read as text, the password stays as written,
// but the file is still made owner-only.
void protectClearPassword(QStringList lines, bool lossy)
{
    if (lines.size() <= kPasswordLine || lines[kPasswordLine].isEmpty() || SecretBox::isProtected(lines[kPasswordLine]))
        return;
    const auto sealed = lossy ? std::nullopt : SecretBox::protect(lines[kPasswordLine]);
    if (!sealed) {
        QFile::setPermissions(setFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qWarning("ReadSetFile: the SMS password of Set.qcf stands in the clear and %s; the file is made readable "
                 "by its owner only",
                 lossy ? "is not protected, since writing the file again would lose its bytes that are no text"
                       : "could not be protected");
        return;
    }
    lines[kPasswordLine] = *sealed;
    QString text = lines.join(QStringLiteral("\r\n"));
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2); // WriteTextFile ends the last line
    if (WriteTextFile(setFilePath(), text, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qInfo("ReadSetFile: the SMS password of Set.qcf stood in the clear; it is now saved protected");
    else
        qWarning("ReadSetFile: the SMS password of Set.qcf stands in the clear and could not be saved protected");
}

// The first free name beside Set.qcf for a copy of a file the program did not read whole.
QString keptCopyPath()
{
    const QString kept = setFilePath() + QStringLiteral(".bad");
    QString path = kept;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = kept + QString::number(n);
    return path;
}

// Before a write replaces Set.qcf, a file the program did not read whole is copied beside it. False when
// the copy fails: then nothing may be written over the file.
bool keepPartlyUnreadFile()
{
    const SetFileRead file = readSetFile();
    if (!file.partlyUnread())
        return true;
    const QString kept = keptCopyPath();
    if (!QFile::copy(setFilePath(), kept)) {
        qWarning("Set.qcf: %s %s, and it could not be kept as %s: the settings are not saved over it",
                 qPrintable(setFilePath()), qPrintable(file.fault()), qPrintable(kept));
        return false;
    }
    qWarning("Set.qcf: %s %s; it is kept as %s before the settings are saved over it", qPrintable(setFilePath()),
             qPrintable(file.fault()), qPrintable(kept));
    return true;
}

// Writes `text` over Set.qcf, readable by its owner only, once a file not read whole is kept.
bool replaceSetFile(const QString& text)
{
    return keepPartlyUnreadFile() && WriteTextFile(setFilePath(), text, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

void ReadSetFile()
{
    const SetFileRead file = readSetFile();
    // A file that is not read whole is left as it is until the settings are next saved, which keeps a copy;
    // a missing one is a fresh folder.
    if (file.partlyUnread())
        qWarning("Set.qcf: %s %s; the file is kept as %s before the settings are next saved",
                 qPrintable(setFilePath()), qPrintable(file.fault()), qPrintable(QFileInfo(keptCopyPath()).fileName()));
    const QStringList& lines = file.lines;
    protectClearPassword(lines, file.lossy);
    SettingsGlobals& s = settings();
    for (int i = 0; i < kSetFileLineCount && i < lines.size(); ++i) {
        try {
            kLines[i].read(s, lines[i]);
        } catch (const LvError& e) {
            qWarning("ReadSetFile: line %d: %s; the lines from there on are not read", i, e.what());
            return;
        }
    }
    if (s.FirstRun)
        s.LanguageIndex = languageForLocale(QLocale());
}

bool SaveSetFile()
{
    const SettingsGlobals& s = settings();
    QString text;
    for (const LineFormat& line : kLines)
        text += line.write(s) + QStringLiteral("\r\n");
    return replaceSetFile(text);
}

QStringList ReadSetFileLines(QString* problem)
{
    SetFileRead file = readSetFile();
    if (problem)
        *problem = file.problem;
    return file.lines;
}

bool SaveSetFileLines(const QStringList& lines)
{
    QString text;
    for (int i = 0; i < kSetFileLineCount; ++i)
        text += lines.value(i) + QStringLiteral("\r\n");
    return replaceSetFile(text);
}

Integer languageForLocale(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Chinese:
        if (locale.territory() == QLocale::Taiwan)
            return 1;
        return locale.territory() == QLocale::China ? 2 : 0;
    case QLocale::Korean:
        return locale.territory() == QLocale::SouthKorea ? 3 : 0;
    case QLocale::Japanese:
        return locale.territory() == QLocale::Japan ? 10 : 0;
    default:
        return 0;
    }
}

} // namespace lv
