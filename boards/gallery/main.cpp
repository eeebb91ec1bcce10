// boardgallery: renders the boards with sample values to PNG files for a look.
//
//   boardgallery <folder> [language...]     languages: en de ja zh (all when none is given)
#include "boards/gallery/Gallery.h"
#include "boards/gallery/GalleryTexts.h"
#include "shared/gallery/GalleryRun.h"

int main(int argc, char** argv)
{
    lv::gallery::GalleryRun run(argc, argv, "boardgallery");
    if (!run.ok())
        return run.usage();
    for (const lv::gallery::GalleryLanguage& language : run.languages())
        run.written(lv::renderGallery(run.folder(), language.code,
                                      lv::languageTableTexts(QStringLiteral(LV_LANG_TABLE), int(language.column)),
                                      lv::gallerySizes()));
    return run.finish();
}
