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
    PathNotFound = 76,
    DatabaseFull = 3036,
    DatabaseError = 3000,   // any other database engine failure
    SqlNotUnderstood = 3131 // a statement outside the dialect the DAO layer accepts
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
