// Statements of the Jet dialect carried out on SQLite: the column copy of SELECT ... INTO, per-table index
// names, and the dynasets of OpenRecordset.
#include "platform/dao/Database.h"

#include "platform/dao/ColumnValue.h"
#include "platform/dao/Connection.h"
#include "platform/dao/JetSql.h"
#include "platform/LvError.h"
#include "platform/dao/RecordsetData.h"

#include <algorithm>

namespace lv {

namespace {

int64_t g_sizeCap = Database::kDefaultSizeCap;
int64_t g_freeSpaceReserve = Database::kDefaultFreeSpaceReserve;

QString whereClause(const dao::SqlCondition& where)
{
    return where.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql;
}

// True when a table of this name exists, letter case aside (SQLite's and Jet's rule for names in SQL).
bool tableExists(const dao::Connection& c, const QString& name)
{
    dao::Statement s = c.prepare(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {name});
    return s.step();
}

// SELECT * INTO: a new table with the source's column names and declared types (which decide how values
// are converted), then the source's rows, all or nothing. A target that exists in any letter case makes
// CREATE TABLE fail (3010); the names are not looked up beforehand, which would read the whole schema for
// every table a start-up makes.
void copyTable(const dao::Connection& c, const QString& source, const QString& target)
{
    QStringList columns;
    dao::Statement info = c.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {source});
    while (info.step())
        columns.append(dao::quoteName(info.column(0).toString()) + QLatin1Char(' ') + info.column(1).toString());
    if (columns.isEmpty())
        throw LvError(TableNotFound, source);
    c.run(QStringLiteral("SAVEPOINT select_into"));
    try {
        c.run(QStringLiteral("CREATE TABLE %1 (%2)").arg(dao::quoteName(target), columns.join(QStringLiteral(", "))));
        c.run(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(dao::quoteName(target), dao::quoteName(source)));
        c.run(QStringLiteral("RELEASE select_into"));
    } catch (...) {
        passOver([&] { c.run(QStringLiteral("ROLLBACK TO select_into")); });
        passOver([&] { c.run(QStringLiteral("RELEASE select_into")); });
        throw;
    }
}

} // namespace

Database::Database(std::shared_ptr<dao::Connection> connection) : connection_(std::move(connection)) {}

Database Database::OpenDatabase(const QString& path)
{
    dao::registerDateConversions();
    return Database(dao::Connection::open(path, g_sizeCap));
}

Database Database::OpenReadOnly(const QString& path)
{
    dao::registerDateConversions();
    return Database(dao::Connection::openReadOnly(path));
}

bool Database::isOpen() const
{
    return connection_ && connection_->isOpen();
}

QString Database::path() const
{
    return connection_ ? connection_->path() : QString();
}

static const dao::Connection& openConnection(const std::shared_ptr<dao::Connection>& c)
{
    if (!c)
        throw LvError(ObjectClosed, QStringLiteral("database is closed"));
    c->requireOpen();
    return *c;
}

void Database::Execute(const QString& sql)
{
    const dao::Connection& c = openConnection(connection_);
    const dao::JetStatement st = dao::parseJet(sql);
    switch (st.kind) {
    case dao::JetStatement::Kind::Select:
        throw LvError(SqlNotUnderstood, QStringLiteral("Execute takes no plain SELECT: \"%1\"").arg(sql));
    case dao::JetStatement::Kind::SelectInto:
        copyTable(c, st.table, st.intoTable);
        return;
    case dao::JetStatement::Kind::CreateIndex: {
        // SQLite index names are unique in the whole file, Jet's only within their table: the stored name
        // carries the table's name as well.
        QStringList columns;
        for (const QString& column : st.indexColumns)
            columns.append(dao::quoteName(column));
        c.run(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                  .arg(dao::quoteName(st.table + QLatin1Char(':') + st.indexName), dao::quoteName(st.table),
                       columns.join(QStringLiteral(", "))));
        return;
    }
    case dao::JetStatement::Kind::Delete:
        c.run(QStringLiteral("DELETE FROM %1").arg(dao::quoteName(st.table)) + whereClause(st.where), st.where.params);
        return;
    }
}

