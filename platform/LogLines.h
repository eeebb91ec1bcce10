// Every log line of the suite's programs passes here: Qt's messages (qInfo, qWarning, ...) go on to Qt's
// own handler (the terminal or the journal) with their non-printable characters escaped, so text taken
// from a file or a peer (a damaged panel.qcf, a device's reply) can neither split a line in two nor send
// control sequences to a terminal.
#pragma once

#include <QString>

namespace lv {

class LogLines {
public:
    // Puts the escaping in front of the message handler in force; each program calls it first thing.
    static void install();

    // The text with every character that is not printable written out: "\n", "\r" and "\t", "\xNN" for
    // the other characters below U+0100 and "\u{NNNN}" above (format characters such as a right-to-left
    // override included). Printable text, non-Latin scripts among it, stays as it is.
    static QString escaped(const QString& text);
};

} // namespace lv
