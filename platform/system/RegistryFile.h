// The text form of one registry root: an INI file with one section per key and one line per value, in the
// shape of the classic registry export:
//
//   [Software\Microsoft\Windows\CurrentVersion\Run]
//   "Lumivolta"="\"/opt/lumivolta/Lumivolta\" \\M"
//   "Flags"=hex(4):01,00,00,00
//
// A text value (type 1) that is valid UTF-8 on one line is written as a quoted text (backslash and double
// quote escaped); every other value as hex(type) with its bytes. "@" names the default value.
#pragma once

#include "platform/system/Registry.h"

#include <QString>
#include <utility>
#include <vector>

namespace lv {

struct RegistryKey {
    QString path; // components joined by "\", without leading or trailing "\"
    std::vector<std::pair<QString, RegistryValue>> values;
};

class RegistryFile {
public:
    RegistryFile() { keys_.push_back(RegistryKey{}); } // the root itself always exists

    // Reads a file; a missing file is an empty root. Lines that cannot be read are skipped with a warning.
    static RegistryFile read(const QString& fileName);
    static RegistryFile parse(const QByteArray& text, const QString& fileName = {});
    // Writes the file atomically with mode 0600 (the folder is created with mode 0700).
    bool write(const QString& fileName) const;
    QByteArray serialise(const QString& rootName) const;

    // "a\\b\" becomes "a\b": backslashes at either end and doubled ones are dropped.
    static QString normalisePath(const QString& path);

    // Index of the key, -1 when missing (the root "" always exists).
    int find(const QString& path) const;
    // The key, created with every missing parent.
    RegistryKey& create(const QString& path);
    bool hasSubKeys(const QString& path) const;
    QStringList subKeys(const QString& path) const;
    void remove(int index) { keys_.erase(keys_.begin() + index); }
    RegistryKey& key(int index) { return keys_[size_t(index)]; }

    // Index of a value of a key, -1 when missing.
    static int findValue(const RegistryKey& key, const QString& name);

private:
    std::vector<RegistryKey> keys_;
};

} // namespace lv
