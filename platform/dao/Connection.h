// One open SQLite connection of the DAO layer. With Statement it is the only code that talks to the SQLite
// C API, and the one place that turns the engine's result codes into the suite's error numbers.
#pragma once

#include "platform/dao/Statement.h"
#include "platform/LvError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <list>
#include <memory>
#include <unordered_map>

struct sqlite3;

namespace lv::dao {

class Connection {
public:
    // Errors: 3024, 3343, 3260, 3026, 3000 (see Database::OpenDatabase).
    static std::shared_ptr<Connection> open(const QString& path, qint64 sizeCap);
    // A connection that only reads (see Database::OpenReadOnly).
    static std::shared_ptr<Connection> openReadOnly(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    // Fails with 3420 when closed.
    void requireOpen() const;
    void close();
    const QString& path() const { return path_; }

    // A statement of this text that the cache keeps is handed out again instead of being prepared anew.
    Statement prepare(const QString& sql, const QVariantList& params = {}) const;
    // Keeps up to `statements` finished statements for reuse by prepare (the least recently used goes
    // first); 0, the default, finalizes every statement when it goes.
    void setStatementCache(int statements);
    // A statement going: reset and kept for reuse, or finalized.
    void release(sqlite3_stmt* stmt) const;
    // Prepares, binds and steps a statement that returns no rows.
    void run(const QString& sql, const QVariantList& params = {}) const;
    // The row identity given to the last row this connection inserted.
    qint64 lastInsertRowId() const;
    // The declared type of a table's column, empty when unknown.
    QString declaredType(const QString& table, const QString& column) const;
    // How long a statement waits for another connection's lock (sqlite3_busy_timeout).
    void setLockWait(int ms) const;
    // True while a transaction is open (also false after the engine rolled one back on its own).
    bool inTransaction() const;

    // The bytes that the file system's free space lacks of the reserve while the file has no free pages
    // left for new rows; 0 otherwise (also when the file system cannot say, or the reserve is off).
    qint64 roomShortfall() const;
    // The bytes that the file system's free space lacks of the reserve, whatever the file holds; 0 when it
    // has the reserve (also when the file system cannot say, or the reserve is off).
    qint64 diskShortfall() const;
    // The pages a delete freed inside the file that new rows take before the file grows.
    qint64 freePages() const;
    // Copies the journal's committed pages into the file (PASSIVE: no wait for readers); the journal keeps
    // its size on the disk.
    void checkpoint() const;
    // The size the journal keeps on the disk once its pages are in the file (journal_size_limit).
    void keepJournalRoom(qint64 bytes) const;

    // Throws the LvError for an engine result code, with the engine's message and `what` as detail.
    [[noreturn]] void fail(int resultCode, const QString& what) const;

private:
    explicit Connection(const QString& path) : path_(path) {}
    static std::shared_ptr<Connection> openFile(const QString& path, int flags, const QString& uri = {});
    // An open step that failed on a volume without room left fails with 3026 instead.
    [[noreturn]] void failOpen(const LvError& error) const;
    QString path_;
    sqlite3* db_ = nullptr;
    qint64 pageBytes_ = 4096;

    void finalizeCached() const;
    int cacheCapacity_ = 0;
    // The idle statements by their text, most recently used at the front.
    mutable std::list<std::pair<QByteArray, sqlite3_stmt*>> cached_;
    mutable std::unordered_map<QByteArray, decltype(cached_)::iterator> cachedByText_;
};

} // namespace lv::dao
