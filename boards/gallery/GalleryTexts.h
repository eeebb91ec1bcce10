// The language texts the board galleries show (read from the language table's source file) and the font
// each language takes.
#pragma once

#include "shared/gallery/LanguageTable.h"

#include <QString>

namespace lv {

// The font name the language table gives the language: the Japanese Gothic name for "ja", else
// "MS Sans Serif".
QString sampleFontName(const QString& language);

} // namespace lv
