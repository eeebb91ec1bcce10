// monitorgallery: renders the windows of the monitor (the monitor window with each kind of tab selected,
// the language picker, the About box, the add-component dialog, and the others listed in
// monitorGalleryWindows) to PNG files for a look.
//
//   monitorgallery <folder> [language...]     languages: en tw zh ko fr es pt de it nl ja (all when none is given)
#include "monitor/gallery/MonitorGallery.h"
#include "shared/gallery/GalleryRun.h"

int main(int argc, char** argv)
{
    lv::gallery::GalleryRun run(argc, argv, "monitorgallery");
    if (!run.ok())
        return run.usage();
    for (const lv::gallery::GalleryLanguage& language : run.languages())
        for (const lv::MonitorGalleryWindow& window : lv::monitorGalleryWindows())
            run.written(window.render(run.folder(), QStringLiteral(LV_LANGUAGE_TABLE), language.code,
                                      lv::gallery::gallerySizes()));
    return run.finish();
}
