// st6unst: the least stand-in of the setup toolkit's uninstaller that Uninstall hands over to. It records
// its arguments, one line per run, in "st6unst-runs.txt" of its working folder, and removes the files its
// log lists that lie inside the program folder ($LUMIVOLTA_HOME, else its own folder), whichever folder
// the log is in:
//
//   st6unst -n <log file> [other arguments...]
//
// The log is a text file; each line "File: <path>" names one file to remove (a relative path is taken
// from the log's folder); every other line is left alone. A file is removed through a handle of the
// program folder, one folder at a time and never through a symbolic link, so a folder swapped for a link
// during the run leads nowhere outside. Only plain files are removed; every other listed path is refused
// with one line. Exit status: 0 done, 1 the log or the program folder cannot be read, 2 no "-n <log file>".
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void recordArguments(const QStringList& arguments)
{
    QFile record(QDir::current().filePath(QStringLiteral("st6unst-runs.txt")));
    if (!record.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "st6unst: cannot record the run: %s\n", qPrintable(record.errorString()));
        return;
    }
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted << QLatin1Char('"') + argument + QLatin1Char('"');
    record.write(quoted.join(QLatin1Char(' ')).toUtf8() + '\n');
}

// An open folder, closed when it goes or is replaced.
class Folder {
public:
    explicit Folder(int fd) : fd_(fd) {}
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() { reset(-1); }
    int fd() const { return fd_; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The program folder as given and as resolved: a log may name its files either way.
struct ProgramRoot {
    QString path;
    QString canonical;

    // `path` below the program folder ("database/Data1.mdb"), or nothing when it lies elsewhere.
    std::optional<QString> below(const QString& absolute) const
    {
        for (const QString& root : {path, canonical}) {
            const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
            if (!root.isEmpty() && absolute.startsWith(prefix) && absolute.size() > prefix.size())
                return absolute.mid(prefix.size());
        }
        return std::nullopt;
    }
};

// Removes `relative` below the open program folder: each folder on the way is opened from the one before
// without following a link, and the last part is removed only when it is a plain file (a link there is
// refused too, not followed). Returns why it was not removed; empty when it was.
QString removeBelow(int root, const QString& relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    Folder folder(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const int next = ::openat(folder.fd(), QFile::encodeName(parts[i]).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return errno == ELOOP || errno == ENOTDIR ? QStringLiteral("\"%1\" on its way is no folder (or a link)").arg(parts[i])
                                                      : QString::fromLocal8Bit(std::strerror(errno));
        folder.reset(next);
    }
    const QByteArray name = QFile::encodeName(parts.back());
    struct stat st {};
    if (::fstatat(folder.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a plain file");
    // Swapped for anything else since the look, the name is still inside: unlinkat removes no folder and
    // never what a link points to.
    if (::unlinkat(folder.fd(), name.constData(), 0) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // Uninstall hands over and ends; its reader may be gone before these lines come. A line that finds
    // no reader must not end the removal halfway.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    recordArguments(arguments);
    const qsizetype at = arguments.indexOf(QStringLiteral("-n"));
    if (at < 0 || at + 1 >= arguments.size()) {
        std::fprintf(stderr, "usage: st6unst -n <log file>\n");
        return 2;
    }
    QFile log(arguments[at + 1]);
    if (!log.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "st6unst: %s: %s\n", qPrintable(log.fileName()), qPrintable(log.errorString()));
        return 1;
    }
    const QFileInfo programFolder(lv::ProgramFolder::path());
    const ProgramRoot program{QDir::cleanPath(programFolder.absoluteFilePath()), programFolder.canonicalFilePath()};
    const Folder root(::open(QFile::encodeName(program.path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd() < 0) {
        std::fprintf(stderr, "st6unst: the program folder %s: %s\n", qPrintable(program.path), std::strerror(errno));
        return 1;
    }
    const QDir logFolder = QFileInfo(log.fileName()).absoluteDir();
    static const QString tag = QStringLiteral("File:");
    for (const QByteArray& raw : log.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(tag))
            continue;
        const QString path = QDir::cleanPath(logFolder.absoluteFilePath(line.mid(tag.size()).trimmed()));
        const std::optional<QString> relative = program.below(path);
        if (!relative) {
            std::fprintf(stderr, "st6unst: %s is not inside the program folder %s; left alone\n", qPrintable(path), qPrintable(program.path));
            continue;
        }
        const QString refused = removeBelow(root.fd(), *relative);
        if (!refused.isEmpty())
            std::fprintf(stderr, "st6unst: %s was not removed: %s\n", qPrintable(path), qPrintable(refused));
    }
    return 0;
}
