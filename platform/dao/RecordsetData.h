// The state behind a Recordset and its Fields: the running query, the rows read so far, the current
// position and the row being added or edited. Rows are read from the engine only as the caller moves.
// A forward-only recordset keeps no rows: the current row is the query's, and its fields are read from
// the query when they are asked for.
#pragma once

#include "platform/dao/ColumnValue.h"
#include "platform/dao/Connection.h"

#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace lv::dao {

class RecordsetData {
public:
    struct Row {
        qint64 rowId = 0;
        QVariantList values; // as readers get them (fromStorage)
        bool deleted = false;
    };
    enum class Pending { None, Adding, Editing };

    // An updatable recordset's query has the row identity of `table` as column 0, before the fields.
    RecordsetData(std::shared_ptr<Connection> connection, Statement query, const QString& table, bool updatable,
                  const QList<ColumnType>& types, bool forwardOnly = false);

    void requireOpen() const;
    void close();
    bool isClosed() const { return closed_; }

    bool atEnd() const; // past the last row (all rows read)
    int liveRowCount() const;
    void moveFirst();
    void moveNext();
    void moveLast();

    int fieldCount() const { return int(names_.size()); }
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const;
    void checkField(int index) const;
    const ColumnType& fieldType(int index) const { return types_[index]; }

    QVariant value(int index) const;
    // The current row's date in a date column of a forward-only recordset, read straight from its stored
    // text; nothing when the value is no stored date or the recordset keeps its rows (then value() holds it).
    std::optional<lv::DateTime> storedDate(int index) const;
    void assign(int index, const QVariant& value);

    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void deleteCurrent();
    void find(const QString& criteria, bool fromStart);
    bool noMatch() const { return noMatch_; }

private:
    bool fetch();
    void requireDynaset() const;
    bool ensureRow(int index);
    // The first row at or after `from` that this recordset has not deleted; -1 when there is none.
    int liveRowFrom(int from);
    Row& currentRow();
    const Row& currentRow() const;
    void requireUpdatable() const;

    std::shared_ptr<Connection> connection_;
    Statement query_;
    QString table_;
    bool updatable_;
    int firstColumn_;
    QStringList names_;
    QList<ColumnType> types_;

    std::vector<Row> rows_;
    int deletedCount_ = 0;
    bool exhausted_ = false;
    bool forwardOnly_ = false;
    int readCount_ = 0; // forward-only: the rows read so far
    int current_ = 0;
    // Rows this recordset wrote: a later read of the running query that meets them again skips them, so
    // an added row never shows up and an edited row is not met twice.
    QSet<qint64> written_;

    Pending pending_ = Pending::None;
    QVariantList pendingValues_;
    QVariantList pendingStorage_;
    QList<bool> assigned_;
    bool noMatch_ = false;
    bool closed_ = false;
};

} // namespace lv::dao
