// cardgallery: renders the cards and the array map with sample values to PNG files for a look.
//
//   cardgallery <folder> [language...]     languages: en de ja zh (all when none is given)
//   cardgallery --show                      the array map of $LUMIVOLTA_HOME/panel.qcf in a window
#include "cards/gallery/CardGallery.h"
#include "cards/gallery/ShowMap.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    const bool show = argc > 1 && QByteArray(argv[1]) == "--show";
    if (!show && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (show)
        return lv::showMap();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: cardgallery <folder> [language...] (languages: %s)\n",
                     qPrintable(lv::galleryLanguages().join(QLatin1Char(' '))));
        return 2;
    }
    const QString folder = args.takeFirst();
    const QStringList languages = args.isEmpty() ? lv::galleryLanguages() : args;
    int written = 0;
    for (const QString& language : languages) {
        const QStringList files = lv::renderCardGallery(folder, QStringLiteral(LV_LANG_TABLE), language);
        for (const QString& file : files)
            std::printf("%s\n", qPrintable(file));
        written += int(files.size());
    }
    return written > 0 ? 0 : 1;
}
