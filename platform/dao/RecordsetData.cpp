// Dynaset behaviour over a forward-only SQLite query: rows are read on demand and kept, writes go back
// through each row's identity, and moves skip the rows this recordset deleted, as a DAO dynaset does.
#include "platform/dao/RecordsetData.h"

#include "platform/dao/JetSql.h"
#include "platform/LvError.h"

namespace lv::dao {

// Steps a running SELECT only as far as the caller's position needs, and keeps current_ as an
// index into rows_, where rows_.size() means past the end. The constructor reads the first row at
// once, so an empty result is known from the start. Moves and searches on a dynaset go through
// liveRowFrom(), ensureRow() and fetch(). addNew() or edit() opens a pending row, assign() fills
// it, and update() writes it as one statement and notes its rowid in written_, which fetch()
// consults to skip that row later.
RecordsetData::RecordsetData(std::shared_ptr<Connection> connection, Statement query, const QString& table,
                             bool updatable, const QList<ColumnType>& types, bool forwardOnly)
    : connection_(std::move(connection)), query_(std::move(query)), table_(table), updatable_(updatable && !forwardOnly),
      firstColumn_(updatable_ ? 1 : 0), types_(types), forwardOnly_(forwardOnly)
{
    // Fields are numbered without the rowid column: names_ and types_ use the field index alone,
    // while reads from the query add firstColumn_.
    for (int c = firstColumn_; c < query_.columnCount(); ++c)
        names_.append(query_.columnName(c));
    fetch();
}

void RecordsetData::requireOpen() const
{
    if (closed_)
        throw LvError(ObjectClosed, QStringLiteral("recordset is closed"));
    connection_->requireOpen();
}

void RecordsetData::close()
{
    query_ = Statement();
    rows_.clear();
    closed_ = true;
}

bool RecordsetData::fetch()
{
    while (!exhausted_) {
        if (!query_.step()) {
            exhausted_ = true;
            query_ = Statement(); // release the read as soon as every row is in
            return false;
        }
        // One empty placeholder in rows_ stands for the current row, so atEnd() and currentRow()
        // use the same index test as for kept rows.
        if (forwardOnly_) {
            // The current row stays in the query: its fields are read from there as they are asked for.
            if (rows_.empty())
                rows_.emplace_back();
            ++readCount_;
            return true;
        }
        Row row;
        if (updatable_) {
            row.rowId = query_.columnRowId(0);
            // Edited and deleted rows are already in rows_, so nothing is lost by skipping them
            // here; an added row stays out of this recordset for good.
            if (written_.contains(row.rowId))
                continue;
        }
        row.values.reserve(names_.size());
        for (int c = 0; c < names_.size(); ++c)
            row.values.append(fromStorage(query_.column(c + firstColumn_), types_[c]));
        rows_.push_back(std::move(row));
        return true;
    }
    return false;
}

void RecordsetData::requireDynaset() const
{
    if (forwardOnly_)
        throw LvError(InvalidCall, QStringLiteral("a forward-only recordset moves only to the next row"));
}

bool RecordsetData::ensureRow(int index)
{
    while (int(rows_.size()) <= index) {
        if (!fetch())
            return false;
    }
    return true;
}

// Steps over deleted rows and reads more when the kept ones run out: with rows 0 to 2 kept and row
// 1 deleted, starting at 1 gives 2. A result of -1 means the query has been read to its end.
int RecordsetData::liveRowFrom(int from)
{
    for (int i = from; ensureRow(i); ++i) {
        if (!rows_[i].deleted)
            return i;
    }
    return -1;
}

bool RecordsetData::atEnd() const
{
    // Standing on the last row is not the end, even when the query has run out: with three rows
    // kept, current_ 2 gives false and 3 gives true.
    return exhausted_ && current_ >= int(rows_.size());
}

int RecordsetData::liveRowCount() const
{
    if (forwardOnly_)
        return readCount_;
    // Deleted rows stay in rows_, so they are subtracted: five read and two deleted give 3.
    return int(rows_.size()) - deletedCount_;
}

void RecordsetData::moveFirst()
{
    requireOpen();
    requireDynaset();
    // Dropped before the search, so the pending row is lost even when the move then fails.
    // moveNext() differs: at EOF it throws first and leaves the pending row alone.
    pending_ = Pending::None;
    const int first = liveRowFrom(0);
    if (first < 0)
        throw LvError(NoCurrentRecord, QStringLiteral("MoveFirst on an empty recordset"));
    current_ = first;
}

void RecordsetData::moveNext()
{
    requireOpen();
    if (atEnd())
        throw LvError(NoCurrentRecord, QStringLiteral("MoveNext at EOF"));
    pending_ = Pending::None;
    if (forwardOnly_) {
        // An empty rows_ with current_ at 0 is the past-the-end state, which makes atEnd() true
        // and currentRow() throw.
        if (!fetch())
            rows_.clear(); // past the last row
        current_ = 0;
        return;
    }
    const int next = liveRowFrom(current_ + 1);
    // When no live row follows, liveRowFrom() has read everything, so rows_.size() is final: after
    // four rows current_ becomes 4.
    current_ = next < 0 ? int(rows_.size()) : next;
}

void RecordsetData::moveLast()
{
    requireOpen();
    requireDynaset();
    pending_ = Pending::None;
    while (fetch()) {
    }
    // Searches backwards because the last rows read may have been deleted here.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (!rows_[i].deleted) {
            current_ = i;
            return;
        }
    }
    throw LvError(NoCurrentRecord, QStringLiteral("MoveLast on an empty recordset"));
}

