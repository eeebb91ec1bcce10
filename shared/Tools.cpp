// Text-file and byte-array helpers.
#include "shared/Tools.h"

#include "platform/LvError.h"

#include "platform/LegacyText.h"
#include "platform/io/PrivateFiles.h"
#include "shared/SettingsGlobals.h"

#include <QFile>
#include <QFileInfo>

namespace lv {

QString ReadTextFile(const QString& path)
{
    return ReadTextFile(path, settings().LanguageIndex);
}

QString ReadTextFile(const QString& path, int languageIndex)
{
    const FileBytes file = readFileBytes(path);
    return file.problem.isEmpty() ? textOfFileBytes(file.bytes, languageIndex, path) : QStringLiteral("N");
}

FileBytes readFileBytes(const QString& path)
{
    // A folder is caught before the open, so that it gets its own problem text rather than the
    // system's wording.
    const QFileInfo info(path);
    if (info.isDir())
        return {{}, QStringLiteral("is a folder")};
    QFile file(path);
    // Only a path that is not there sets missing; one that exists but will not open is reported
    // with the system's reason.
    if (!file.open(QIODevice::ReadOnly))
        return info.exists() ? FileBytes{{}, QStringLiteral("cannot be read (%1)").arg(file.errorString())}
                             : FileBytes{{}, QStringLiteral("does not exist"), true};
    QByteArray bytes = file.readAll();
    // readAll has no error return: after a failed read it hands back what it got so far, so the
    // error is checked before the bytes count as the whole file.
    if (file.error() != QFileDevice::NoError)
        return {{}, QStringLiteral("cannot be read (%1)").arg(file.errorString())};
    if (bytes.isEmpty())
        return {{}, QStringLiteral("is empty")};
    return {bytes, {}};
}

QString textOfFileBytes(const QByteArray& bytes, int languageIndex, const QString& path, bool* lossy)
{
    if (lossy)
        *lossy = false;
    // UTF-8 goes first because it is the stricter test: the CP1252 byte E9 for "é" followed by a
    // plain letter is not valid UTF-8, so such a text falls through to the code page.
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    const char* codePage = codePageOfLanguage(languageIndex);
    if (const auto text = decodeCodePage(bytes, codePage)) {
        qInfo("%s is no UTF-8 text: read in code page %s", qPrintable(path), codePage);
        return *text;
    }
    qWarning("%s is neither UTF-8 nor text in code page %s: its bad bytes read as U+FFFD", qPrintable(path), codePage);
    if (lossy)
        *lossy = true;
    return QString::fromUtf8(bytes);
}

QString withCrLfLineEnds(const QString& text)
{
    // Every CR LF holds one LF, so equal counts mean that no LF stands alone. "a\r\nb\n" has two
    // LF but one CR LF, so it is rebuilt with one CR added.
    const qsizetype lineFeeds = text.count(QLatin1Char('\n'));
    if (lineFeeds == text.count(QLatin1String("\r\n")))
        return text;
    QString out;
    out.reserve(text.size() + lineFeeds);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The look back is into the source text, and i == 0 keeps it from reading before the
        // start.
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += text[i];
    }
    return out;
}

const char* codePageOfLanguage(int languageIndex)
{
    switch (languageIndex) {
    case 1: return "CP950";
    case 2: return "CP936";
    case 3: return "CP949";
    case 10: return "CP932";
    default: return "CP1252";
    }
}

// A replaced file keeps its permissions (Set.qcf stays private); a new one is readable by all.
static QFileDevice::Permissions permissionsFor(const QString& path)
{
    const QFileInfo old(path);
    return old.exists() ? old.permissions()
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
}

bool WriteTextFile(const QString& path, const QString& text)
{
    return WriteTextFile(path, text, permissionsFor(path));
}

bool WriteTextFileAsIs(const QString& path, const QString& text)
{
    return files::replaceAtomically(path, text.toUtf8(), permissionsFor(path));
}

bool WriteTextFileUtf8(const QString& path, QByteArray text)
{
    // The parameter is taken by value, so the line end goes onto this copy and the caller's array
    // stays as it was.
    text.append("\r\n");
    return files::replaceAtomically(path, text, permissionsFor(path));
}

bool WriteTextFile(const QString& path, const QString& text, QFileDevice::Permissions permissions)
{
    QByteArray bytes = text.toUtf8();
    bytes.append("\r\n");
    return files::replaceAtomically(path, bytes, permissions);
}

QString TrimLineEnds(QString& text)
{
    // "ab\r\n" stops at i = 1 and is cut to length 2.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n')) {
            text.truncate(i + 1);
            return text;
        }
    }
    return text;
}

void AppendTextBytes(const QString& text, QByteArray& array)
{
    for (const QChar c : text) {
        // The test comes before the append, so U+20AC throws without leaving a byte, while U+00E9
        // goes in as E9.
        if (c.unicode() > 0xFF)
            throw LvError(InvalidCall, QStringLiteral("character U+%1 has no one-byte code").arg(c.unicode(), 4, 16, QLatin1Char('0')));
        AppendByte(uint8_t(c.unicode()), array);
    }
}

void AppendByte(uint8_t value, QByteArray& array)
{
    array.append(char(value));
}

uint8_t XorRange(const QByteArray& array, int first, int last)
{
    uint8_t x = 0;
    for (int i = first; i <= last; ++i) {
        // The check sits inside the loop, so a range with first > last gives 0 even when its
        // indexes lie outside the array. Bytes 01 and 03 give 02.
        if (i < 0 || i >= array.size())
            throw LvError(SubscriptOutOfRange, QStringLiteral("XorRange index %1 of %2 bytes").arg(i).arg(array.size()));
        x ^= uint8_t(array[i]);
    }
    return x;
}

} // namespace lv
