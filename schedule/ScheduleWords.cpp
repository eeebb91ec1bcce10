// Display words of the schedule window; see ScheduleWords.h.
#include "schedule/ScheduleWords.h"

#include "schedule/ScheduleCalendar.h"

namespace lv {

QString TurnEventWord(const ScheduleWordLists& words, const QString& inevent)
{
    if (inevent.startsWith(QLatin1Char('T')))
        return words.EventWords[0];
    if (inevent.startsWith(QLatin1Char('D')))
        return words.CancelMarkerWord;
    return {};
}

QString TureReptWord(const ScheduleWordLists& words, const QString& Inrept)
{
    if (Inrept.startsWith(QLatin1Char('D')))
        return words.RepeatList[1];
    if (Inrept.startsWith(QLatin1Char('W'))) {
        const double n = codeNumber(Inrept);
        // The suite writes W0..W6 only; any other number has no word.
        if (n >= 0 && n <= 6 && n == int(n))
            return words.WeekdayRepeatWords[size_t(n)];
        return {};
    }
    if (Inrept.startsWith(QLatin1Char('M'))) {
        QString word = words.MonthlyTemplate;
        return word.replace(QLatin1Char('0'), Inrept.mid(1));
    }
    return {};
}

QString Turnnote(const QString& innote)
{
    // The seven prefix words have no text anywhere, so only the rest of the note remains.
    return innote.isEmpty() ? QString() : innote.mid(1);
}

QString monthTitle(const ScheduleWordLists& words, int year, int month)
{
    const QString name = month >= 1 && month <= 12 ? words.MonthNames[size_t(month - 1)] : QString();
    return QString::number(year) + words.YearSuffix + name;
}

} // namespace lv
