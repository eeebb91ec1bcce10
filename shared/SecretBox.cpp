// Sealing and opening the SMS password with libsodium, and the per-user key file behind it.
#include "shared/SecretBox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        qWarning("SecretBox: libsodium could not be initialised");
    return ready;
}

// Reads exactly one key from an open key file, tightening a file that others can read.
bool readKey(int fd, const QByteArray& path, Key& key)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size != off_t(key.size())) {
        qWarning("SecretBox: %s is not a key file of %zu bytes", path.constData(), key.size());
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        qWarning("SecretBox: %s was readable by others; made private", path.constData());
        ::fchmod(fd, 0600);
    }
    size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            qWarning("SecretBox: read(%s): %s", path.constData(), n < 0 ? strerror(errno) : "short file");
            return false;
        }
        got += size_t(n);
    }
    return true;
}

bool writeNewKey(int fd, const QByteArray& path, Key& key)
{
    crypto_secretbox_keygen(key.data());
    size_t put = 0;
    while (put < key.size()) {
        const ssize_t n = ::write(fd, key.data() + put, key.size() - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            qWarning("SecretBox: write(%s): %s", path.constData(), strerror(errno));
            return false;
        }
        put += size_t(n);
    }
    if (::fsync(fd) != 0) {
        qWarning("SecretBox: fsync(%s): %s", path.constData(), strerror(errno));
        return false;
    }
    return true;
}

// The user's key; made when `create` is set and there is none yet.
bool loadKey(bool create, Key& key)
{
    if (!sodiumReady())
        return false;
    const QString filePath = SecretBox::keyFilePath();
    const QByteArray path = QFile::encodeName(filePath);
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const bool ok = readKey(fd, path, key);
        ::close(fd);
        return ok;
    }
    if (errno != ENOENT || !create) {
        if (errno != ENOENT)
            qWarning("SecretBox: open(%s): %s", path.constData(), strerror(errno));
        return false;
    }

    const QString folder = QFileInfo(filePath).path();
    const QByteArray folderPath = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).path());
    if (::mkdir(folderPath.constData(), 0700) != 0 && errno != EEXIST) {
        qWarning("SecretBox: mkdir(%s): %s", folderPath.constData(), strerror(errno));
        return false;
    }
    fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) // another process made it first: use that one
        return loadKey(false, key);
    if (fd < 0) {
        qWarning("SecretBox: open(%s): %s", path.constData(), strerror(errno));
        return false;
    }
    const bool ok = writeNewKey(fd, path, key);
    ::close(fd);
    if (!ok)
        ::unlink(path.constData()); // a half-written key would make every later line unreadable
    return ok;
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
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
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
    if (!decoded || sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
        qWarning("SecretBox: the protected line is damaged");
        return std::nullopt;
    }
    KeyHolder holder;
    if (!loadKey(false, holder.key)) {
        qWarning("SecretBox: no key to open the protected line (%s)", qPrintable(keyFilePath()));
        return std::nullopt;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const qsizetype boxSize = sealed.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray message(boxSize - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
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
