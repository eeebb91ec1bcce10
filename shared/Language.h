// The language table of the suite and the language that is current. LoadLanguageTable reads the texts of
// all eleven languages from "\database\LangData.mdb" once; ApplyLanguage makes one language current: its
// texts become LangText, its font LanguageFont, and the open windows take the new texts.
#pragma once

#include "shared/LanguageTexts.h"
#include "shared/ScheduleWordLists.h"
#include "platform/Values.h"

#include <QString>
#include <array>

namespace lv {

struct LanguageGlobals {
    // Texts of every language: LangTable[language][text number], empty where the table holds Null.
    std::array<LangTextArray, kLanguageCount> LangTable;
    // Texts of the current language by text number; 393 and 408 hold the currency unit.
    LangTextArray LangText;
    // Font name of the current language: latinFontName(), or japaneseFontName() for language 10.
    QString LanguageFont;
    // Column titles of the alarm grids of the mail and SMS settings windows: texts 164 and 165.
    std::array<QString, 2> EventGridTitles;
    ScheduleWordLists ScheduleWords;
};

// The language state of the running program.
LanguageGlobals& language();

// Reads table LangData of "\database\LangData.mdb" into LangTable: the rows in the order the query gives
// them are text numbers 0, 1, ...; column c + 1 is language c. Every program reads every text number, so a
// text that a program shows is always one it has read. A failure (no database, fewer rows than asked for)
// ends the reading where it happened and is logged: the texts read so far stay, the others stay empty.
// Returns whether every asked row was read.
bool LoadLanguageTable(int textCount = kTextCount);

// Makes language `index` (0..10) current: LangText from its column of LangTable, LanguageFont, the
// currency unit of the settings in texts 393 and 408, EventGridTitles and ScheduleWords; then the
// listening windows, the tray menu and the language picker follow (LanguageListeners). Nothing is reported:
// a failure (a column outside 0..10 fails before any text is copied, with error 9) is logged and ends the
// routine where it happened.
void ApplyLanguage(Integer index);

// EventGridTitles := LangText 164 and 165.
void SplitEventTexts();

} // namespace lv