void Database::BeginTrans()
{
    // IMMEDIATE takes the write lock now, so a locked file fails here rather than halfway through.
    openConnection(connection_).run(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::CommitTrans() { openConnection(connection_).run(QStringLiteral("COMMIT")); }

void Database::Rollback() { openConnection(connection_).run(QStringLiteral("ROLLBACK")); }

bool Database::InTransaction() const
{
    return connection_ && connection_->inTransaction();
}

Recordset Database::OpenRecordset(const QString& sql, RecordsetTypeEnum type)
{
    const bool forwardOnly = type == dbOpenForwardOnly;
    const dao::Connection& c = openConnection(connection_);
    const dao::JetStatement st = dao::parseJet(sql);
    if (st.kind != dao::JetStatement::Kind::Select)
        throw LvError(SqlNotUnderstood, QStringLiteral("OpenRecordset takes a SELECT: \"%1\"").arg(sql));
    QList<dao::ColumnType> types;
    if (st.selectAll) {
        // The row identity rides along as column 0 of a dynaset, so rows can be edited and deleted.
        const int first = forwardOnly ? 0 : 1;
        dao::Statement query = c.prepare(
            QLatin1String(forwardOnly ? "SELECT * FROM " : "SELECT rowid, * FROM ") + dao::quoteName(st.table)
                + whereClause(st.where),
            st.where.params);
        for (int col = first; col < query.columnCount(); ++col)
            types.append(dao::ColumnType::fromDeclared(query.declaredType(col)));
        return Recordset(std::make_unique<dao::RecordsetData>(connection_, std::move(query), st.table, !forwardOnly,
                                                              types, forwardOnly));
    }
    QStringList items;
    for (int i = 0; i < st.items.size(); ++i) {
        const dao::SelectItem& item = st.items[i];
        if (item.aggregate.isEmpty()) {
            items.append(dao::quoteName(item.column));
            continue;
        }
        items.append(QStringLiteral("%1(%2) AS \"Expr%3\"").arg(item.aggregate, dao::quoteName(item.column)).arg(1000 + i));
        // MIN keeps its column's type (a date stays a date); AVG and SUM are plain numbers.
        types.append(item.aggregate == QLatin1String("MIN")
                         ? dao::ColumnType::fromDeclared(c.declaredType(st.table, item.column))
                         : dao::ColumnType());
    }
    dao::Statement query = c.prepare(
        QStringLiteral("SELECT %1 FROM %2").arg(items.join(QStringLiteral(", ")), dao::quoteName(st.table))
            + whereClause(st.where),
        st.where.params);
    // Columns of the table are named and typed as the table declares them (the parser keeps them apart
    // from aggregates).
    if (types.isEmpty()) {
        for (int col = 0; col < query.columnCount(); ++col)
            types.append(dao::ColumnType::fromDeclared(query.declaredType(col)));
    }
    return Recordset(
        std::make_unique<dao::RecordsetData>(connection_, std::move(query), st.table, false, types, forwardOnly));
}

QStringList Database::TableDefs() const
{
    const dao::Connection& c = openConnection(connection_);
    QStringList names;
    dao::Statement s = c.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (s.step())
        names.append(s.column(0).toString());
    return names;
}

bool Database::HasTable(const QString& name) const
{
    return TableDefs().contains(name, Qt::CaseSensitive);
}

void Database::DeleteTableDef(const QString& name)
{
    const dao::Connection& c = openConnection(connection_);
    if (!isValidIdentifier(name))
        throw LvError(InvalidName, name);
    if (!tableExists(c, name))
        throw LvError(ItemNotFound, QStringLiteral("table %1").arg(name));
    c.run(QStringLiteral("DROP TABLE %1").arg(dao::quoteName(name)));
}

void Database::setCacheKiB(int kib)
{
    const dao::Connection& c = openConnection(connection_);
    if (kib < 1)
        throw LvError(InvalidCall, QStringLiteral("cache of %1 KiB").arg(kib));
    // A negative size counts KiB rather than pages.
    c.run(QStringLiteral("PRAGMA cache_size=-%1").arg(kib));
}

void Database::setStatementCache(int statements)
{
    openConnection(connection_);
    connection_->setStatementCache(statements);
}

void Database::setSyncEveryCommit()
{
    openConnection(connection_).run(QStringLiteral("PRAGMA synchronous=FULL"));
}

void Database::emptyJournal()
{
    openConnection(connection_).run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void Database::checkpoint()
{
    openConnection(connection_).checkpoint();
}

void Database::keepJournalRoom(int64_t bytes)
{
    openConnection(connection_).keepJournalRoom(bytes);
}

void Database::setLockWait(int ms)
{
    openConnection(connection_).setLockWait(ms);
}

int64_t Database::RoomShortfall() const
{
    return openConnection(connection_).roomShortfall();
}

int64_t Database::DiskShortfall() const
{
    return openConnection(connection_).diskShortfall();
}

int64_t Database::FreePages() const
{
    return openConnection(connection_).freePages();
}

void Database::Close()
{
    if (connection_)
        connection_->close();
    connection_.reset();
}

void Database::setSizeCap(int64_t bytes)
{
    g_sizeCap = bytes;
}

int64_t Database::sizeCap()
{
    return g_sizeCap;
}

void Database::setFreeSpaceReserve(int64_t bytes)
{
    g_freeSpaceReserve = bytes;
}

int64_t Database::freeSpaceReserve()
{
    return g_freeSpaceReserve;
}

int64_t Database::freeSpaceReserveOn(int64_t volumeBytes)
{
    return std::min(g_freeSpaceReserve, volumeBytes / 4);
}

} // namespace lv
