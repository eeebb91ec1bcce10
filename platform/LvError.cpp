// Error numbers, their texts, and the two helpers that decide what happens to a failure.
#include "platform/LvError.h"

#include <QDebug>

namespace lv {

// Total over int: a number outside the enum is no failure but gets the general text, so 6 gives
// "Overflow" and 7 gives "Application-defined error".
QString errorText(int number)
{
    switch (number) {
    case InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case Overflow: return QStringLiteral("Overflow");
    case SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case FileNotFound: return QStringLiteral("File not found");
    case FileAccess: return QStringLiteral("Path/File access error");
    case PathNotFound: return QStringLiteral("Path not found");
    case DatabaseError: return QStringLiteral("Database engine error");
    case TableExists: return QStringLiteral("Table already exists");
    case UpdateWithoutEdit: return QStringLiteral("Update or CancelUpdate without AddNew or Edit");
    case NoCurrentRecord: return QStringLiteral("No current record");
    case DatabaseNotFound: return QStringLiteral("Could not find file");
    case DatabaseReadOnly: return QStringLiteral("Cannot update; database or object is read-only");
    case DatabaseFull: return QStringLiteral("Database is full");
    case DiskFull: return QStringLiteral("Not enough space on disk");
    case ColumnNotFound: return QStringLiteral("Unknown column name");
    case TableNotFound: return QStringLiteral("Cannot find the input table");
    case InvalidName: return QStringLiteral("Not a valid name");
    case SqlNotUnderstood: return QStringLiteral("Statement not understood");
    case FieldTooSmall: return QStringLiteral("The field is too small to accept the amount of data");
    case RecordDeleted: return QStringLiteral("Record is deleted");
    case DatabaseLocked: return QStringLiteral("Currently locked");
    case ItemNotFound: return QStringLiteral("Item not found in this collection");
    case UnrecognizedDatabase: return QStringLiteral("Unrecognized database format");
    case ObjectClosed: return QStringLiteral("Object invalid or no longer set");
    case ConversionError: return QStringLiteral("Data type conversion error");
    default: return QStringLiteral("Application-defined error");
    }
}

// A free function because the base class needs the finished text before the members of LvError
// exist. 53 with the detail "a.txt" becomes "error 53: File not found (a.txt)"; without a detail
// the brackets are left out.
static std::string composeMessage(int number, const QString& detail)
{
    QString text = QStringLiteral("error %1: %2").arg(number).arg(errorText(number));
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text.toStdString();
}

// what() carries the composed line for logs, while number() and detail() keep the parts apart, so
// a caller can branch on the number without parsing text.
LvError::LvError(int number, const QString& detail)
    : std::runtime_error(composeMessage(number, detail)), number_(number), detail_(detail)
{
}

// Only the exception is dropped: whatever the step did before it threw stays done. The result is
// the caller's only sign of failure, as nothing is logged here.
bool passOver(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

void guardBoundary(const char* where, const std::function<void()>& handler)
{
    try {
        // A throw abandons the rest of the handler, and the caller of guardBoundary carries on as
        // after a normal return.
        handler();
    } catch (const std::exception& e) {
        // LvError arrives here through std::runtime_error, so its number and detail reach the log.
        // The text goes in as an argument, not as the format, so a percent sign in it is harmless.
        qWarning("%s: %s", where, e.what());
    } catch (...) {
        qWarning("%s: unknown failure", where);
    }
}

} // namespace lv
