// Registry operations over the per-root INI files. Every change reads the file, changes it and writes it
// back atomically under a lock file, so the main program and the helper programs can change the same root.
#include "platform/system/Registry.h"

#include "platform/system/AutostartEntry.h"
#include "platform/system/RegistryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace lv {

namespace {

const QString runKeyPath = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// Only the current user's Run key counts; the same path under LocalMachine has no autostart
// entries.
bool isRunKey(RegistryRoot root, const QString& key)
{
    return root == RegistryRoot::CurrentUser && RegistryFile::normalisePath(key).compare(runKeyPath, Qt::CaseInsensitive) == 0;
}

// Runs `change` on the root's content under its lock; writes the file when `change` returns true.
template <typename Change>
bool changeRoot(RegistryRoot root, Change change)
{
    const QString fileName = Registry::filePath(root);
    // The lock file lies in the same folder as the root's file, so the folder has to exist before
    // the lock can be taken.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QLockFile lock(fileName + QStringLiteral(".lock"));
    // Waits up to five seconds for another program to finish its change, then gives up without
    // touching the file.
    if (!lock.tryLock(5000)) {
        qWarning("lock(%s.lock) failed: error %d", qPrintable(fileName), int(lock.error()));
        return false;
    }
    // The read must come after the lock: content read earlier could miss a change made by another
    // program, and writing it back would undo that change.
    RegistryFile content = RegistryFile::read(fileName);
    // When `change` returns false nothing is written, so false covers both a refused change and a
    // failed write. The lock goes on return, which means callers update autostart entries outside
    // it.
    return change(content) && content.write(fileName);
}

// Keeps the autostart entry in step with a Run value that was just set or removed.
void mirrorRunValue(const QString& name, const RegistryValue* value)
{
    // A null value means the value was removed. A value that is now of another type, such as
    // RegDword, also loses its entry, because only text can name a program to start.
    if (value && (value->type == RegText || value->type == RegExpandText))
        AutostartEntry::write(name, QString::fromUtf8(value->data));
    else
        AutostartEntry::remove(name);
}

} // namespace

QString Registry::filePath(RegistryRoot root)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/lumivolta/")
           + (root == RegistryRoot::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER.ini") : QStringLiteral("HKEY_LOCAL_MACHINE.ini"));
}

QString Registry::runKey()
{
    return runKeyPath;
}

QString Registry::expandEnvironment(const QString& text)
{
    QString out;
    qsizetype at = 0;
    // "100% %HOME%" shows the steps: the first pair encloses a blank, which is no variable, so
    // "100% " is copied and the search resumes at the second "%", which now opens HOME.
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 1);
        // No partner is left, so the rest is copied as it stands, including a single "%".
        if (close < 0) {
            out += text.mid(at);
            break;
        }
        out += text.mid(at, open - at);
        const QString name = text.mid(open + 1, close - open - 1);
        // A variable that is set but empty is replaced by nothing. "%%" has an empty name and
        // stays as written.
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            out += qEnvironmentVariable(name.toLocal8Bit().constData());
            // Moves past the closing "%", so text that came from a variable is not itself searched
            // for names.
            at = close + 1;
        } else {
            // Not a variable: the first "%" stays, and the second may open the next name.
            out += text.mid(open, close - open);
            at = close;
        }
    }
    return out;
}

QString registryText(const RegistryValue& value)
{
    return QString::fromUtf8(value.data);
}

QStringList registryTextList(const RegistryValue& value)
{
    QByteArray data = value.data;
    // Drops one final NUL only: the bytes of "a", NUL, "b", NUL give a and b, while a second final
    // NUL would add an empty text at the end.
    if (data.endsWith('\0'))
        data.chop(1);
    QStringList texts;
    // Splitting empty data would give a list with one empty text, not an empty list.
    if (data.isEmpty())
        return texts;
    for (const QByteArray& part : data.split('\0'))
        texts << QString::fromUtf8(part);
    return texts;
}

int32_t registryLong(const RegistryValue& value)
{
    uint32_t number = 0;
    // The bytes 10 27 00 00 (hex) give 0x2710, which is 10000, and four FF bytes give -1. The
    // uchar cast stops a byte of 80 or above from being sign-extended and filling the higher bits.
    for (int i = 0; i < 4 && i < value.data.size(); ++i)
        number |= uint32_t(uchar(value.data[i])) << (8 * i);
    return int32_t(number);
}

