// The one argument of TextSender: eight fields, each between "[" and "]", written one after another:
//   [gateway number][user name][password][phone number][message text][api id][show flag][language number]
// The main program hands it over on standard input (so the password never shows in the process list); a
// caller may also pass it as the program's one argument.
#pragma once

#include "platform/Values.h"

#include <QString>
#include <optional>

namespace lv {

struct SmsCommandLine {
    Integer severmun = 0; // gateway: 0 Every8d, 1 Clickatell, 2 VoipCheap
    QString name;         // gateway account name
    QString PASS;         // gateway password
    QString PhoneMun;     // receiver's number
    QString msg;          // the message text, not yet encoded
    QString ApiId;        // gateway 1 only
    bool show = false;    // "T": the window is shown; anything else: hidden run
    Integer language = 0; // column of the language table, 0..10
};

enum class SplitResult {
    Complete,
    MissingBracket, // one of the eight closing "]" is missing
    NumberTooLarge  // the gateway or the language number does not fit 16 bits
};

// Splits `OptionTxt` into `fields`. Fields 1 and 8 are read as numbers: leading blanks, tabs and line
// feeds skipped, the longest beginning that forms a decimal number taken (0 when there is none), rounded
// to the nearest integer, halves to the even neighbour. Field 7 sets the show flag only when it is "T"
// exactly. Anything behind the eighth "]" is ignored.
SplitResult AnsyStr(const QString& OptionTxt, SmsCommandLine& fields);

// The decimal number at the start of `text` after blanks, tabs and line feeds; nothing when the text does
// not begin with one.
std::optional<double> leadingDecimal(const QString& text);

} // namespace lv
