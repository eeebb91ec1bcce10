// Filling the schedule's word lists from text numbers 429..482.
#include "shared/ScheduleWordLists.h"

namespace lv {

namespace {

// Fills the schedule's words from fixed text numbers. copyRun takes its length from the target
// array, so twelve month names starting at 432 end at 443; resizing an array in the struct also
// moves the end of its run.
template <std::size_t N>
void copyRun(std::array<QString, N>& words, const LangTextArray& texts, int first)
{
    for (std::size_t i = 0; i < N; ++i)
        words[i] = texts[first + i];
}

} // namespace

ScheduleWordLists scheduleWordsFrom(const LangTextArray& texts)
{
    ScheduleWordLists w;
    w.OkWord = texts[429];
    w.CancelWord = texts[430];
    w.YearSuffix = texts[431];
    copyRun(w.MonthNames, texts, 432);
    copyRun(w.WeekdayLabels, texts, 444);
    copyRun(w.FrameLabels, texts, 451);
    w.WeekdayRepeatWords[0] = texts[461]; // Sunday's word follows Saturday's in the table
    // Day 1 takes text 455 and day 6 takes 460, so a plain copyRun would not fit.
    for (int day = 1; day <= 6; ++day)
        w.WeekdayRepeatWords[day] = texts[454 + day];
    copyRun(w.RepeatList, texts, 462);
    w.MonthlyTemplate = texts[467];
    w.Caption = texts[468];
    w.CancelMarkerWord = texts[469];
    w.DeleteQuestion = texts[470];
    w.NewWord = texts[471];
    w.EditWord = texts[472];
    w.DeleteWord = texts[473];
    copyRun(w.EventWords, texts, 474);
    return w;
}

} // namespace lv
