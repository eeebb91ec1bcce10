// The font names of the suite's design are those of the Windows fonts it was drawn with. They stay the
// names in the code and in LanguageFont, and stand for fonts that Debian ships: "MS Sans Serif" and
// "MS Reference Sans Serif" for DejaVu Sans, or for the Noto CJK face of the language when it is Chinese or
// Korean (so Han characters take the traditional or simplified forms their readers expect), and the
// Japanese Gothic name for Noto Sans CJK JP.
#pragma once

#include "platform/Values.h"

namespace lv {

// Installs the substitutes for language `languageIndex` (0..10). Call it before the first window loads
// and again after the language picker applied another language. Qt keeps the fonts it has already
// resolved, so a font of a size already in use may keep the previous face until the next start; its
// glyphs are never missing (other scripts fall back to the installed fonts that have them).
void installFontSubstitutes(Integer languageIndex);

} // namespace lv
