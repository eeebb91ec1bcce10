// The word lists of the schedule window, which the monitor window's calendar and toolbar read too. They
// are taken from the texts of the current language whenever a language is applied.
#pragma once

#include "shared/LanguageTexts.h"

#include <QString>
#include <array>

namespace lv {

struct ScheduleWordLists {
    QString OkWord;                          // text 429
    QString CancelWord;                      // 430
    QString YearSuffix;                      // 431: stands between the year and the month name of a title
    std::array<QString, 12> MonthNames;      // 432..443, January first
    std::array<QString, 7> WeekdayLabels;    // 444..450, Sunday first
    std::array<QString, 4> FrameLabels;      // 451..454: time, action, repetition, note
    std::array<QString, 7> WeekdayRepeatWords; // by the number of a "W" code: W0 (Sunday) 461, W1..W6 455..460
    std::array<QString, 5> RepeatList;       // 462..466: once, every day, weekly, monthly, the whole series
    QString MonthlyTemplate;                 // 467: every "0" in it stands for the day of the month
    QString Caption;                         // 468: the schedule window's caption and toolbar hint
    QString CancelMarkerWord;                // 469
    QString DeleteQuestion;                  // 470
    QString NewWord;                         // 471
    QString EditWord;                        // 472
    QString DeleteWord;                      // 473
    std::array<QString, 9> EventWords;       // 474..482: action words by list position ("T" first)
};

ScheduleWordLists scheduleWordsFrom(const LangTextArray& texts);

} // namespace lv
