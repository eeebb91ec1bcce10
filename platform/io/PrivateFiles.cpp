// Atomic replacement and private files over POSIX calls.
#include "platform/io/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::files {

namespace {

// ".<name>.XXXXXX.tmp": QTemporaryFile puts six letters and digits in place of the X.
const QRegularExpression& leftTemporaryName()
{
    // Has to stay in step with the template in replaceAtomically, or leftovers are no longer
    // found. ".notes.txt.a1B2c3.tmp" matches; "notes.txt" does not.
    static const QRegularExpression name(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}\\.tmp$"));
    return name;
}

} // namespace

bool replaceAtomically(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    // Unbuffered writes report a short write at once (QSaveFile's buffered flush can hide one).
    const QFileInfo target(path);
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    QTemporaryFile temp(target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX.tmp"));
    if (!temp.open()) {
        qWarning("WriteTextFile(%s): %s", qPrintable(path), qPrintable(temp.errorString()));
        return false;
    }
    // Set before the rename, so the file does not first appear under the target's name with the
    // temporary file's modes.
    temp.setPermissions(permissions);
    // The order matters: flush hands Qt's buffer to the kernel, and fsync brings it to the disk
    // before the rename. Renaming first could leave the target empty or cut short after a power
    // loss.
    const bool written = temp.write(bytes) == bytes.size() && temp.flush() && ::fsync(temp.handle()) == 0;
    if (!written || ::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        qWarning("WriteTextFile(%s): %s", qPrintable(path), written ? strerror(errno) : qPrintable(temp.errorString()));
        return false;
    }
    // On the failing returns above, the destructor deletes the temporary file. After the rename
    // its old name is gone, so there is nothing left to remove.
    temp.setAutoRemove(false);
    return true;
}

int removeLeftTemporaries(const QString& folder, const QDateTime& modifiedBefore)
{
    int removed = 0;
    // Hidden is needed because the temporary names begin with a dot.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        // A file modified exactly at `modifiedBefore` is kept.
        if (!leftTemporaryName().match(entry.fileName()).hasMatch() || entry.lastModified() >= modifiedBefore)
            continue;
        if (::unlink(QFile::encodeName(entry.filePath()).constData()) == 0) {
            qInfo("removed %s, left by a write that did not end", qPrintable(entry.filePath()));
            ++removed;
        } else {
            qWarning("unlink(%s): %s", qPrintable(entry.filePath()), strerror(errno));
        }
    }
    return removed;
}

namespace {

// Makes the folder owner-only when this user owns it, whoever made it first (another program may have
// made ~/.config/lumivolta with the usual 0755). Opened without following a link, so the mode change
// lands on the folder itself.
void keepFolderPrivate(const QByteArray& folderPath)
{
    const int fd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    // The mask 077 picks the group and other bits: 0755 leaves 055 and is tightened, 0700 leaves
    // 0. Check and change use the same descriptor, so both concern the same folder even if its
    // path is renamed meanwhile.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) {
        if (st.st_uid != ::geteuid())
            qWarning("SecretBox: %s is open to others and belongs to another user", folderPath.constData());
        else if (::fchmod(fd, 0700) == 0)
            qWarning("SecretBox: %s was open to others; made private", folderPath.constData());
        else
            qWarning("SecretBox: chmod(%s): %s", folderPath.constData(), strerror(errno));
    }
    ::close(fd);
}

// For a bare file name without a folder this gives ".", the current folder.
QByteArray folderOf(const QString& filePath)
{
    return QFile::encodeName(QFileInfo(filePath).path());
}

} // namespace

// Missing is returned only for ENOENT; other trouble is Failed, so a key that exists but cannot be
// read is not mistaken for one that was never made.
PrivateRead readPrivateFile(const QString& filePath, unsigned char* data, size_t size)
{
    const QByteArray path = QFile::encodeName(filePath);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return PrivateRead::Missing;
        qWarning("SecretBox: open(%s): %s", path.constData(), strerror(errno));
        return PrivateRead::Failed;
    }
    struct stat st {};
    bool ok = true;
    // The size must match exactly: with `size` 32, a file of 31 or 33 bytes is refused before
    // anything is read into `data`.
    if (::fstat(fd, &st) != 0 || st.st_size != off_t(size)) {
        qWarning("SecretBox: %s is not a key file of %zu bytes", path.constData(), size);
        ok = false;
    } else if ((st.st_mode & 077) != 0) {
        qWarning("SecretBox: %s was readable by others; made private", path.constData());
        ::fchmod(fd, 0600);
    }
    keepFolderPrivate(folderOf(filePath));
    size_t got = 0;
    // A read may deliver less than asked, so it goes on from `got`. Zero means the file shrank
    // after the size check. On failure `data` may already be partly filled.
    while (ok && got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            qWarning("SecretBox: read(%s): %s", path.constData(), n < 0 ? strerror(errno) : "short file");
            ok = false;
        } else {
            got += size_t(n);
        }
    }
    ::close(fd);
    return ok ? PrivateRead::Read : PrivateRead::Failed;
}

PrivateCreate createPrivateFile(const QString& filePath, const unsigned char* data, size_t size)
{
    const QString folder = QFileInfo(filePath).path();
    const QByteArray folderPath = folderOf(filePath);
    // Only the parents are made by mkpath, with the usual modes. The last folder is made by mkdir
    // so that it starts out as 0700; one that already exists is handled by keepFolderPrivate.
    QDir().mkpath(QFileInfo(folder).path());
    if (::mkdir(folderPath.constData(), 0700) != 0 && errno != EEXIST) {
        qWarning("SecretBox: mkdir(%s): %s", folderPath.constData(), strerror(errno));
        return PrivateCreate::Failed;
    }
    keepFolderPrivate(folderPath);
    const QByteArray path = QFile::encodeName(filePath);
    // O_EXCL makes the check and the creation one step, so of two processes starting together only
    // one creates the file. The mode is given at creation, leaving no moment when others could
    // open it. AlreadyThere says nothing about the existing file's content.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        return PrivateCreate::AlreadyThere;
    if (fd < 0) {
        qWarning("SecretBox: open(%s): %s", path.constData(), strerror(errno));
        return PrivateCreate::Failed;
    }
    bool ok = true;
    size_t put = 0;
    while (ok && put < size) {
        const ssize_t n = ::write(fd, data + put, size - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            qWarning("SecretBox: write(%s): %s", path.constData(), strerror(errno));
            ok = false;
        } else {
            put += size_t(n);
        }
    }
    // Created is reported only once the bytes are synced; a failed sync counts like a failed write
    // and removes the file.
    if (ok && ::fsync(fd) != 0) {
        qWarning("SecretBox: fsync(%s): %s", path.constData(), strerror(errno));
        ok = false;
    }
    ::close(fd);
    if (!ok)
        ::unlink(path.constData()); // a half-written key would make every later line unreadable
    return ok ? PrivateCreate::Created : PrivateCreate::Failed;
}

} // namespace lv::files
