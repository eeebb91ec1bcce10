// Reading and writing the registry's INI form; see RegistryFile.h for the format.
#include "platform/system/RegistryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace lv {

namespace {

// Converts between INI text and a flat list of keys held in memory, each with its full path and
// its values. On the way in, read passes the bytes to parse, which makes keys through create and
// decodes lines with readQuoted and readData. On the way out, write stores what serialise builds,
// and writableAsText picks the form of each value. Lookups normalise the path first and ignore
// letter case in paths and value names, so the spelling stored first is the one kept.
bool samePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A path without a backslash has the root as its parent, given as an empty string; the root's own
// parent is empty too, which callers must allow for.
QString parentOf(const QString& path)
{
    const int cut = path.lastIndexOf(QLatin1Char('\\'));
    return cut < 0 ? QString() : path.left(cut);
}

// Reads a quoted text starting at `pos` (at the opening quote); moves `pos` behind the closing quote.
std::optional<QString> readQuoted(const QString& line, int& pos)
{
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return std::nullopt;
    QString text;
    for (int i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash makes the next character literal, so an escaped quote does not end the text:
        // for "a\"b"= the result is a"b and `pos` becomes 6, at the equals sign.
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            text += line[++i];
        } else if (c == QLatin1Char('"')) {
            pos = i + 1;
            return text;
        } else {
            text += c;
        }
    }
    // The closing quote is missing; `pos` is left as it was.
    return std::nullopt;
}

QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

std::optional<RegistryValue> readData(const QString& data)
{
    if (data.startsWith(QLatin1Char('"'))) {
        int pos = 0;
        const auto text = readQuoted(data, pos);
        // Anything behind the closing quote makes the whole value unreadable rather than being
        // dropped.
        if (!text || pos != data.size())
            return std::nullopt;
        return RegistryValue{RegText, text->toUtf8()};
    }
    static const QString hexOpen = QStringLiteral("hex(");
    // For hex(4):01,00 the bracket is found at 5, so the type is the one character from 4 and the
    // bytes start at 7.
    const int close = data.indexOf(QStringLiteral("):"));
    if (!data.startsWith(hexOpen) || close < 0)
        return std::nullopt;
    bool ok = false;
    const int type = data.mid(hexOpen.size(), close - hexOpen.size()).toInt(&ok);
    if (!ok || type < 0)
        return std::nullopt;
    RegistryValue value{type, {}};
    const QString bytes = data.mid(close + 2).trimmed();
    // Nothing behind the colon is a valid value without bytes. It needs its own case because
    // splitting an empty string still gives one empty part, which would fail as a number; a
    // trailing comma fails for that reason.
    if (!bytes.isEmpty()) {
        for (const QString& part : bytes.split(QLatin1Char(','))) {
            const uint byte = part.trimmed().toUInt(&ok, 16);
            if (!ok || byte > 0xFF)
                return std::nullopt;
            value.data.append(char(byte));
        }
    }
    return value;
}

bool writableAsText(const RegistryValue& value)
{
    if (value.type != RegText)
        return false;
    const QString text = QString::fromUtf8(value.data);
    // Bytes that are not valid UTF-8 turn into replacement characters and no longer compare equal
    // after the round trip, so they go out as hex. A line break must too, because parse splits the
    // text at line feeds before it looks at quotes.
    return text.toUtf8() == value.data && !value.data.contains('\n') && !value.data.contains('\r')
           && !value.data.contains('\0');
}

} // namespace

QString RegistryFile::normalisePath(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

RegistryFile RegistryFile::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file is normal and stays silent; one that exists but cannot be opened is
        // logged, and both give the bare root.
        if (file.exists())
            qWarning("open(%s): %s", qPrintable(fileName), qPrintable(file.errorString()));
        return {};
    }
    return parse(file.readAll(), fileName);
}

