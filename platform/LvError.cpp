// Error numbers, their texts, and the two helpers that decide what happens to a failure.
#include "LvError.h"

#include <QDebug>

namespace lv {

QString errorText(int number)
{
    switch (number) {
    case InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case Overflow: return QStringLiteral("Overflow");
    case SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case FileNotFound: return QStringLiteral("File not found");
    case PathNotFound: return QStringLiteral("Path not found");
    case DatabaseFull: return QStringLiteral("Database is full");
    case DatabaseError: return QStringLiteral("Database engine error");
    case SqlNotUnderstood: return QStringLiteral("Statement not understood");
    default: return QStringLiteral("Application-defined error");
    }
}

static std::string composeMessage(int number, const QString& detail)
{
    QString text = QStringLiteral("error %1: %2").arg(number).arg(errorText(number));
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text.toStdString();
}

LvError::LvError(int number, const QString& detail)
    : std::runtime_error(composeMessage(number, detail)), number_(number), detail_(detail)
{
}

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
        handler();
    } catch (const std::exception& e) {
        qWarning("%s: %s", where, e.what());
    } catch (...) {
        qWarning("%s: unknown failure", where);
    }
}

} // namespace lv
