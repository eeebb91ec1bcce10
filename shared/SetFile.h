// Set.qcf, the main program's own settings file: 18 lines of mail, SMS, alarm-flag, language, web,
// currency, first-run and show-on-start settings, read once at start-up into the settings globals and
// written back whole from them whenever a setting changes. One table describes the 18 lines for both.
#pragma once

#include "shared/SettingsGlobals.h"

#include <QLocale>
#include <QStringList>

namespace lv {

constexpr int kSetFileLineCount = 18;

// Reads "\Set.qcf" of the program folder into settings(), line by line in order. The reading stops at
// the first missing line, and at a number that does not fit 16 bits (error 6, logged), keeping what it
// took before. A file that is missing, cannot be read or is no settings file (see ReadSetFileLines) reads
// as the one line "N" and is left as it is; all but a missing or empty one are logged, and so is a text of
// fewer than 18 lines (its lines are read). On a first run (line 16 "T")
// the language is then that of the locale (languageForLocale of QLocale(), the system's unless the program
// set another). A protected password (line 9) is opened with the user's key; a clear one is taken as it
// stands and protected in the file at once: the file is written again with that line sealed and every
// other line as it was, readable by the owner only (without a key, or when some bytes of the file are no
// text and would be lost, the line stays, and the file is made owner-only).
void ReadSetFile();

// Writes the 18 lines from settings() to "\Set.qcf", each followed by CR LF, atomically and readable by
// the owner only. The password is written protected; the first-run and show-on-start lines always "F".
// A file there that was not read whole (one ReadSetFile logs) is first copied to "Set.qcf.bad" beside it
// (the first free of "Set.qcf.bad", "Set.qcf.bad2", ...), with a log line; when that copy fails nothing is
// written. Returns whether the file was written; the globals keep their values either way.
bool SaveSetFile();

// Set.qcf as plain lines, for the settings editor, which sets three lines and keeps every other line as
// it stands (nothing is interpreted: a protected password stays as written).
constexpr int kWebEnabledLine = 14;  // "T" starts the web server
constexpr int kMoneyUnitLine = 15;   // the currency unit
constexpr int kShowOnStartLine = 17; // "T": the monitor window opens at the next start

// The lines of "\Set.qcf" split at CR LF (or LF alone); the one line "N" when the file cannot be read or is
// no settings file (a control byte other than TAB, CR and LF, or 100 lines or more), and then `problem`
// says why. A file of an old installation is read in the code page of its own language line (13).
QStringList ReadSetFileLines(QString* problem = nullptr);
// Writes lines 0..17 to "\Set.qcf", each followed by CR LF (a missing line is written empty, lines after
// 17 are left out), atomically and readable by the owner only, keeping a file not read whole as SaveSetFile
// does. Returns whether the file was written.
bool SaveSetFileLines(const QStringList& lines);

// The language column that a first run takes from the locale: Chinese of Taiwan 1, Chinese of China 2,
// Korean of Korea 3, Japanese of Japan 10, any other 0.
Integer languageForLocale(const QLocale& locale);

} // namespace lv
