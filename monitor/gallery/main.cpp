// monitorgallery: renders the monitor window with each kind of tab selected, and the language picker, the
// About box and the add-component dialog, to PNG files for a look.
//
//   monitorgallery <folder> [language...]     languages: en de ja zh (all when none is given)
#include "monitor/gallery/DialogGallery.h"
#include "monitor/gallery/MonitorGallery.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: monitorgallery <folder> [language...] (languages: en de ja zh)\n");
        return 2;
    }
    const QString folder = args.takeFirst();
    const QStringList languages = args.isEmpty() ? lv::monitorGalleryLanguages() : args;
    int written = 0;
    for (const QString& language : languages) {
        const QStringList files = lv::renderMonitorGallery(folder, QStringLiteral(LV_LANGUAGE_TABLE), language,
                                                           {QSize(1024, 768), QSize(1920, 1080)});
        for (const QString& file : files)
            std::printf("%s\n", qPrintable(file));
        written += int(files.size());
        const QStringList dialogs = lv::renderDialogGallery(folder, QStringLiteral(LV_LANGUAGE_TABLE), language);
        for (const QString& file : dialogs)
            std::printf("%s\n", qPrintable(file));
        written += int(dialogs.size());
    }
    return written > 0 ? 0 : 1;
}
