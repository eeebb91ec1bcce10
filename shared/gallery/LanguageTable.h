// The texts of one language read straight from the language table's source file (data/lang/LangData.tsv),
// so that galleries and window tests, which run without a staged LangData.mdb, show what the windows show.
#pragma once

#include "shared/LanguageTexts.h"

#include <QString>

namespace lv {

// The texts of one language column (Lang0..Lang10) of the table's source file: a header line, then per line
// the text number and the eleven languages, tab separated. All texts empty when the file cannot be read or
// the column is outside 0..10.
LangTextArray languageTableTexts(const QString& tableFile, int column);

} // namespace lv
