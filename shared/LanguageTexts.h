// The shape of the language table as every program and control sees it: texts addressed by a fixed text
// number, one font name per language. The table itself is loaded and applied by the language module.
#pragma once

#include <QString>
#include <array>

namespace lv {

constexpr int kLanguageCount = 11;   // columns 0 English .. 10 Japanese
constexpr int kTextCount = 501;    // text numbers 0..500

using LangTextArray = std::array<QString, kTextCount>;

// Font name of languages 0..9.
inline QString latinFontName() { return QStringLiteral("MS Sans Serif"); }
// Font name of language 10: the Japanese Gothic font as written in Japanese (full-width M S, blank,
// full-width P, then Gothic in katakana).
inline QString japaneseFontName() { return QString::fromUtf16(u"\uFF2D\uFF33\u0020\uFF30\u30B4\u30B7\u30C3\u30AF"); }

} // namespace lv
