// Prepared statements: values cross into and out of SQLite here, as UTF-8 texts, 64-bit integers and doubles.
#include "platform/dao/Statement.h"

#include "platform/dao/Connection.h"

#include <sqlite3.h>

namespace lv::dao {

// Owns one prepared SQLite statement and gives it back on destruction, through the connection when
// it has one. A caller binds values, calls step(), reads columns while it returns true, and calls
// reset() before binding again. Moving hands the statement over and leaves the source with a null
// stmt_, so a single object releases it.
Statement::~Statement()
{
    finalize();
}

Statement::Statement(Statement&& other) noexcept : connection_(other.connection_), stmt_(other.stmt_)
{
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // The old statement is released first, so assigning an empty Statement ends a running
        // read. Without the self-check, a self-move would release the statement it is about to
        // keep.
        finalize();
        connection_ = other.connection_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

void Statement::finalize()
{
    if (stmt_) {
        if (connection_)
            connection_->release(stmt_);
        else
            sqlite3_finalize(stmt_);
    }
    stmt_ = nullptr;
}

// Parameters count from 1 in SQLite. A larger first leaves room for ones bound separately: with
// first 2, two values fill parameters 2 and 3.
void Statement::bind(const QVariantList& values, int first)
{
    int index = first;
    for (const QVariant& v : values) {
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(stmt_, index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt_, index, v.toDouble());
            break;
        default: {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is
            // destroyed at the end of this block.
            rc = sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            connection_->fail(rc, QStringLiteral("bind %1").arg(index));
        ++index;
    }
}

void Statement::bindRowId(int index, qint64 rowId)
{
    const int rc = sqlite3_bind_int64(stmt_, index, rowId);
    if (rc != SQLITE_OK)
        connection_->fail(rc, QStringLiteral("bind %1").arg(index));
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // A statement without result rows, such as a plain INSERT, also ends here at its first step.
    if (rc == SQLITE_DONE)
        return false;
    connection_->fail(rc, QString::fromUtf8(sqlite3_sql(stmt_)));
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    // sqlite3_reset() keeps the bindings; clearing them makes a parameter that is not bound again
    // NULL instead of its previous value.
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QString Statement::declaredType(int column) const
{
    // SQLite gives no declared type for an expression or aggregate, and the null pointer becomes
    // an empty QString.
    return QString::fromUtf8(sqlite3_column_decltype(stmt_, column));
}

QVariant Statement::column(int column) const
{
    // Chosen by the type of the cell, not of the column, so one column can give different QVariant
    // types from row to row.
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_TEXT: {
        // The text is fetched before its length, so that the byte count refers to the UTF-8 form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return QByteArray(bytes, sqlite3_column_bytes(stmt_, column));
    }
    default:
        return QVariant();
    }
}

QByteArrayView Statement::columnUtf8(int column) const
{
    // The type is tested first because sqlite3_column_text() would convert a number to text. The
    // view points into SQLite's own memory and is valid only until the statement is stepped, reset
    // or finalized.
    if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QByteArrayView(text, sqlite3_column_bytes(stmt_, column));
}

qint64 Statement::columnRowId(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

} // namespace lv::dao
