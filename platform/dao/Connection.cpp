// Opening a database file the way every user of the suite's databases shares it: read/write, never
// created, WAL journal (readers and the one writer do not block each other), a short busy timeout so a
// lock held elsewhere fails a call quickly instead of stalling the user interface, and a page limit that
// makes the size cap an ordinary "database full". A volume so full that the journal's files cannot be made
// fails the open with "not enough space on disk" (3026), so the log says what is wrong; a file opened only to
// be read needs none of them.
#include "platform/dao/Connection.h"

#include "platform/dao/Database.h"
#include "platform/LvError.h"

#include <QFileInfo>
#include <algorithm>
#include <QUrl>
#include <sqlite3.h>
#include <sys/statvfs.h>

namespace lv::dao {

std::shared_ptr<Connection> Connection::openFile(const QString& path, int flags, const QString& uri)
{
    if (!QFileInfo(path).isFile())
        throw LvError(DatabaseNotFound, path);
    std::shared_ptr<Connection> c(new Connection(path));
    const QByteArray name = uri.isEmpty() ? path.toUtf8() : uri.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &c->db_, flags | (uri.isEmpty() ? 0 : SQLITE_OPEN_URI), nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errstr(rc));
        c->close();
        throw LvError(DatabaseError, QStringLiteral("open %1: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(c->db_, 1);
    // A double-quoted name that is no column must fail, not turn silently into a text literal.
    sqlite3_db_config(c->db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(c->db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(c->db_, Database::kBusyTimeoutMs);
    return c;
}

std::shared_ptr<Connection> Connection::open(const QString& path, qint64 sizeCap)
{
    std::shared_ptr<Connection> c = openFile(path, SQLITE_OPEN_READWRITE);
    try {
        // The first statement reads the file header, so a file that is no database fails here (3343).
        c->run(QStringLiteral("PRAGMA journal_mode=WAL"));
        c->run(QStringLiteral("PRAGMA synchronous=NORMAL"));
        c->run(QStringLiteral("PRAGMA cache_size=-%1").arg(Database::kDefaultCacheKiB));
        Statement pageSize = c->prepare(QStringLiteral("PRAGMA page_size"));
        pageSize.step();
        const qint64 pageBytes = qMax<qint64>(512, pageSize.column(0).toLongLong());
        c->pageBytes_ = pageBytes;
        c->run(QStringLiteral("PRAGMA max_page_count=%1").arg(qMax<qint64>(1, sizeCap / pageBytes)));
    } catch (const LvError& e) {
        c->failOpen(e);
    }
    return c;
}

std::shared_ptr<Connection> Connection::openReadOnly(const QString& path)
{
    // The first read of the schema reads the file header, so a file that is no database fails here.
    const auto readSchema = [](Connection& c) {
        Statement schema = c.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        schema.step();
    };
    // A file with pages in a journal beside it is read through the journal, with its shared-memory index
    // (which a full volume may refuse). A file without one holds every committed page itself, and no
    // program of the suite writes a file it opens this way: it is read as it lies, without locks and
    // without side files, which a reader could not remove again and which would take the room of the
    // files written beside it.
    const QFileInfo journal(path + QStringLiteral("-wal"));
    if (journal.exists() && journal.size() > 0) {
        std::shared_ptr<Connection> c = openFile(path, SQLITE_OPEN_READONLY);
        try {
            readSchema(*c);
        } catch (const LvError& e) {
            c->failOpen(e);
        }
        return c;
    }
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(QStringLiteral("immutable=1"));
    std::shared_ptr<Connection> c = openFile(path, SQLITE_OPEN_READONLY, uri.toString(QUrl::FullyEncoded));
    try {
        readSchema(*c);
    } catch (const LvError& e) {
        c->failOpen(e);
    }
    return c;
}

void Connection::failOpen(const LvError& error) const
{
    struct statvfs fs {};
    const QByteArray folder = QFileInfo(path_).absolutePath().toUtf8();
    // The journal's two files take a few pages; a volume that cannot give them is full.
    if (::statvfs(folder.constData(), &fs) == 0 && qint64(fs.f_bavail) * qint64(fs.f_frsize) < 64 * 1024)
        throw LvError(DiskFull, QStringLiteral("the volume holding %1 is full: %2").arg(path_, error.detail()));
    throw error;
}

Connection::~Connection()
{
    close();
}

void Connection::close()
{
    finalizeCached();
    // close_v2 lets statements still held by recordsets finish on their own; the file is released when
    // the last of them is finalized.
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Connection::setStatementCache(int statements)
{
    cacheCapacity_ = qMax(0, statements);
    while (int(cached_.size()) > cacheCapacity_) {
        sqlite3_finalize(cached_.back().second);
        cachedByText_.erase(cached_.back().first);
        cached_.pop_back();
    }
}

void Connection::finalizeCached() const
{
    for (const auto& [text, stmt] : cached_)
        sqlite3_finalize(stmt);
    cached_.clear();
    cachedByText_.clear();
}

void Connection::release(sqlite3_stmt* stmt) const
{
    if (!db_ || cacheCapacity_ == 0) {
        sqlite3_finalize(stmt);
        return;
    }
    // A reset statement holds no lock and no read: it is as idle as a finalized one.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    QByteArray text(sqlite3_sql(stmt));
    if (cachedByText_.count(text)) {
        sqlite3_finalize(stmt); // the same text is kept already
        return;
    }
    cached_.emplace_front(std::move(text), stmt);
    cachedByText_.emplace(cached_.front().first, cached_.begin());
    if (int(cached_.size()) > cacheCapacity_) {
        sqlite3_finalize(cached_.back().second);
        cachedByText_.erase(cached_.back().first);
        cached_.pop_back();
    }
}

void Connection::requireOpen() const
{
    if (!db_)
        throw LvError(ObjectClosed, QStringLiteral("database %1 is closed").arg(path_));
}

Statement Connection::prepare(const QString& sql, const QVariantList& params) const
{
    requireOpen();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (const auto kept = cachedByText_.find(text); kept != cachedByText_.end()) {
        stmt = kept->second->second;
        cached_.erase(kept->second);
        cachedByText_.erase(kept);
        Statement s(this, stmt);
        s.bind(params);
        return s;
    }
    const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    Statement s(this, stmt);
    s.bind(params);
    return s;
}

void Connection::run(const QString& sql, const QVariantList& params) const
{
    Statement s = prepare(sql, params);
    while (s.step()) {
    }
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

QString Connection::declaredType(const QString& table, const QString& column) const
{
    requireOpen();
    const char* declared = nullptr;
    if (sqlite3_table_column_metadata(db_, "main", table.toUtf8().constData(), column.toUtf8().constData(), &declared,
                                      nullptr, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return QString();
    return QString::fromUtf8(declared);
}

void Connection::setLockWait(int ms) const
{
    requireOpen();
    sqlite3_busy_timeout(db_, ms);
}

bool Connection::inTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

qint64 Connection::diskShortfall() const
{
    requireOpen();
    if (Database::freeSpaceReserve() <= 0)
        return 0;
    struct statvfs fs {};
    const QByteArray folder = QFileInfo(path_).absolutePath().toUtf8();
    if (::statvfs(folder.constData(), &fs) != 0)
        return 0; // a file system that cannot say leaves the decision to the engine
    const qint64 reserve = Database::freeSpaceReserveOn(qint64(fs.f_blocks) * qint64(fs.f_frsize));
    const qint64 diskFree = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    return std::max<qint64>(reserve - diskFree, 0);
}

qint64 Connection::roomShortfall() const
{
    const qint64 shortfall = diskShortfall();
    // Pages a delete freed inside the file are reused before the file grows: while a few are left, the
    // rows take them and the disk's free space is not touched.
    return shortfall == 0 || freePages() >= Database::kSparePages ? 0 : shortfall;
}

qint64 Connection::freePages() const
{
    Statement freelist = prepare(QStringLiteral("PRAGMA freelist_count"));
    freelist.step();
    return freelist.column(0).toLongLong();
}

void Connection::checkpoint() const
{
    run(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

void Connection::keepJournalRoom(qint64 bytes) const
{
    run(QStringLiteral("PRAGMA journal_size_limit=%1").arg(bytes));
}

void Connection::fail(int resultCode, const QString& what) const
{
    const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(resultCode));
    const QString detail = QStringLiteral("%1: %2 [%3]").arg(what, message, path_);
    int number = DatabaseError;
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        number = DatabaseFull;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL: // the journal's locks could not be had: another connection holds them
        number = DatabaseLocked;
        break;
    case SQLITE_READONLY:
        number = DatabaseReadOnly;
        break;
    case SQLITE_NOTADB:
        number = UnrecognizedDatabase;
        break;
    case SQLITE_ERROR:
        if (message.startsWith(QLatin1String("no such table")))
            number = TableNotFound;
        else if (message.startsWith(QLatin1String("no such column")) || message.contains(QLatin1String("has no column named")))
            number = ColumnNotFound;
        else if (message.startsWith(QLatin1String("table")) && message.endsWith(QLatin1String("already exists")))
            number = TableExists;
        break;
    default:
        break;
    }
    throw LvError(number, detail);
}

} // namespace lv::dao
