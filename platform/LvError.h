// The suite's one error space: every failure that "fails and reports to the caller" throws an LvError
// carrying the classic error number, so callers and logs speak of 6, 9, 13 or 3036 as the design does.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace lv {

enum ErrorNumber : int {
    InvalidCall = 5,        // invalid procedure call or argument
    Overflow = 6,           // a value does not fit its type
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    FileNotFound = 53,
    FileAccess = 75,        // the path is a folder or cannot be read
    PathNotFound = 76,
    DatabaseError = 3000,        // any other database engine failure
    TableExists = 3010,          // SELECT ... INTO a table that is already there
    UpdateWithoutEdit = 3020,    // Update or a field assignment without AddNew or Edit
    NoCurrentRecord = 3021,      // at EOF/BOF, or the recordset is empty
    DatabaseNotFound = 3024,     // the database file does not exist
    DiskFull = 3026,             // the volume holding the file has no room left to open it
    DatabaseReadOnly = 3027,     // the recordset or the file cannot be written
    DatabaseFull = 3036,         // SQLITE_FULL or the size cap reached
    ColumnNotFound = 3061,       // a name in the statement is no column of its table
    TableNotFound = 3078,        // the statement names a table that does not exist
    InvalidName = 3125,          // an identifier with characters other than letters, digits, underscore
    SqlNotUnderstood = 3131,     // a statement outside the dialect the DAO layer accepts
    FieldTooSmall = 3163,        // a text longer than its column's declared width
    RecordDeleted = 3167,        // the current row was deleted
    DatabaseLocked = 3260,       // another connection holds the lock longer than the busy timeout
    ItemNotFound = 3265,         // no field (table) of that name or position
    UnrecognizedDatabase = 3343, // the file is not a database
    ObjectClosed = 3420,         // the database or recordset was closed
    ConversionError = 3421       // a value that its column's type cannot take
};

// The standard text of an error number; "Application-defined error" for numbers without one.
QString errorText(int number);

class LvError : public std::runtime_error {
public:
    explicit LvError(int number, const QString& detail = {});
    int number() const { return number_; }
    QString detail() const { return detail_; }

private:
    int number_;
    QString detail_;
};

// Runs one step of an operation whose failing steps are passed over: any exception is swallowed.
// Returns true when the step completed.
bool passOver(const std::function<void()>& step);

// Boundary for every entry point that Qt calls (timer tick, widget event, socket slot, signal from another
// component): nothing may reach the event loop. Failures are logged with the boundary's name.
void guardBoundary(const char* where, const std::function<void()>& handler);

} // namespace lv
