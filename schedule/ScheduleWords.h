// The words the schedule window shows for an entry's codes, and its month title, from the word lists of the
// current language.
#pragma once

#include "shared/ScheduleWordLists.h"

#include <QString>

namespace lv {

// The action word for an event code: "T" the word of the timed command, "D" (a cancel marker) the marker
// word, anything else nothing.
QString TurnEventWord(const ScheduleWordLists& words, const QString& inevent);
// The repetition word: "Day" every day, "W0".."W6" the weekday's word, "M" and a day the monthly template
// with each "0" replaced by the day; one-time ("Null") and any other code show nothing.
QString TureReptWord(const ScheduleWordLists& words, const QString& Inrept);
// The note as shown: its first character chooses a prefix word (none are defined, so it shows as nothing)
// followed by the rest of the note.
QString Turnnote(const QString& innote);

// The calendar's title: the year in digits, the year suffix and the month's name, with nothing between.
QString monthTitle(const ScheduleWordLists& words, int year, int month);

} // namespace lv
