// The map window of the card gallery.
#include "cards/gallery/ShowMap.h"

#include "boards/ArrayMap/Area.h"
#include "cards/gallery/CardGallery.h"
#include "shared/gallery/LanguageTable.h"
#include "platform/ProgramFolder.h"
#include "shared/Tools.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace lv {

namespace {

// Shows a saved layout in a live window that another process can question and close through
// standard input and output. After the setup everything happens in the event loop: a repeating
// timer feeds the values, a one-shot timer prints the positions, and a notifier on standard input
// takes the commands. Closing writes to the same path the layout was read from.
QString layoutFile()
{
    return ProgramFolder::path() + QStringLiteral("/panel.qcf");
}

void printCards(const Area& map)
{
    const QPoint origin = map.mapToGlobal(QPoint(0, 0));
    std::printf("map %d %d\n", origin.x(), origin.y());
    for (int i = 0; i < map.panelCount(); ++i) {
        const TilePanel& panel = map.panel(Integer(i));
        for (int c = 0; c < panel.cardCount(); ++c) {
            const Card* card = panel.card(c);
            // An empty slot is passed over but still counted, so the printed number is the card's
            // place in its panel.
            if (!card)
                continue;
            const QPoint at = card->mapToGlobal(QPoint(0, 0));
            std::printf("card %d %d %d %d %d %d\n", i, c, at.x(), at.y(), card->width(), card->height());
        }
    }
    // Output to a pipe is buffered in blocks; without the flush a waiting reader would not see the
    // lines yet.
    std::fflush(stdout);
}

} // namespace

int showMap()
{
    QFile file(layoutFile());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(layoutFile()));
        return 1;
    }
    // Latin-1 maps each byte to one character, so toLatin1 at closing can give the same bytes
    // back.
    const QString layout = QString::fromLatin1(file.readAll());
    file.close();

    Area map;
    map.setWindowTitle(QStringLiteral("cardgallery map"));
    map.resize(1000, 600);
    map.move(0, 0);
    map.Initobj(layout);
    LangTextArray texts;
    texts = languageTableTexts(QStringLiteral(LV_LANG_TABLE), 0);
    map.SetFont(latinFontName());
    map.InitLanguage(texts);
    map.show();

    // Holds each machine once, however many panels it has, and is filled only here, before the
    // loop starts.
    QList<Integer> machines;
    for (int i = 0; i < map.panelCount(); ++i)
        if (!machines.contains(map.panel(Integer(i)).MachineMun()))
            machines << map.panel(Integer(i)).MachineMun();
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        for (Integer machine : machines)
            map.InData(machine, galleryNumbers(), galleryValueTexts(), 100, QList<bool>(64, false));
    });
    refresh.start(1000);
    // The delay gives the window time to reach its place on the screen before positions are
    // printed.
    QTimer::singleShot(300, [&] { printCards(map); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a failed read counts as "close", so the window does not outlive the
        // process that drives it.
        const QByteArray line = n > 0 ? QByteArray(buffer, int(n)) : QByteArray("close");
        if (line.startsWith("cards")) {
            printCards(map);
            return;
        }
        QFile out(layoutFile());
        if (out.open(QIODevice::WriteOnly))
            out.write(map.GetSetupString().toLatin1());
        out.close();
        map.UnloadMe();
        QApplication::quit();
    });
    return QApplication::exec();
}

} // namespace lv
