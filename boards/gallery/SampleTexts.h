// Sample language texts for looking at the boards: the value names, units and a few alarm texts the boards
// show, in English, German, Japanese and Chinese. The real texts come from the language table; these only
// fill the boards for the gallery and its test.
#pragma once

#include "shared/LanguageTexts.h"

#include <QStringList>

namespace lv {

// "en", "de", "ja", "zh".
QStringList sampleLanguages();
// The texts of one of those languages; other text numbers stay empty. An unknown code gives English.
LangTextArray sampleTexts(const QString& language);
// The font name the language table gives the language: the Japanese Gothic name for "ja", else
// "MS Sans Serif".
QString sampleFontName(const QString& language);

} // namespace lv
