// The files of the web root as the server serves them, kept between requests: which file a mapped request
// path names (found as LocateWebFile finds it, against the web root resolved once), the file's bytes and,
// for pages, their split into texts and tags. A file is kept once, by the file its path resolves to, however
// many spellings of the path name it, and the kept bytes are capped in total, the remembered spellings
// included; files larger than a cap are not read in advance, since they are sent from the file, through
// one descriptor for all the clients that download it at the same time. Memory freed by a drop is given
// back to the system. Everything kept is dropped when anything in the
// web root changes (a file written, added, removed or renamed, in the root or a folder below it), so the
// next request finds and reads the files again. Paths that name no file are not kept: they are looked up
// anew on every request, and a file that appears is served at once.
#pragma once

#include "web/SocketPoll.h"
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
        QString path;      // the full path, links resolved
        QByteArray bytes;  // the whole file; empty for a large file and when it could not be read
        bool large = false; // larger than kLargestKeptFile: read or sent from the file for each request
        std::shared_ptr<const TemplateEngine::Page> page; // split on first use
        // A large file while it is being sent: open for as long as some client downloads it.
        std::weak_ptr<const SocketPoll::SentFile> sending;
    };

    // Files larger than this are not kept: they are sent from the file, pages read for each request.
    static constexpr qint64 kLargestKeptFile = 1024 * 1024;
    // The most bytes of files and spellings kept; past it the kept files are dropped and read anew.
    static constexpr qint64 kMostKeptBytes = 16 * 1024 * 1024;
    // The most spellings of paths remembered with the file they name, and the most bytes they take; past
    // either they are forgotten and looked up anew. The links and forms of the pages use a few dozen.
    static constexpr int kMostKeptPaths = 4096;
    static constexpr qint64 kMostPathBytes = 2 * 1024 * 1024;

    explicit WebFiles(QObject* parent = nullptr);

    // Drops everything kept and resolves the web root again (the server's start).
    void reset();

    // The file of a mapped path ("Net/index.htm"); nullptr when LocateWebFile finds none.
    std::shared_ptr<File> find(const QString& mappedPath);
    // The file's bytes: the kept ones, or read from the file for a large file.
    static QByteArray read(const File& file);
    // The file's split into texts and tags; a large page is read and split anew.
    std::shared_ptr<const TemplateEngine::Page> page(File& file);
    // A large file opened for sending, shared with the downloads of it that run; nullptr when it cannot be
    // opened.
    static std::shared_ptr<const SocketPoll::SentFile> sent(File& file);

signals:
    // Everything kept was dropped since the web root changed: what was built from the files is stale.
    void dropped();

private:
    void drop();
    // Forgets the remembered spellings.
    void forgetPaths();
    void watch();
    std::shared_ptr<File> load(const QString& path);

    QFileSystemWatcher watcher_;
    QString root_; // the web root, links resolved; empty until it exists
    bool watching_ = false;
    QHash<QString, QString> paths_;               // mapped path -> full path of its file
    QHash<QString, std::shared_ptr<File>> files_; // by full path
    qint64 keptBytes_ = 0; // of the files and the spellings
    qint64 pathBytes_ = 0; // of the spellings
};

} // namespace lv
