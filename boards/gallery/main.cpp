// boardgallery: renders the boards with sample values to PNG files for a look, and once more after a switch
// from English to each language.
//
//   boardgallery <folder> [language...]     languages: en tw zh ko fr es pt de it nl ja (all when none is given)
#include "boards/gallery/Gallery.h"
#include "boards/gallery/GalleryTexts.h"
#include "shared/gallery/GalleryRun.h"

int main(int argc, char** argv)
{
    lv::gallery::GalleryRun run(argc, argv, "boardgallery");
    if (!run.ok())
        return run.usage();
    const lv::LangTextArray english = lv::languageTableTexts(QStringLiteral(LV_LANG_TABLE), 0);
    for (const lv::gallery::GalleryLanguage& language : run.languages()) {
        const lv::LangTextArray texts = lv::languageTableTexts(QStringLiteral(LV_LANG_TABLE), int(language.column));
        run.written(lv::renderGallery(run.folder(), language.code, texts, lv::gallerySizes()));
        if (language.column != 0)
            run.written(lv::renderSwitchedGallery(run.folder(), language.code, english, texts, lv::gallerySizes().first()));
    }
    return run.finish();
}
