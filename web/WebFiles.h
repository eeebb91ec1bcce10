// The files of the web root as the server serves them, kept between requests: which file a mapped request
// path names (found as LocateWebFile finds it, against the web root resolved once), the file's bytes and,
// for pages, their split into texts and tags. Everything kept is dropped when anything in the web root
// changes (a file written, added, removed or renamed, in the root or a folder below it), so the next
// request finds and reads the files again. Paths that name no file are not kept: they are looked up anew
// on every request, and a file that appears is served at once.
#pragma once

#include "web/TemplateEngine.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

namespace lv {

class WebFiles : public QObject {
    Q_OBJECT

public:
    struct File {
        QString path;     // the full path, links resolved
        QByteArray bytes; // the whole file; empty when it could not be read
        std::shared_ptr<const TemplateEngine::Page> page; // split on first use
    };

    // Files larger than this are read on every request and not kept.
    static constexpr qint64 kLargestKeptFile = 1024 * 1024;
    // The most mapped paths kept (one file may be asked for under several letter cases).
    static constexpr int kMostKeptPaths = 512;

    explicit WebFiles(QObject* parent = nullptr);

    // Drops everything kept and resolves the web root again (the server's start).
    void reset();

    // The file of a mapped path ("Net/index.htm"); nullptr when LocateWebFile finds none.
    std::shared_ptr<File> find(const QString& mappedPath);
    // The file's split into texts and tags.
    const TemplateEngine::Page& page(File& file);

    // Counts the drops; what was built from the files (expanded pages) is stale once it moved.
    quint64 generation() const { return generation_; }

private:
    void drop();
    void watch();

    QFileSystemWatcher watcher_;
    QString root_; // the web root, links resolved; empty until it exists
    bool watching_ = false;
    QHash<QString, std::shared_ptr<File>> files_;
    quint64 generation_ = 0;
};

} // namespace lv
