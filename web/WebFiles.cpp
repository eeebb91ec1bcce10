// The kept files of the web root and the watch that drops them.
#include "web/WebFiles.h"

#include "platform/FreedMemory.h"
#include "platform/ProgramFolder.h"
#include "web/WebPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace lv {

namespace {

// Memory a drop frees at least for it to be given back to the system.
constexpr qint64 kGiveBackBytes = 1024 * 1024;

// What a remembered spelling takes: its text, the path it names and the entry around them.
qint64 pathBytes(const QString& mappedPath, const QString& path)
{
    // Lengths count UTF-16 units of two bytes each, so a 13-character spelling naming a
    // 27-character path counts 40 * 2 + 64 = 144 bytes.
    return (mappedPath.size() + path.size()) * qint64(sizeof(QChar)) + 64;
}

} // namespace

WebFiles::WebFiles(QObject* parent) : QObject(parent)
{
    // A folder reports entries added, removed or renamed; a write into an existing file is
    // reported by the watch on that file, which load() sets.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { drop(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { drop(); });
}

void WebFiles::reset()
{
    drop();
}

void WebFiles::drop()
{
    // Taken before the counters are zeroed, since it decides below whether memory goes back to the
    // system.
    const qint64 freed = keptBytes_;
    paths_.clear();
    files_.clear();
    keptBytes_ = pathBytes_ = 0;
    if (freed >= kGiveBackBytes)
        giveFreedMemoryBack();
    // With this cleared, the next find() runs watch() again, which resolves the root anew and
    // picks up folders created since.
    watching_ = false;
    root_.clear();
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty())
        watcher_.removePaths(watched);
    // Comes last, so a slot that calls back in finds empty tables and no stale root.
    emit dropped();
}

void WebFiles::watch()
{
    root_ = QFileInfo(ProgramFolder::file(QLatin1Char('/') + webRootName())).canonicalFilePath();
    if (root_.isEmpty())
        return; // no web root yet: looked for again on the next request
    QStringList folders{root_};
    // The watcher does not descend by itself, so each subfolder is added by its own path; files
    // join one by one in load().
    QDirIterator below(root_, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (below.hasNext())
        folders.append(below.next());
    watcher_.addPaths(folders);
    watching_ = true;
}

std::shared_ptr<WebFiles::File> WebFiles::find(const QString& mappedPath)
{
    if (!watching_)
        watch();
    if (root_.isEmpty())
        return nullptr;
    // Failed lookups are never inserted, so an empty value can only mean a spelling not yet known.
    QString path = paths_.value(mappedPath);
    if (path.isEmpty()) {
        path = LocateWebFile(mappedPath, root_);
        if (path.isEmpty())
            return nullptr;
        const qint64 bytes = pathBytes(mappedPath, path);
        // Checked before the insert, so the new spelling survives the clearing. Kept files stay,
        // as only the spellings are forgotten here.
        if (paths_.size() >= kMostKeptPaths || pathBytes_ + bytes > kMostPathBytes || keptBytes_ + bytes > kMostKeptBytes)
            forgetPaths();
        paths_.insert(mappedPath, path);
        pathBytes_ += bytes;
        keptBytes_ += bytes;
    }
    // Different spellings that resolve to one path meet here and share one File.
    if (const auto kept = files_.constFind(path); kept != files_.constEnd())
        return *kept;
    return load(path);
}

std::shared_ptr<WebFiles::File> WebFiles::load(const QString& path)
{
    auto file = std::make_shared<File>();
    file->path = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("open(%s): %s", qPrintable(path), qPrintable(f.errorString()));
        return file; // served empty, and looked for again next time
    }
    // A file of exactly kLargestKeptFile bytes is still kept.
    file->large = f.size() > kLargestKeptFile;
    if (!file->large)
        file->bytes = f.readAll();
    // Making room before the insert keeps the new file. Callers holding a File from before keep it
    // alive through their shared_ptr; only the table lets go.
    if (keptBytes_ + file->bytes.size() > kMostKeptBytes) {
        const qint64 freed = keptBytes_ - pathBytes_;
        files_.clear();
        keptBytes_ = pathBytes_;
        if (freed >= kGiveBackBytes)
            giveFreedMemoryBack();
    }
    // Clearing files_ for room leaves the watches in place, so a file read again may already be
    // watched.
    if (!watcher_.files().contains(path))
        watcher_.addPath(path);
    files_.insert(path, file);
    keptBytes_ += file->bytes.size();
    return file;
}

void WebFiles::forgetPaths()
{
    paths_.clear();
    // Must precede the zeroing of pathBytes_, so that keptBytes_ is left with the files alone.
    keptBytes_ -= pathBytes_;
    const qint64 freed = pathBytes_;
    pathBytes_ = 0;
    if (freed >= kGiveBackBytes)
        giveFreedMemoryBack();
}

std::shared_ptr<const SocketPoll::SentFile> WebFiles::sent(File& file)
{
    // The File holds only a weak reference: when the last download lets go, the lock yields null
    // and the next call opens the file again.
    std::shared_ptr<const SocketPoll::SentFile> open = file.sending.lock();
    if (!open) {
        open = SocketPoll::SentFile::open(file.path);
        file.sending = open;
    }
    return open;
}

QByteArray WebFiles::read(const File& file)
{
    if (!file.large)
        return file.bytes;
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly))
        qWarning("open(%s): %s", qPrintable(file.path), qPrintable(f.errorString()));
    return f.readAll();
}

std::shared_ptr<const TemplateEngine::Page> WebFiles::page(File& file)
{
    if (file.page)
        return file.page;
    auto page = std::make_shared<const TemplateEngine::Page>(TemplateEngine::Split(QString::fromUtf8(read(file))));
    // A large page's split lives only as long as the caller holds the returned pointer.
    if (!file.large)
        file.page = page;
    return page;
}

} // namespace lv
