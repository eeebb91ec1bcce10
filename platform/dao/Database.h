// A database file of the suite (Data1.mdb, Event.mdb, LangData.mdb): an SQLite file opened shared, in WAL
// mode with a short busy timeout, that accepts the Jet dialect of SQL the suite writes (see JetSql.h) and
// hands out recordsets over it. Member names follow the DAO objects the suite was written against.
//
// A Database is a handle: copies share one connection. Close() ends the connection for every copy; the
// recordsets opened on it then fail with 3420. Every failure throws LvError with a Jet-like number.
#pragma once

#include "platform/dao/Recordset.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace lv {

namespace dao {
class Connection;
}

class Database {
public:
    Database() = default; // a closed handle; every operation on it fails with 3420

    // Opens an existing database file for shared reading and writing. Nothing is created: a missing file
    // fails. Errors: 3024 file not found, 3343 not a database, 3260 locked past the busy timeout, 3026 the
    // volume is too full to open it, 3000 other.
    static Database OpenDatabase(const QString& path);
    // Opens an existing database file that no program of the suite writes (the language table): every
    // write fails with 3027. A file without pages in a journal beside it is read as it lies, and leaves no
    // side files on the volume, also a full one. Errors: 3024, 3343, 3260, 3026 (a journal with pages the
    // full volume keeps from being read), 3000.
    static Database OpenReadOnly(const QString& path);

    bool isOpen() const;
    QString path() const;

    // Runs one statement that returns no rows: "SELECT * Into [T] From [base]" (a copy of the columns with
    // their declared types, and of the rows), "CREATE INDEX name on T (col)" (index names belong to their
    // table) and "DELETE FROM T [WHERE ...]". Errors: 3131 not in the dialect, 3125 invalid name,
    // 3078 table missing, 3061 column missing, 3010 table exists (INTO), 3036 database full,
    // 3260 locked, 3027 read-only, 3420 closed, 3000 other.
    void Execute(const QString& sql);

    // How OpenRecordset reads. A dynaset keeps the rows it has read, so it moves back and finds rows. A
    // forward-only recordset is read-only and keeps the current row alone: it moves with MoveNext only
    // (MoveFirst and MoveLast fail with 5), for reading many rows once.
    enum RecordsetTypeEnum { dbOpenDynaset = 2, dbOpenForwardOnly = 8 };

    // Opens a recordset over a SELECT of the dialect. A "select * from T" or "select * from T where ..."
    // over one table opened as a dynaset is updatable (AddNew, Edit, Delete); a list of columns
    // ("SELECT DateAndTime, Output_power FROM T ...", named and typed as the table declares them) and
    // aggregate queries are read-only. A list of columns read forward-only is the cheap way through many
    // rows: only the columns named are read. Errors: 3131, 3125, 3078, 3061, 3260, 3420, 3000 (as Execute).
    Recordset OpenRecordset(const QString& sql, RecordsetTypeEnum type = dbOpenDynaset);

    // The names of the tables, in the order they were created (TableDefs). Errors: 3420, 3000.
    QStringList TableDefs() const;
    // True when a table of exactly this name (letter case included) exists. Errors: 3420, 3000.
    bool HasTable(const QString& name) const;
    // Drops the table of exactly this name with its indexes (TableDefs.Delete).
    // Errors: 3125 invalid name, 3265 no such table, 3260 locked, 3036, 3420, 3000.
    void DeleteTableDef(const QString& name);

    // A transaction over the statements that follow (the workspace's BeginTrans, CommitTrans, Rollback):
    // CommitTrans keeps all of them, Rollback none. Transactions do not nest. Errors: 3260, 3420, 3000.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // True while BeginTrans has opened a transaction that is neither committed nor rolled back (a
    // transaction the engine rolled back on its own, after a failed write, counts as ended).
    bool InTransaction() const;

