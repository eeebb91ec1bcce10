// The time box's masking rules; see TimeMask.h.
#include "schedule/TimeMask.h"

#include <QRegularExpression>

namespace lv {

namespace {

// Gives 0 for a missing or non-digit character, so the units check below passes then.
int digitAt(const QString& text, int i)
{
    return i < text.size() && text.at(i).isDigit() ? text.at(i).digitValue() : 0;
}

} // namespace

bool TimeMask::typeCharacter(QChar c)
{
    // The length check keeps every index below inside the text.
    if (!c.isDigit() || c.digitValue() < 0 || c.digitValue() > 9 || text.size() != 5)
        return false;
    const int d = c.digitValue();
    switch (caret) {
    case 0:
        // A 2 in the tens would make 24..29 of a units digit above 3; 0 and 1 fit every units digit.
        if (d > 2 || (d == 2 && digitAt(text, 1) > 3))
            return false;
        break;
    case 1:
        if (d > 3 && text.at(0) == QLatin1Char('2'))
            return false;
        break;
    case 2:
    case 3:
        // The caret moves before the digit is checked, so a 7 typed at the colon is refused yet
        // leaves the caret at 3.
        caret = 3;
        if (d > 5)
            return false;
        break;
    case 4:
        break;
    default:
        return false;
    }
    text[caret] = c;
    ++caret;
    return true;
}

void TimeMask::backspace()
{
    switch (caret) {
    case 1:
    case 2:
    case 4:
    case 5:
        // Zero fits every position, so the time stays valid: "23:59" with the caret at 1 becomes
        // "03:59".
        text[caret - 1] = QLatin1Char('0');
        --caret;
        break;
    case 3:
        caret = 2;
        break;
    default:
        break;
    }
}

void TimeMask::press(int position)
{
    // Position 2 is the colon, so the next digit goes to the minute's tens.
    caret = position == 2 ? 3 : position;
}

bool TimeMask::isClockTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return pattern.match(text).hasMatch();
}

} // namespace lv
