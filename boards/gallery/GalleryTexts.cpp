// The font each gallery language takes.
#include "boards/gallery/GalleryTexts.h"

namespace lv {

QString sampleFontName(const QString& language)
{
    return language == QLatin1String("ja") ? japaneseFontName() : latinFontName();
}

} // namespace lv
