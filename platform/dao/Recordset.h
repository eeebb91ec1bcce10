// A dynaset over one query of a Database: rows are read forward from the engine as the caller moves (so a
// recordset over a year of rows that is only used to add a row never reads them), kept once read, and
// written back through the row's identity. Member names follow the DAO Recordset. Opened forward-only
// (Database::dbOpenForwardOnly) it keeps no rows behind the current one and only reads.
//
// Values are QVariant, converted from the column's declared type:
//   SMALLINT (Integer) and INTEGER (Long) -> int, FLOAT (Single) and DOUBLE -> double, BOOLEAN -> bool,
//   TEXT / VARCHAR(n) -> QString, DATETIME and DATE -> lv::DateTime, Null -> a null QVariant.
// A date value converts to QString as the database timestamp text ("2024/3/5 08:07:09"); Field::Text()
// gives the column's text form (a DATE column: "2010/8/5"). Columns without a declared type (aggregates
// of non-date columns) give int, qlonglong, double or QString as stored.
//
// Every failure throws LvError with a Jet-like number (LvError.h).
#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace lv {

namespace dao {
class RecordsetData;
}

// One field of the current row, by position or by name. Valid while its recordset lives; it always
// reads and writes the recordset's current row (or the row being added).
class Field {
public:
    // The field's name as the query gives it; aggregates are named "Expr1000", "Expr1001", ...
    QString Name() const;

    // The value of the current row (or of the row being added or edited). Errors: 3021 no current row,
    // 3167 row deleted, 3420 closed.
    QVariant Value() const;
    bool IsNull() const; // errors as Value()
    // The value's text form: numbers with "." as the point, Booleans "True"/"False", DATETIME columns the
    // database timestamp text, DATE columns the date part "2010/8/5", Null the empty text. Errors as Value().
    QString Text() const;
    // The value as a date-time: a date column, or a text that reads as a timestamp ("2024/3/5 08:07:09").
    // Errors as Value(), and 13 when the value is Null or no date.
    DateTime DateValue() const;

    // Assigns the value to the row being added or edited, converted to the column's type: numbers round
    // half to even into SMALLINT/INTEGER, texts that are whole numbers convert, a date column takes an
    // lv::DateTime, QDateTime, QDate or a timestamp text ("2024/3/5 08:07:09", "2010/8/5"; a DATE column
    // keeps the date part). A null QVariant stores Null. A value that does not fit fails this assignment
    // only: errors 6 out of the column's range, 3421 not convertible, 3163 text longer than VARCHAR(n),
    // 3020 no AddNew or Edit pending, 3027 read-only recordset, 3420 closed.
    void setValue(const QVariant& value);

private:
    friend class Recordset;
    Field(dao::RecordsetData* data, int index) : data_(data), index_(index) {}
    dao::RecordsetData* data_;
    int index_;
};

class Recordset {
public:
    Recordset(); // a closed recordset; every operation on it fails with 3420
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept; // closes the recordset it replaces
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const;

    // True past the last row, and on an empty recordset (which is at BOF and EOF at once). Errors: 3420.
    bool Eof() const;
    // True on an empty recordset (rows cannot be moved before the first here). Errors: 3420.
    bool Bof() const;
    // The rows read so far, as a DAO dynaset counts them: right after opening 0 (empty) or 1; complete
    // after MoveLast. Errors: 3420.
    int RecordCount() const;

    // Errors of the moves: 3021 no current row to move from (MoveNext at EOF; MoveFirst/MoveLast on an empty
    // recordset), 3260 locked, 3420 closed, 3000 engine failure while reading. A pending AddNew or Edit is
    // dropped by a move, as in DAO.
    void MoveFirst();
    void MoveNext();
    void MoveLast();

    // Fields.Count, and the fields by position (0 = first column) or by name without regard to letter case.
    // Errors: 3265 no such field, 3420 closed.
    int FieldCount() const;
    Field Fields(int index);
    Field Fields(const QString& name);

    // AddNew starts a new row (all fields Null until assigned); Edit starts changing the current row;
    // Update saves the row that AddNew or Edit started; CancelUpdate drops it. After an added row is saved
    // the current row is the one that was current before AddNew. Delete removes the current row, which stays
    // current (as deleted: reading it fails with 3167) until the next move.
    // Errors: 3027 read-only recordset, 3021 no current row (Edit, Delete), 3167 row deleted, 3020 Update
    // without AddNew/Edit, 3036 database full, 3260 locked, 3420 closed, 3000 other.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();

    // Moves to the first row (FindFirst) or the next row after the current one (FindNext) that meets the
    // condition, written as a WHERE clause of the dialect ("[event] = 'D5'", "[munber] = 12"); NoMatch tells
    // whether one was found (when none is, the current row does not change). Updatable recordsets only.
    // Errors: 3131, 3125, 3061 for the condition, 3027 read-only recordset, 3420, 3000.
    void FindFirst(const QString& criteria);
    void FindNext(const QString& criteria);
    bool NoMatch() const;

    // Releases the query; closing a closed recordset does nothing.
    void Close();

private:
    friend class Database;
    explicit Recordset(std::unique_ptr<dao::RecordsetData> data);
    dao::RecordsetData& open() const;
    std::unique_ptr<dao::RecordsetData> data_;
};

} // namespace lv
