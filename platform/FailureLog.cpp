// One log line per distinct failure between successes.
#include "platform/FailureLog.h"

#include <QDebug>
#include <cstring>

namespace lv {

void FailureLog::report(const char* call, const QString& path, int error)
{
    report(QStringLiteral("%1(%2): %3").arg(QLatin1String(call), path, QString::fromLocal8Bit(strerror(error))));
}

void FailureLog::report(const QString& text)
{
    if (reported_.contains(text))
        return;
    reported_.insert(text);
    qWarning("%s", qPrintable(text));
}

} // namespace lv
