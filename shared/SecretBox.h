// Keeps the SMS gateway password out of Set.qcf in the clear: the password is sealed with libsodium's
// secretbox (XSalsa20-Poly1305) under a random key that belongs to the user, in a key file readable by its
// owner only. The sealed form is one printable line: a prefix that tells it from a clear-text password,
// then the base64 of the nonce and the sealed bytes.
#pragma once

#include <QString>
#include <optional>

namespace lv {

class SecretBox {
public:
    // The line that starts every protected password.
    static QString prefix() { return QStringLiteral("lvsb1:"); }

    // The key file: "lumivolta/sms-password.key" under the user's XDG config folder ($XDG_CONFIG_HOME,
    // else ~/.config).
    static QString keyFilePath();

    // The protected line of a clear text. Creates the key file (mode 0600, its folder 0700) when there is
    // none. Empty when no key can be read or made; the reason goes to the log, the text never does.
    static std::optional<QString> protect(const QString& clear);

    static bool isProtected(const QString& line) { return line.startsWith(prefix()); }

    // The clear text of a protected line. Empty when the key file is missing or the line does not open
    // under it (sealed under another key, damaged, or not base64); the key file is never created here.
    static std::optional<QString> unprotect(const QString& line);
};

} // namespace lv
