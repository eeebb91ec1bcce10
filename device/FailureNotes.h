// FailureNotes: the log lines of one kind of logging call of a device. The one-second timer repeats a call
// that fails for a lasting reason (a missing table, a full database) on every save period; its failure is
// logged the first time only, and again only after a call of that kind has gone through.
#pragma once

#include <QSet>
#include <QString>
#include <functional>

namespace lv {

class FailureNotes {
public:
    explicit FailureNotes(const char* operation) : operation_(operation) {}

    // Runs one step of a call on `table`. A failure is logged ("AddToDataBase 00001: save row: error 3036:
    // ...") unless this step already failed with the same number since the last call without failures.
    // Returns whether the step completed, and puts the error number of a failure into `failedWith` when
    // given; never throws.
    bool attempt(const QString& table, const char* step, const std::function<void()>& work, int* failedWith = nullptr);
    // Logs a condition that is no exception (a purge that finds nothing to delete), once like a failure.
    void note(const QString& table, const char* what);
    // Ends one call: when none of its steps failed, the failures logged so far are forgotten.
    void endCall();

private:
    void log(const QString& table, const QString& key, const QString& text);

    const char* operation_;
    QSet<QString> logged_;
    bool failedInCall_ = false;
};

} // namespace lv