bool Registry::createKey(RegistryRoot root, const QString& key)
{
    // An existing key needs neither the lock nor a write, so this succeeds even where the file
    // can't be changed.
    if (keyExists(root, key))
        return true;
    return changeRoot(root, [&](RegistryFile& content) {
        content.create(key);
        return true;
    });
}

bool Registry::keyExists(RegistryRoot root, const QString& key)
{
    return RegistryFile::read(filePath(root)).find(key) >= 0;
}

QStringList Registry::subKeys(RegistryRoot root, const QString& key)
{
    return RegistryFile::read(filePath(root)).subKeys(key);
}

bool Registry::deleteKey(RegistryRoot root, const QString& key)
{
    // The names are collected before the key goes, because afterwards nothing tells which
    // autostart entries belonged to it.
    QStringList removedValues;
    const bool removed = changeRoot(root, [&](RegistryFile& content) {
        const int at = content.find(key);
        if (at < 0 || RegistryFile::normalisePath(key).isEmpty() || content.hasSubKeys(key))
            return false;
        for (const auto& value : content.key(at).values)
            removedValues << value.first;
        content.remove(at);
        return true;
    });
    // Entries are removed only once the file has been written, so a failed deletion leaves them in
    // place.
    if (removed && isRunKey(root, key))
        for (const QString& name : removedValues)
            mirrorRunValue(name, nullptr);
    return removed;
}

bool Registry::setValue(RegistryRoot root, const QString& key, const QString& name, const RegistryValue& value)
{
    RegistryValue stored = value;
    // Other types keep each byte, since a final zero there is part of the data: the number 1 as
    // RegDword ends in three of them.
    if ((stored.type == RegText || stored.type == RegExpandText || stored.type == RegMultiText) && stored.data.endsWith('\0'))
        stored.data.chop(1);
    QString storedName = name; // a value keeps the letter case it was created with
    const bool set = changeRoot(root, [&](RegistryFile& content) {
        const int at = content.find(key);
        if (at < 0)
            return false;
        RegistryKey& target = content.key(at);
        const int existing = RegistryFile::findValue(target, name);
        if (existing >= 0) {
            // The entry's file name depends on letter case. If "Panel" exists and "PANEL" is set,
            // mirroring under the stored name updates Panel.desktop instead of adding a second
            // entry.
            storedName = target.values[size_t(existing)].first;
            target.values[size_t(existing)].second = stored;
        } else {
            target.values.emplace_back(name, stored);
        }
        return true;
    });
    // The return value speaks for the registry file alone; a failure to update the autostart entry
    // does not change it.
    if (set && isRunKey(root, key))
        mirrorRunValue(storedName, &stored);
    return set;
}

bool Registry::setText(RegistryRoot root, const QString& key, const QString& name, const QString& text)
{
    return setValue(root, key, name, RegistryValue{RegText, text.toUtf8()});
}

std::optional<RegistryValue> Registry::queryValue(RegistryRoot root, const QString& key, const QString& name)
{
    // Reads take no lock. `found` below refers into this object, so the value is copied out before
    // it goes.
    RegistryFile content = RegistryFile::read(filePath(root));
    const int at = content.find(key);
    if (at < 0)
        return std::nullopt;
    const RegistryKey& found = content.key(at);
    const int value = RegistryFile::findValue(found, name);
    if (value < 0)
        return std::nullopt;
    return found.values[size_t(value)].second;
}

bool Registry::deleteValue(RegistryRoot root, const QString& key, const QString& name)
{
    QString storedName;
    const bool removed = changeRoot(root, [&](RegistryFile& content) {
        const int at = content.find(key);
        if (at < 0)
            return false;
        RegistryKey& target = content.key(at);
        const int value = RegistryFile::findValue(target, name);
        if (value < 0)
            return false;
        // Taken before the erase, so that the entry is looked up under the name it was written
        // with, whatever letter case the caller used.
        storedName = target.values[size_t(value)].first;
        target.values.erase(target.values.begin() + value);
        return true;
    });
    if (removed && isRunKey(root, key))
        mirrorRunValue(storedName, nullptr);
    return removed;
}

} // namespace lv