RegistryFile RegistryFile::parse(const QByteArray& text, const QString& fileName)
{
    RegistryFile result;
    // Values ahead of the first section belong to the root. The pointer goes into the key vector,
    // which create may reallocate, so it has to be replaced after every create, as the section
    // branch does.
    RegistryKey* current = &result.key(0);
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also removes the carriage return of files with CRLF line ends.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A section seen twice continues the same key, and [] leads back to the root, which is
            // how serialise writes root values.
            current = &result.create(line.mid(1, line.size() - 2));
            continue;
        }
        QString name;
        int pos = 0;
        bool ok = true;
        // The default value is stored under an empty name, so @ and "" mean the same value here.
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (const auto quotedName = readQuoted(line, pos)) {
            name = *quotedName;
        } else {
            ok = false;
        }
        std::optional<RegistryValue> value;
        if (ok && pos < line.size() && line[pos] == QLatin1Char('='))
            value = readData(line.mid(pos + 1).trimmed());
        if (!value) {
            qWarning("%s:%d: registry line not understood, skipped", qPrintable(fileName), n + 1);
            continue;
        }
        // When a name is repeated the last data wins, but the value keeps its first position and
        // spelling.
        const int at = findValue(*current, name);
        if (at >= 0)
            current->values[size_t(at)].second = *value;
        else
            current->values.emplace_back(name, *value);
    }
    return result;
}

QByteArray RegistryFile::serialise(const QString& rootName) const
{
    QString out = QStringLiteral("; Lumivolta registry, %1. Written by the suite; one [key] per section,\n"
                                 "; values as \"name\"=\"text\" or \"name\"=hex(type):bytes, @ the default value.\n")
                      .arg(rootName);
    for (const RegistryKey& key : keys_) {
        // Only an empty root is left out; other keys without values still get their section, or
        // they would vanish on the next read.
        if (key.path.isEmpty() && key.values.empty())
            continue;
        out += QStringLiteral("\n[") + key.path + QStringLiteral("]\n");
        for (const auto& [name, value] : key.values) {
            out += name.isEmpty() ? QStringLiteral("@") : quoted(name);
            out += QLatin1Char('=');
            if (writableAsText(value)) {
                out += quoted(QString::fromUtf8(value.data));
            } else {
                out += QStringLiteral("hex(%1):").arg(value.type);
                QStringList bytes;
                // The cast through uchar stops sign extension where char is signed: byte FF would
                // otherwise print as ffffffff. The padding gives two digits, so 5 becomes 05.
                for (const char b : value.data)
                    bytes << QStringLiteral("%1").arg(uint(uchar(b)), 2, 16, QLatin1Char('0'));
                out += bytes.join(QLatin1Char(','));
            }
            out += QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

bool RegistryFile::write(const QString& fileName) const
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder)) {
            qWarning("mkdir(%s) failed", qPrintable(folder));
            return false;
        }
        // Only a folder made here gets its mode set; an existing one keeps what it has.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The data goes to a temporary file that replaces the target in commit, so a return before
    // that leaves the old file intact. A failed write also makes commit fail, which is why its
    // result is checked just once.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("open(%s): %s", qPrintable(fileName), qPrintable(file.errorString()));
        return false;
    }
    // Set before any content is written, so the data is not readable by others in the meantime.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(serialise(QFileInfo(fileName).completeBaseName()));
    if (!file.commit()) {
        qWarning("write(%s): %s", qPrintable(fileName), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

int RegistryFile::find(const QString& path) const
{
    const QString wanted = normalisePath(path);
    for (size_t i = 0; i < keys_.size(); ++i)
        if (samePath(keys_[i].path, wanted))
            return int(i);
    return -1;
}

// Makes missing parents first by calling itself: for A\B on an empty registry it reaches the root,
// then appends A, then A\B. The returned reference is valid only until keys are next added or
// removed.
RegistryKey& RegistryFile::create(const QString& path)
{
    const QString wanted = normalisePath(path);
    const int at = find(wanted);
    if (at >= 0)
        return keys_[size_t(at)];
    if (!wanted.isEmpty())
        create(parentOf(wanted));
    keys_.push_back(RegistryKey{wanted, {}});
    return keys_.back();
}

// Returns direct children only, as names relative to `path`: below Software, the key
// Software\Vendor is cut at 9 and gives Vendor, while Software\Vendor\App has another parent and
// is passed over.
QStringList RegistryFile::subKeys(const QString& path) const
{
    const QString parent = normalisePath(path);
    QStringList names;
    for (const RegistryKey& key : keys_) {
        // The root must be excluded by hand, since its computed parent is also empty and it would
        // be listed as its own child.
        if (!key.path.isEmpty() && samePath(parentOf(key.path), parent))
            names << key.path.mid(parent.isEmpty() ? 0 : parent.size() + 1);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool RegistryFile::hasSubKeys(const QString& path) const
{
    return !subKeys(path).isEmpty();
}

int RegistryFile::findValue(const RegistryKey& key, const QString& name)
{
    for (size_t i = 0; i < key.values.size(); ++i)
        if (key.values[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace lv
