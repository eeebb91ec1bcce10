// Writing and removing the autostart entries that mirror the Run values.
#include "platform/system/AutostartEntry.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace lv {

namespace {

// Ownership mark of an entry: write puts this key and the escaped value name on a line of their
// own, and isOurs looks for that line before write or remove touches an existing file.
const QString markerKey = QStringLiteral("X-Lumivolta-RunValue=");

// Different names can give the same file name: "A B" and "A_B" both become A_B. The marker line
// holds the full name and so tells them apart.
QString fileNameFor(const QString& valueName)
{
    // A value name may hold anything; the file name keeps letters, digits, "-", "_" and ".".
    QString name;
    for (const QChar c : valueName)
        name += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')) ? c : QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("_") : name;
}

// Quoting of one Exec argument, by the freedesktop.org rules for desktop entries: an argument with a reserved
// character goes in double quotes, inside which ", `, $ and \ take a backslash; "%" is doubled everywhere.
QString quoteArgument(const QString& argument)
{
    // "%" is not in this set, so 100% becomes 100%% without quotes. An empty argument is quoted,
    // as it would otherwise vanish from the line.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool needsQuotes = argument.isEmpty() || std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    QString out;
    for (const QChar c : argument) {
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            out += QLatin1Char('\\');
        out += c;
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
    }
    return needsQuotes ? QLatin1Char('"') + out + QLatin1Char('"') : out;
}

// The general escape rule of desktop-entry string values, applied after the quoting.
QString escapeValue(const QString& value)
{
    // Since this runs on text that is already quoted, a backslash in an argument ends up as four:
    // quoteArgument makes it two, and each of those is doubled here. Escaping line breaks also
    // keeps a value on its single line of the file.
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

bool isOurs(const QString& file, const QString& valueName)
{
    // A file that can't be read counts as someone else's, so it is neither overwritten nor
    // removed.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The whole line has to match, so the entry of "PanelTwo" is not taken for that of "Panel".
    return lines.contains(markerKey + escapeValue(valueName));
}

} // namespace

QString AutostartEntry::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString AutostartEntry::path(const QString& valueName)
{
    return folder() + QLatin1Char('/') + fileNameFor(valueName) + QStringLiteral(".desktop");
}

QStringList AutostartEntry::splitCommandLine(const QString& commandLine)
{
    QStringList parts;
    QString current;
    bool inQuotes = false;
    // Tells an empty quoted argument from no argument: `run "" -q` gives three parts, the second
    // empty, while a run of several blanks adds none.
    bool started = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            // Quotes only switch the grouping and are dropped, even inside a word: a"b c"d becomes
            // the one part ab cd. Without a closing quote, the rest of the text belongs to the
            // last part.
            inQuotes = !inQuotes;
            started = true;
        } else if (!inQuotes && c.isSpace()) {
            if (started)
                parts << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        parts << current;
    return parts;
}

QString AutostartEntry::execLine(const QStringList& programAndArguments)
{
    QStringList quoted;
    for (const QString& part : programAndArguments)
        quoted << quoteArgument(part);
    // Escaping comes last, over the joined line, because a reader undoes the two layers in the
    // opposite order: first the string escapes, then the quoting.
    return escapeValue(quoted.join(QLatin1Char(' ')));
}

bool AutostartEntry::write(const QString& valueName, const QString& commandLine)
{
    QStringList parts = splitCommandLine(commandLine);
    if (parts.isEmpty())
        return remove(valueName);
    // A reference into `parts`, so the changed program path is what execLine later receives.
    QString& program = parts[0];
    program = toNativeSuffix(program);
    // The ending is matched in any letter case: Panel.EXE becomes Panel. The arguments keep their
    // text, including backslashes and a final ".exe".
    if (program.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        program.chop(4);

    const QString file = path(valueName);
    // Also refuses when another value name of the suite maps to the same file, since the marker
    // then names that other value.
    if (QFile::exists(file) && !isOurs(file, valueName)) {
        qWarning("autostart entry %s belongs to another program; left as it is", qPrintable(file));
        return false;
    }
    // QSaveFile does not create folders, so the autostart folder must exist before it opens.
    if (!QDir().mkpath(folder())) {
        qWarning("mkdir(%s) failed", qPrintable(folder()));
        return false;
    }
    // The text goes to a temporary file that replaces the entry only at commit, so an earlier
    // entry survives a failure in between.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        qWarning("open(%s): %s", qPrintable(file), qPrintable(out.errorString()));
        return false;
    }
    // The four texts go in through one arg call, which replaces the markers in a single pass. With
    // chained calls, a "%2" inside a value name would be taken for a marker.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Terminal=false\n"
                                        "%3%4\n")
                             .arg(escapeValue(valueName), execLine(parts), markerKey, escapeValue(valueName));
    // The result is not looked at here because QSaveFile remembers a write error and commit then
    // fails.
    out.write(text.toUtf8());
    if (!out.commit()) {
        qWarning("write(%s): %s", qPrintable(file), qPrintable(out.errorString()));
        return false;
    }
    return true;
}

bool AutostartEntry::remove(const QString& valueName)
{
    const QString file = path(valueName);
    if (!QFile::exists(file))
        return true;
    // False without a log line: the file exists but belongs to someone else, so it stays.
    if (!isOurs(file, valueName))
        return false;
    if (!QFile::remove(file)) {
        qWarning("remove(%s) failed", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace lv