QString RecordsetData::fieldName(int index) const
{
    checkField(index);
    return names_[index];
}

int RecordsetData::fieldIndex(const QString& name) const
{
    requireOpen();
    for (int i = 0; i < names_.size(); ++i) {
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw LvError(ItemNotFound, QStringLiteral("field %1").arg(name));
}

void RecordsetData::checkField(int index) const
{
    // Callers such as value() and assign() rely on this for their open check as well as the range
    // check.
    requireOpen();
    if (index < 0 || index >= names_.size())
        throw LvError(ItemNotFound, QStringLiteral("field %1 of %2").arg(index).arg(names_.size()));
}

RecordsetData::Row& RecordsetData::currentRow()
{
    return const_cast<Row&>(std::as_const(*this).currentRow());
}

// The reference lasts only until rows_ grows or is cleared, since a vector may move its elements.
const RecordsetData::Row& RecordsetData::currentRow() const
{
    if (current_ >= int(rows_.size()))
        throw LvError(NoCurrentRecord);
    const Row& row = rows_[current_];
    if (row.deleted)
        throw LvError(RecordDeleted);
    return row;
}

QVariant RecordsetData::value(int index) const
{
    checkField(index);
    // Tested before the current row, because a row can be added to an empty recordset, where there
    // is no current row to read.
    if (pending_ != Pending::None)
        return pendingValues_[index];
    if (forwardOnly_) {
        // This call also throws past the last row, so the general read below has a row in the
        // query.
        if (const auto t = storedDate(index))
            return QVariant::fromValue(*t);
        return fromStorage(query_.column(index + firstColumn_), types_[index]);
    }
    return currentRow().values[index];
}

std::optional<lv::DateTime> RecordsetData::storedDate(int index) const
{
    checkField(index);
    if (!forwardOnly_ || pending_ != Pending::None)
        return std::nullopt;
    currentRow(); // none past the last row
    const ColumnType::Kind kind = types_[index].kind;
    if (kind != ColumnType::DateTime && kind != ColumnType::Date)
        return std::nullopt;
    // Read from the engine's text directly: a scan through many rows reads a date on every row.
    const QByteArrayView text = query_.columnUtf8(index + firstColumn_);
    // A cell that holds no text gives a null view; value() then converts it the general way.
    return text.isNull() ? std::nullopt : fromStorageText(text);
}

void RecordsetData::requireUpdatable() const
{
    if (!updatable_)
        throw LvError(DatabaseReadOnly, QStringLiteral("the recordset is not updatable"));
}

void RecordsetData::assign(int index, const QVariant& value)
{
    checkField(index);
    requireUpdatable();
    if (pending_ == Pending::None)
        throw LvError(UpdateWithoutEdit, QStringLiteral("assignment to %1").arg(names_[index]));
    // Converted before anything is stored, so a value that fails leaves the earlier assignments as
    // they were. Readers get the stored form converted back, not the value as passed.
    const QVariant stored = toStorage(value, types_[index]);
    pendingStorage_[index] = stored;
    pendingValues_[index] = fromStorage(stored, types_[index]);
    assigned_[index] = true;
}

void RecordsetData::addNew()
{
    requireOpen();
    requireUpdatable();
    // current_ is not touched, so after update() or cancelUpdate() the earlier row is current
    // again. A row already pending is replaced.
    pending_ = Pending::Adding;
    pendingValues_ = QVariantList(names_.size());
    pendingStorage_ = QVariantList(names_.size());
    assigned_ = QList<bool>(names_.size(), false);
}

void RecordsetData::edit()
{
    requireOpen();
    requireUpdatable();
    // currentRow() may throw, so it comes before any change to the pending state.
    pendingValues_ = currentRow().values;
    pendingStorage_ = QVariantList(names_.size());
    assigned_ = QList<bool>(names_.size(), false);
    pending_ = Pending::Editing;
}

void RecordsetData::update()
{
    requireOpen();
    requireUpdatable();
    if (pending_ == Pending::None)
        throw LvError(UpdateWithoutEdit);
    QStringList columns;
    QVariantList values;
    // Only assigned fields are written: the others take the table's defaults on an insert and stay
    // untouched on an update. With a and c of a, b, c assigned, the insert lists "a", "c" and two
    // placeholders.
    for (int i = 0; i < names_.size(); ++i) {
        if (assigned_[i]) {
            columns.append(quoteName(names_[i]));
            values.append(pendingStorage_[i]);
        }
    }
    if (pending_ == Pending::Adding) {
        QString sql = QStringLiteral("INSERT INTO %1").arg(quoteName(table_));
        // SQLite accepts no empty column list, so a row without assignments needs this form.
        if (columns.isEmpty())
            sql += QStringLiteral(" DEFAULT VALUES");
        else
            sql += QStringLiteral(" (%1) VALUES (%2)")
                       .arg(columns.join(QStringLiteral(", ")),
                            QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        connection_->run(sql, values);
        written_.insert(connection_->lastInsertRowId());
    } else {
        // Moves and deletes drop a pending edit, so this is still the row that edit() started
        // from.
        Row& row = currentRow();
        if (!columns.isEmpty()) {
            for (QString& c : columns)
                c += QStringLiteral(" = ?");
            // The rowid goes last to match the final placeholder: with two columns it is parameter
            // 3.
            values.append(row.rowId);
            connection_->run(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteName(table_), columns.join(QStringLiteral(", "))),
                values);
        }
        row.values = pendingValues_;
        written_.insert(row.rowId);
    }
    // Reached only on success, so if the write throws, the assignments stay pending and can be
    // saved again or cancelled.
    pending_ = Pending::None;
}

void RecordsetData::cancelUpdate()
{
    requireOpen();
    if (pending_ == Pending::None)
        throw LvError(UpdateWithoutEdit);
    pending_ = Pending::None;
}

void RecordsetData::deleteCurrent()
{
    requireOpen();
    requireUpdatable();
    pending_ = Pending::None;
    Row& row = currentRow();
    connection_->run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteName(table_)), {row.rowId});
    // Marked instead of erased, so current_ and the indexes of later rows keep their meaning.
    row.deleted = true;
    ++deletedCount_;
    written_.insert(row.rowId);
}

void RecordsetData::find(const QString& criteria, bool fromStart)
{
    requireOpen();
    requireUpdatable();
    const SqlCondition condition = parseJetCondition(criteria);
    // Each row is tested by its rowid, so the condition is judged on the table's present contents,
    // not on the kept values. The parentheses keep an OR in the condition from escaping the rowid
    // test. A condition that fails to parse or prepare leaves position, pending row and noMatch_
    // unchanged.
    Statement test = connection_->prepare(
        QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ? AND (%2)").arg(quoteName(table_), condition.sql));
    pending_ = Pending::None;
    for (int i = liveRowFrom(fromStart ? 0 : current_ + 1); i >= 0; i = liveRowFrom(i + 1)) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        test.reset();
        test.bindRowId(1, rows_[i].rowId);
        test.bind(condition.params, 2);
        if (test.step()) {
            current_ = i;
            noMatch_ = false;
            return;
        }
    }
    noMatch_ = true;
}

} // namespace lv::dao
