// boardgallery: renders the boards with sample values to PNG files for a look.
//
//   boardgallery <folder> [language...]     languages: en de ja zh (all when none is given)
#include "boards/gallery/Gallery.h"
#include "boards/gallery/SampleTexts.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: boardgallery <folder> [language...] (languages: %s)\n",
                     qPrintable(lv::sampleLanguages().join(QLatin1Char(' '))));
        return 2;
    }
    const QString folder = args.takeFirst();
    const QStringList languages = args.isEmpty() ? lv::sampleLanguages() : args;
    int written = 0;
    for (const QString& language : languages) {
        const QStringList files = lv::renderGallery(folder, language, lv::gallerySizes());
        for (const QString& file : files)
            std::printf("%s\n", qPrintable(file));
        written += int(files.size());
    }
    return written > 0 ? 0 : 1;
}
