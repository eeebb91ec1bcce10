// FailureNotes: runs the steps of one kind of logging call of a device and logs their failures through a
// FailureLog. The one-second timer repeats a call that fails for a lasting reason (a missing table, a full
// database) on every save period; its failure is logged the first time only, and again only after a call
// of that kind has gone through.
#pragma once

#include "platform/FailureLog.h"

#include <QString>
#include <functional>

namespace lv {

class FailureNotes {
public:
    explicit FailureNotes(const char* operation) : operation_(operation) {}

    // Runs one step of a call on `table` and logs its failure ("AddToDataBase 00001: write row: error 3036:
    // Database is full (...)"). Returns whether the step completed, and puts the error number of a failure
    // into `failedWith` when given (0 for a failure that is no LvError); never throws.
    bool attempt(const QString& table, const char* step, const std::function<void()>& work, int* failedWith = nullptr);
    // Logs a condition that is no exception (a purge that finds nothing to delete), like a failure.
    void note(const QString& table, const char* what);
    // Ends one call: when none of its steps failed, the failures logged so far may be logged again.
    void endCall();

private:
    void report(const QString& table, const QString& text);
    // The one log of a full volume, for every device and kind of call.
    static FailureLog& volumeLog();

    const char* operation_;
    FailureLog log_;
    bool failedInCall_ = false;
};

} // namespace lv
