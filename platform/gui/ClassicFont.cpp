// Mapping of the classic font names to installed families.
#include "platform/gui/ClassicFont.h"

namespace lv {

namespace {

bool isLatinClassicName(const QString& name)
{
    return name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("MS Reference Sans Serif"), Qt::CaseInsensitive) == 0;
}

// The Japanese Gothic name as the language table gives it for Japanese: full-width M S, a blank,
// full-width P, then Gothic in katakana.
bool isJapaneseClassicName(const QString& name)
{
    return name == QString::fromUtf16(u"\uFF2D\uFF33\u0020\uFF30\u30B4\u30B7\u30C3\u30AF");
}

} // namespace

QStringList fontFamilies(const QString& classicName)
{
    static const QStringList latin{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")};
    static const QStringList japanese{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("DejaVu Sans")};

    if (isLatinClassicName(classicName))
        return latin;
    if (isJapaneseClassicName(classicName))
        return japanese;
    return {classicName};
}

void setFontName(QFont& font, const QString& classicName)
{
    font.setFamilies(fontFamilies(classicName));
}

QFont classicFont(const QString& classicName, double pointSize, bool bold)
{
    QFont font;
    setFontName(font, classicName);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace lv
