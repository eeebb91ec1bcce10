// FailureNotes: one log line per lasting failure of a logging call.
#include "FailureNotes.h"

#include "LvError.h"

#include <QDebug>

namespace lv {

bool FailureNotes::attempt(const QString& table, const char* step, const std::function<void()>& work, int* failedWith)
{
    try {
        work();
        return true;
    } catch (const LvError& e) {
        if (failedWith)
            *failedWith = e.number();
        log(table, QStringLiteral("%1/%2").arg(QLatin1String(step)).arg(e.number()),
            QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromStdString(e.what())));
    } catch (const std::exception& e) {
        if (failedWith)
            *failedWith = 0;
        log(table, QLatin1String(step), QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromStdString(e.what())));
    }
    return false;
}

void FailureNotes::note(const QString& table, const char* what)
{
    log(table, QLatin1String(what), QLatin1String(what));
}

void FailureNotes::endCall()
{
    if (!failedInCall_)
        logged_.clear();
    failedInCall_ = false;
}

void FailureNotes::log(const QString& table, const QString& key, const QString& text)
{
    failedInCall_ = true;
    if (logged_.contains(key))
        return;
    logged_.insert(key);
    qWarning().noquote() << QStringLiteral("%1 %2: %3").arg(QLatin1String(operation_), table, text);
}

} // namespace lv
