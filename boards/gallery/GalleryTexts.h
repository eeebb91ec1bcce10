// The language texts the galleries show, read from the language table's source file
// (data/lang/LangData.tsv), so that a gallery shows what the windows show; and the font each language
// takes.
#pragma once

#include "shared/LanguageTexts.h"

#include <QString>

namespace lv {

// The texts of one language column (Lang0..Lang10) of the table's source file: a header line, then per line
// the text number and the eleven languages, tab separated. All texts empty when the file cannot be read or
// the column is outside 0..10.
LangTextArray languageTableTexts(const QString& tableFile, int column);
// The font name the language table gives the language: the Japanese Gothic name for "ja", else
// "MS Sans Serif".
QString sampleFontName(const QString& language);

} // namespace lv
