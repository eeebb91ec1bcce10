// cardgallery: renders the cards and the array map with sample values to PNG files for a look, and once
// more after a switch from English to each language.
//
//   cardgallery <folder> [language...]     languages: en tw zh ko fr es pt de it nl ja (all when none is given)
//   cardgallery --show                      the array map of $LUMIVOLTA_HOME/panel.qcf in a window
#include "cards/gallery/CardGallery.h"
#include "cards/gallery/ShowMap.h"
#include "shared/gallery/GalleryRun.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--show") {
        QApplication app(argc, argv);
        return lv::showMap();
    }
    lv::gallery::GalleryRun run(argc, argv, "cardgallery", QStringLiteral("<folder> [language...] | cardgallery --show"));
    if (!run.ok())
        return run.usage();
    for (const lv::gallery::GalleryLanguage& language : run.languages()) {
        run.written(lv::renderCardGallery(run.folder(), QStringLiteral(LV_LANG_TABLE), language.code, int(language.column)));
        if (language.column != 0)
            run.written(lv::renderSwitchedCardGallery(run.folder(), QStringLiteral(LV_LANG_TABLE), language.code, int(language.column)));
    }
    return run.finish();
}
