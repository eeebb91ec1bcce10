// The registry stand-in: keys and values of the current user and of the machine, each root kept in one INI
// file under the XDG config folder ($XDG_CONFIG_HOME/lumivolta, else ~/.config/lumivolta). Key paths use
// backslashes as the suite writes them ("Software\Microsoft\Windows\CurrentVersion\Run"); key and value
// names are found without regard to letter case and keep the case they were created with.
//
// The current user's Run key ("Software\Microsoft\Windows\CurrentVersion\Run") starts programs at log-on:
// every text value written there is mirrored to an XDG autostart entry, and removing the value (or its key)
// removes the entry (see AutostartEntry).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace lv {

enum class RegistryRoot { CurrentUser, LocalMachine };

// Value types with their classic numbers.
enum RegistryType : int {
    RegText = 1,
    RegExpandText = 2,
    RegBinary = 3,
    RegDword = 4,
    RegDwordBigEndian = 5,
    RegLink = 6,
    RegMultiText = 7
};

// One value: its type number and its bytes. Text types (1, 2, 7) hold UTF-8 without the terminating NUL.
struct RegistryValue {
    int type = RegText;
    QByteArray data;
    bool operator==(const RegistryValue&) const = default;
};

class Registry {
public:
    // The file that holds a root.
    static QString filePath(RegistryRoot root);

    // Opens or creates `key` with every missing parent (the classic create call). False when the file
    // cannot be written.
    static bool createKey(RegistryRoot root, const QString& key);
    // True when `key` exists (the classic open call without creation). The empty path is the root itself.
    static bool keyExists(RegistryRoot root, const QString& key);
    // Names of the direct subkeys of `key`, sorted without regard to case; empty when the key is missing.
    static QStringList subKeys(RegistryRoot root, const QString& key);
    // Deletes `key` with its values. Fails when the key is missing, is the root, or still has subkeys, so
    // a tree is removed from the leaves up.
    static bool deleteKey(RegistryRoot root, const QString& key);

    // Sets a value of an existing key; a trailing NUL of a text type is dropped. False when the key is
    // missing or the file cannot be written. `name` empty is the key's default value.
    static bool setValue(RegistryRoot root, const QString& key, const QString& name, const RegistryValue& value);
    // Sets a text value (type 1).
    static bool setText(RegistryRoot root, const QString& key, const QString& name, const QString& text);
    // The value, or nothing when the key or the value does not exist.
    static std::optional<RegistryValue> queryValue(RegistryRoot root, const QString& key, const QString& name);
    // Deletes a value; false when it did not exist or the file cannot be written.
    static bool deleteValue(RegistryRoot root, const QString& key, const QString& name);

    // The key whose text values start programs at log-on.
    static QString runKey();

    // The text with every %NAME% replaced by the environment variable NAME, as text values of type 2 are
    // read. A name that is not set, and a "%" without its partner, stay as written.
    static QString expandEnvironment(const QString& text);
};

// The bytes of a value read as the types hold them. Text is UTF-8.
QString registryText(const RegistryValue& value);
// A list of texts (type 7): the text split at its NUL characters; a final NUL ends the last text.
QStringList registryTextList(const RegistryValue& value);
// The first four bytes as a number, lowest byte first; missing bytes count as 0.
int32_t registryLong(const RegistryValue& value);

} // namespace lv
