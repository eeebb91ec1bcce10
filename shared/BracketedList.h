// The bracketed argument list by which the suite hands a message to its sending programs (Epistra for
// e-mail, TextSender for SMS): fields written one after another, each between "[" and "]". The readers find
// a field's end at the next "]", so a field must not hold one.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lv {

// "[field 1][field 2]...[field n]". A "]" inside a field becomes ")", so it cannot end the field early and
// shift every later field.
QString joinBracketedList(const QStringList& fields);

// The first `count` fields of a list: field 1 runs from the second character to the first "]", each further
// field from two characters after the "]" that closed the one before to the next "]". Nothing when one of
// the `count` closing "]" is missing. What follows the last of them is not looked at.
std::optional<QStringList> splitBracketedList(const QString& list, int count);

} // namespace lv
