// Logs a failed system call once, where it happened, as "open(/opt/lumivolta/dev/COM1): Permission denied".
// Links retry on every poll tick, so the same failure would otherwise fill the log twice a second: each text
// is logged the first time it occurs and again only after the operation has succeeded in between.
#pragma once

#include <QSet>
#include <QString>

namespace lv {

class FailureLog {
public:
    // Logs "<call>(<path>): <errno text>" unless that text was logged since the last clear().
    void report(const char* call, const QString& path, int error);
    // Logs a failure that carries its own text (a socket's error string, for example).
    void report(const QString& text);
    // The operation succeeded: the next failure is logged again.
    void clear() { reported_.clear(); }

private:
    QSet<QString> reported_;
};

} // namespace lv
