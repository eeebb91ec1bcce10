// Font substitutes for the design's Windows font names.
#include "shared/FontSubstitutes.h"

#include "shared/LanguageTexts.h"

#include <QFont>
#include <QStringList>

namespace lv {

// Gives each design font a fresh substitute list for the language, in which DejaVu Sans stays last
// as the fallback behind a Noto CJK face.
void installFontSubstitutes(Integer languageIndex)
{
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    QStringList sans{dejaVu};
    if (languageIndex == 1)
        sans.prepend(QStringLiteral("Noto Sans CJK TC"));
    else if (languageIndex == 2)
        sans.prepend(QStringLiteral("Noto Sans CJK SC"));
    else if (languageIndex == 3)
        sans.prepend(QStringLiteral("Noto Sans CJK KR"));
    for (const QString& name : {latinFontName(), QStringLiteral("MS Reference Sans Serif")}) {
        // insertSubstitutions appends to a list that exists, so without the removal the previous
        // language's face would stay ahead of the new one.
        QFont::removeSubstitutions(name);
        QFont::insertSubstitutions(name, sans);
    }
    QFont::removeSubstitutions(japaneseFontName());
    QFont::insertSubstitutions(japaneseFontName(), {QStringLiteral("Noto Sans CJK JP"), dejaVu});
}

} // namespace lv
