// The font names the suite's texts and settings carry ("MS Sans Serif", "MS Reference Sans Serif" and the
// Japanese Gothic name) stay as they are everywhere above this layer; here they are mapped, once, to the
// fonts installed on Linux: DejaVu Sans for Latin scripts and Noto Sans CJK for Chinese, Japanese and
// Korean. Any other name is used as written.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace lv {

// The installed families for a classic font name, in fallback order. The Latin names fall back to a CJK
// family so that Chinese and Korean texts shown with "MS Sans Serif" still find their glyphs, as the
// original system's font linking did.
QStringList fontFamilies(const QString& classicName);

// Gives `font` the families of `classicName`; size, weight and style stay.
void setFontName(QFont& font, const QString& classicName);

// A font of the given classic name and size in points (fractions kept).
QFont classicFont(const QString& classicName, double pointSize, bool bold = false);

} // namespace lv
