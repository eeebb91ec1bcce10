// Calendar rules of the schedule: whether a row has started on a given day, and how the number inside a
// code ("W3", "M15", "D42") is read. Month lengths and first weekdays are in platform/DateTime.h.
#pragma once

#include <QString>

namespace lv {

// True when year/month/day is on or after the date that `dateText` names ("2010/8/5", or the date column's
// text form). The day is not checked against the month's length: day 31 of a 30-day month compares like any
// other day. Error 13 when the text names no date.
bool IsDateStarted(int year, int month, int day, const QString& dateText);

// The day of month of the date that `dateText` names; error 13 when it names no date.
int dayOfDateText(const QString& dateText);

// The number that follows the first character of a code, read as the leading number of the rest ("" and
// non-numbers give 0). `codeNumber` takes it as written, `codeWholeNumber` rounded to a whole number with
// halves to the even neighbour.
double codeNumber(const QString& code);
double codeWholeNumber(const QString& code);

} // namespace lv
