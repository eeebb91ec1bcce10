// The kept files of the web root and the watch that drops them.
#include "web/WebFiles.h"

#include "platform/ProgramFolder.h"
#include "web/WebPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace lv {

WebFiles::WebFiles(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { drop(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { drop(); });
}

void WebFiles::reset()
{
    drop();
}

void WebFiles::drop()
{
    paths_.clear();
    files_.clear();
    keptBytes_ = 0;
    watching_ = false;
    root_.clear();
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty())
        watcher_.removePaths(watched);
    emit dropped();
}

void WebFiles::watch()
{
    root_ = QFileInfo(ProgramFolder::file(QLatin1Char('/') + webRootName())).canonicalFilePath();
    if (root_.isEmpty())
        return; // no web root yet: looked for again on the next request
    QStringList folders{root_};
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
    QString path = paths_.value(mappedPath);
    if (path.isEmpty()) {
        path = LocateWebFile(mappedPath, root_);
        if (path.isEmpty())
            return nullptr;
        if (paths_.size() >= kMostKeptPaths)
            paths_.clear();
        paths_.insert(mappedPath, path);
    }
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
    file->large = f.size() > kLargestKeptFile;
    if (!file->large)
        file->bytes = f.readAll();
    if (keptBytes_ + file->bytes.size() > kMostKeptBytes) {
        files_.clear();
        keptBytes_ = 0;
    }
    if (!watcher_.files().contains(path))
        watcher_.addPath(path);
    files_.insert(path, file);
    keptBytes_ += file->bytes.size();
    return file;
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
    if (!file.large)
        file.page = page;
    return page;
}

} // namespace lv
