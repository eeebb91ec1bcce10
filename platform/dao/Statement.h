// A prepared SQLite statement of the DAO layer: binding storage values, stepping, reading columns.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace lv::dao {

class Connection;

// A prepared statement, given back to its connection when it goes (kept for reuse or finalized). Its
// connection must outlive it.
class Statement {
public:
    Statement() = default;
    Statement(const Connection* connection, sqlite3_stmt* stmt) : connection_(connection), stmt_(stmt) {}
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;

    // Binds storage values (null, qlonglong, double, QString) from parameter `first` on.
    void bind(const QVariantList& values, int first = 1);
    void bindRowId(int index, qint64 rowId);
    // Steps once: true when a row is ready, false when done. Errors: mapped from the engine.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QString declaredType(int column) const;
    // The value of the current row in storage form (null, qlonglong, double, QString).
    QVariant column(int column) const;
    // The current row's value when it is stored as text, as the engine's UTF-8 bytes (valid until the next
    // step); a null view when it is stored otherwise.
    QByteArrayView columnUtf8(int column) const;
    qint64 columnRowId(int column) const;

    sqlite3_stmt* handle() const { return stmt_; }

private:
    void finalize();
    const Connection* connection_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace lv::dao
