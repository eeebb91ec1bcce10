// Sealing and opening the SMS password with libsodium, and the per-user key file behind it.
#include "shared/SecretBox.h"

#include "platform/io/PrivateFiles.h"

#include <QByteArray>
#include <QStandardPaths>
#include <array>
#include <sodium.h>

namespace lv {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyHolder {
    Key key{};
    // sodium_memzero is not optimised away, as a plain memset on a dying object may be.
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

bool sodiumReady()
{
    // The static runs the initialisation once. sodium_init returns 1 when the library is already
    // initialised, which counts as ready too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        qWarning("SecretBox: libsodium could not be initialised");
    return ready;
}

// The user's key; made when `create` is set and there is none yet.
bool loadKey(bool create, Key& key)
{
    if (!sodiumReady())
        return false;
    const QString path = SecretBox::keyFilePath();
    switch (files::readPrivateFile(path, key.data(), key.size())) {
    case files::PrivateRead::Read:
        return true;
    // A failed read does not lead to a new key, since lines sealed under the existing one would
    // not open with it.
    case files::PrivateRead::Failed:
        return false;
    case files::PrivateRead::Missing:
        break;
    }
    if (!create)
        return false;
    crypto_secretbox_keygen(key.data());
    switch (files::createPrivateFile(path, key.data(), key.size())) {
    case files::PrivateCreate::Created:
        return true;
    case files::PrivateCreate::AlreadyThere: // another process made it first: use that one
        // The key generated above must give way to the stored one, or the sealed line could not be
        // opened later. Passing false limits the recursion to one level.
        return loadKey(false, key);
    case files::PrivateCreate::Failed:
        break;
    }
    return false;
}

} // namespace

QString SecretBox::keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/lumivolta/sms-password.key");
}

std::optional<QString> SecretBox::protect(const QString& clear)
{
    KeyHolder holder;
    if (!loadKey(true, holder.key))
        return std::nullopt;
    QByteArray message = clear.toUtf8();
    // The layout is nonce (24 bytes), authentication tag (16), then ciphertext as long as the
    // message: a 5-byte password gives 45 bytes, or 60 base64 characters.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under the same key. A fresh random one also makes the same password
    // seal to a different line each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          message.size(), nonce, holder.key.data());
    sodium_memzero(message.data(), message.size());
    return prefix() + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> SecretBox::unprotect(const QString& line)
{
    if (!isProtected(line))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(line.mid(prefix().size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& sealed = decoded.decoded;
    // The minimum length keeps the message size below from going negative. Exactly 40 bytes is
    // accepted and stands for an empty text.
    if (!decoded || sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
        qWarning("SecretBox: the protected line is damaged");
        return std::nullopt;
    }
    // The key is loaded only after the line has passed the format checks, so a damaged line never
    // touches the key file.
    KeyHolder holder;
    if (!loadKey(false, holder.key)) {
        qWarning("SecretBox: no key to open the protected line (%s)", qPrintable(keyFilePath()));
        return std::nullopt;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const qsizetype boxSize = sealed.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray message(boxSize - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    // The tag is verified before anything is decrypted, so a wrong key or a single changed byte
    // gives a nonzero result instead of garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   boxSize, nonce, holder.key.data()) != 0) {
        qWarning("SecretBox: the protected line does not open under the key %s", qPrintable(keyFilePath()));
        return std::nullopt;
    }
    QString clear = QString::fromUtf8(message);
    sodium_memzero(message.data(), message.size());
    return clear;
}

} // namespace lv