    // The page cache of this connection, in KiB: kDefaultCacheKiB unless set. A connection that reads a
    // span larger than its cache once, row after row, runs faster with a small cache (a few hundred KiB):
    // every page is read once anyway, and a small cache stays in the processor's own caches instead of
    // filling megabytes of fresh memory. Errors: 5 for less than 1 KiB, 3420 closed.
    void setCacheKiB(int kib);
    // 8 MB holds a day of 5-second rows with their index pages, so a day's range reads as fast from a
    // year's table as from a day's.
    static constexpr int kDefaultCacheKiB = 8000;

    // Keeps up to `statements` prepared statements of this connection for reuse, for a connection that runs
    // the same statements over and over (the logging's, from one pass to the next). 0, the default, keeps
    // none. Errors: 3420.
    void setStatementCache(int statements);
    // Makes every commit of this connection reach the disk before CommitTrans returns: the journal is
    // synced at each commit, not only when it is copied into the file (at a checkpoint, or the close of
    // the file's last connection). Errors: 3420, 3000.
    void setSyncEveryCommit();
    // Copies the committed pages of the write-ahead journal into the file and empties the journal, so it
    // holds no disk space and no page a file put in this one's place could take for its own. A reader
    // still inside the journal makes it stop short, without error. Errors: 3260, 3420, 3000.
    void emptyJournal();
    // Copies the committed pages of the write-ahead journal into the file without waiting for readers, so
    // that the next commit writes the journal from its start again (once no reader is inside it). Unlike
    // emptyJournal the journal keeps its size on the disk: room that the next commits take without asking
    // the disk for more. Errors: 3260, 3420, 3000.
    void checkpoint();
    // The journal keeps at most `bytes` of disk space once its pages are in the file (it may grow past
    // them for one large transaction, and is cut back to them afterwards). Errors: 3420, 3000.
    void keepJournalRoom(int64_t bytes);
    // The bytes that the disk's free space lacks of the reserve (see setFreeSpaceReserve) while the file
    // has fewer than kSparePages free pages left for new rows; 0 otherwise. Errors: 3420, 3000.
    int64_t RoomShortfall() const;
    // The bytes that the disk's free space lacks of the reserve, free pages in the file or not; 0 otherwise.
    // Errors: 3420, 3000.
    int64_t DiskShortfall() const;
    // The pages inside the file that deletes freed and new rows take before the file grows (freelist).
    // Errors: 3420, 3000.
    int64_t FreePages() const;
    // Free pages inside the file that count as room for rows: a commit of one row may take a page of its
    // table and one of its index beyond a split of each.
    static constexpr int kSparePages = 4;

    // Ends the connection (for every copy of this handle). Closing a closed handle does nothing.
    void Close();

    // The size a database file may reach before writes fail with 3036; 2 GiB unless lowered (tests).
    // Applies to connections opened afterwards.
    static void setSizeCap(int64_t bytes);
    static int64_t sizeCap();
    static constexpr int64_t kDefaultSizeCap = int64_t(2) * 1024 * 1024 * 1024;
    // Free disk space that the raw logging keeps by purging its oldest day, rather than growing the file
    // into it (RoomShortfall); nothing here refuses a write for it. Tests lower it; 0 switches it off.
    static void setFreeSpaceReserve(int64_t bytes);
    static int64_t freeSpaceReserve();
    // The reserve on a volume of `volumeBytes`: never more than a quarter of it, so that a small volume
    // still takes rows instead of finding itself full for ever.
    static int64_t freeSpaceReserveOn(int64_t volumeBytes);
    static constexpr int64_t kDefaultFreeSpaceReserve = int64_t(8) * 1024 * 1024;
    // How long a statement waits for another connection's lock before failing with 3260.
    static constexpr int kBusyTimeoutMs = 250;
    // Sets that wait for this connection: 0 fails a locked statement at once, for a connection whose thread
    // must not stop (the logging's, on the poll's thread). Errors: 3420.
    void setLockWait(int ms);

private:
    explicit Database(std::shared_ptr<dao::Connection> connection);
    std::shared_ptr<dao::Connection> connection_;
};

// True when `name` may stand in SQL as a table, column or index name: letters A-Z and a-z, digits and
// underscore only, 1 to 64 characters. Table names read from files go through this check before they
// reach SQL.
bool isValidIdentifier(const QString& name);

} // namespace lv
