// FailureNotes: the steps of a logging call and the log lines of their failures.
#include "device/FailureNotes.h"

#include "platform/LvError.h"

namespace lv {

bool FailureNotes::attempt(const QString& table, const char* step, const std::function<void()>& work, int* failedWith)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const LvError*>(&e);
        if (failedWith)
            *failedWith = error ? error->number() : 0;
        // A full volume stops every device's every call alike: it is said once, for all of them.
        if (error && error->number() == DiskFull) {
            failedInCall_ = true;
            volumeLog().report(QStringLiteral("Logging: ") + QString::fromStdString(e.what()));
        } else {
            report(table, QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromStdString(e.what())));
        }
    }
    return false;
}

FailureLog& FailureNotes::volumeLog()
{
    static FailureLog log;
    return log;
}

void FailureNotes::note(const QString& table, const char* what)
{
    report(table, QLatin1String(what));
}

void FailureNotes::endCall()
{
    if (!failedInCall_) {
        log_.clear();
        volumeLog().clear();
    }
    failedInCall_ = false;
}

void FailureNotes::report(const QString& table, const QString& text)
{
    failedInCall_ = true;
    log_.report(QStringLiteral("%1 %2: %3").arg(QLatin1String(operation_), table, text));
}

} // namespace lv
