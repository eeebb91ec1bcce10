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
    files_.clear();
    ++generation_;
    watching_ = false;
    root_.clear();
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty())
        watcher_.removePaths(watched);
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
    if (const auto kept = files_.constFind(mappedPath); kept != files_.constEnd())
        return *kept;
    if (root_.isEmpty())
        return nullptr;
    const QString path = LocateWebFile(mappedPath, root_);
    if (path.isEmpty())
        return nullptr;
    auto file = std::make_shared<File>();
    file->path = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("open(%s): %s", qPrintable(path), qPrintable(f.errorString()));
        return file; // served empty, and looked for again next time
    }
    file->bytes = f.readAll();
    if (f.size() > kLargestKeptFile)
        return file;
    if (files_.size() >= kMostKeptPaths)
        files_.clear();
    watcher_.addPath(path);
    files_.insert(mappedPath, file);
    return file;
}

const TemplateEngine::Page& WebFiles::page(File& file)
{
    if (!file.page)
        file.page = std::make_shared<const TemplateEngine::Page>(TemplateEngine::Split(QString::fromUtf8(file.bytes)));
    return *file.page;
}

} // namespace lv
