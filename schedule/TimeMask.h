// The time box of the schedule's entry box: five characters "HH:MM" edited in overwrite mode, one digit at a
// time, so that typed input always keeps the shape of a clock time. The rules are kept apart from the widget
// so they can be checked key by key.
#pragma once

#include <QChar>
#include <QString>

namespace lv {

class TimeMask {
public:
    // The box's text and its caret: the position before the next key, 0 = before the first character.
    QString text = QStringLiteral("12:00");
    int caret = 0;

    // A typed character. Digits overwrite the character at the caret where the rule of that position allows
    // them: the hour's tens 0 or 1 always and 2 only while the units digit is 0..3; the hour's units anything
    // but 4..9 after a "2"; at the colon or the minute's tens the caret first moves past the colon and takes
    // 0..5; the minute's units anything; nothing at the end. Every other character is swallowed. Returns
    // whether the text changed.
    bool typeCharacter(QChar c);
    // Backspace never removes a character: it puts "0" in the character before the caret and moves the caret
    // onto it; the colon is only stepped over.
    void backspace();
    // A mouse press leaves the caret where it fell, except on the colon, where it moves past it.
    void press(int position);

    // True for "HH:MM" with hours 00..23 and minutes 00..59, the only texts the entry box stores.
    static bool isClockTime(const QString& text);
};

} // namespace lv
