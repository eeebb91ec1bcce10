// The build step behind lv_ship_database: schema first, then the rows of each source in one transaction,
// into a temporary file that is renamed into place, so an interrupted or failed build leaves no half file.
#include "data/builder/DatabaseBuilder.h"

#include "platform/dao/JetSql.h"

#include <QFile>
#include <QStringDecoder>
#include <memory>
#include <sqlite3.h>

namespace lv::build {

namespace {

// Turns a schema script and tab-separated row files into a finished SQLite file. buildDatabase
// cleans up and renames, build runs the SQL on a temporary file beside the target, and importRows
// fills one table per source. Each step returns an empty text on success or the failure message,
// which callers pass up unchanged. Connection and statements are held by unique_ptr: the
// statements of importRows are finalized before build closes the connection, and the connection is
// closed before the file is renamed or removed.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStmt {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// SQLite keeps only the message of the latest call on a connection, so this must run before any
// other call on `db`.
QString engineError(sqlite3* db, const QString& what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db)));
}

QString readUtf8(const QString& file, QString& text)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(file, f.errorString());
    // Stateless makes a multi-byte sequence cut off at the end of the file an error, instead of a
    // state kept for a next call.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs during this assignment, so hasError() means something only after it.
    text = decode(f.readAll());
    if (decode.hasError())
        return QStringLiteral("%1: not UTF-8").arg(file);
    // A byte order mark left in place would make a file holding nothing else count as having a
    // header line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return QString();
}

QString runScript(sqlite3* db, const QByteArray& sql, const QString& what)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return QString();
    // The message belongs to SQLite: it is copied into the result before sqlite3_free releases it.
    const QString failure = QStringLiteral("%1: %2").arg(what, QString::fromUtf8(message));
    sqlite3_free(message);
    return failure;
}

// Runs inside the transaction that build has opened. Rows inserted before a failure are not undone
// here; they vanish with the temporary file.
QString importRows(sqlite3* db, const RowSource& source)
{
    QString text;
    if (QString failure = readUtf8(source.file, text); !failure.isEmpty())
        return failure;
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty piece, which is no row. Just one is dropped, so a
    // further blank line is still checked as a row.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (lines.isEmpty())
        return QStringLiteral("%1: no header line").arg(source.file);

    // The table's columns, and whether its first column is the row identity.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, pk FROM pragma_table_info(?)", -1, &raw, nullptr) != SQLITE_OK)
        return engineError(db, source.table);
    Stmt info(raw);
    const QByteArray table = source.table.toUtf8();
    sqlite3_bind_text(info.get(), 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
    int columns = 0;
    bool numbered = false;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        if (columns == 0)
            numbered = sqlite3_column_int(info.get(), 1) == 1
                       && QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)))
                                  .compare(QLatin1String("INTEGER"), Qt::CaseInsensitive)
                              == 0;
        ++columns;
    }
    if (columns == 0)
        return QStringLiteral("%1: no table %2 in the schema").arg(source.file, source.table);
    // The header names are counted, not compared: cells go into the table by position.
    const int headerCells = int(lines.first().split(QLatin1Char('\t')).size());
    if (headerCells != columns)
        return QStringLiteral("%1:1: %2 column names, table %3 has %4 columns")
            .arg(source.file).arg(headerCells).arg(source.table).arg(columns);

    // Three columns give "?,?,?". The table name cannot be a parameter, so it is quoted into the
    // statement.
    QStringList marks(columns, QStringLiteral("?"));
    const QByteArray insert =
        QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(lv::dao::quoteName(source.table), marks.join(QLatin1Char(','))).toUtf8();
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &raw, nullptr) != SQLITE_OK)
        return engineError(db, source.table);
    Stmt row(raw);
    for (int i = 1; i < lines.size(); ++i) {
        const QString where = QStringLiteral("%1:%2").arg(source.file).arg(i + 1);
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        if (cells.size() != columns)
            return QStringLiteral("%1: %2 cells, expected %3").arg(where).arg(cells.size()).arg(columns);
        if (numbered && cells.first() != QString::number(i - 1))
            return QStringLiteral("%1: row number %2, expected %3").arg(where, cells.first()).arg(i - 1);
        // A statement that has been stepped takes new bindings only after a reset. The reset keeps
        // the old values, so the loop below binds every column, empty ones as Null.
        sqlite3_reset(row.get());
        for (int c = 0; c < columns; ++c) {
            if (cells[c].isEmpty()) {
                sqlite3_bind_null(row.get(), c + 1);
            } else {
                const QByteArray cell = cells[c].toUtf8();
                // SQLITE_TRANSIENT has SQLite copy the bytes, since `cell` is gone before the
                // step. Bound text becomes a number where the column's affinity asks for it.
                sqlite3_bind_text(row.get(), c + 1, cell.constData(), int(cell.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(row.get()) != SQLITE_DONE)
            return engineError(db, where);
    }
    return QString();
}

QString build(const QString& file, const QString& schemaFile, const QList<RowSource>& sources)
{
    QString schema;
    if (QString failure = readUtf8(schemaFile, schema); !failure.isEmpty())
        return failure;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite may hand out a connection even when opening fails, so it is owned before `rc` is
    // checked; its error text is read from it too.
    Db db(raw);
    if (rc != SQLITE_OK)
        return engineError(db.get(), file);
    if (QString failure = runScript(db.get(), schema.toUtf8(), schemaFile); !failure.isEmpty())
        return failure;
    // One transaction spares a disk sync per row. A return before COMMIT closes the connection,
    // which rolls the rows back.
    if (QString failure = runScript(db.get(), "BEGIN", file); !failure.isEmpty())
        return failure;
    for (const RowSource& source : sources) {
        if (QString failure = importRows(db.get(), source); !failure.isEmpty())
            return failure;
    }
    // The switch to WAL below is not possible inside a transaction, so the commit comes first.
    if (QString failure = runScript(db.get(), "COMMIT", file); !failure.isEmpty())
        return failure;
    // Shipped in the journal mode every user opens it with.
    return runScript(db.get(), "PRAGMA journal_mode=WAL", file);
}

void removeWithJournals(const QString& file)
{
    // A journal left from an earlier file could be taken for the new database's own. Removing a
    // file that does not exist just returns false, which is ignored.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

} // namespace

QString buildDatabase(const QString& target, const QString& schemaFile, const QList<RowSource>& sources)
{
    const QString temporary = target + QStringLiteral(".tmp");
    // Leftovers of an interrupted build would otherwise be opened as the new database, with its
    // tables already there.
    removeWithJournals(temporary);
    const QString failure = build(temporary, schemaFile, sources);
    if (!failure.isEmpty()) {
        removeWithJournals(temporary);
        return failure;
    }
    // QFile::rename does not overwrite an existing file, so the old database goes first, after the
    // build has succeeded.
    removeWithJournals(target);
    if (!QFile::rename(temporary, target)) {
        removeWithJournals(temporary);
        return QStringLiteral("%1: cannot rename into place").arg(target);
    }
    return QString();
}

} // namespace lv::build
