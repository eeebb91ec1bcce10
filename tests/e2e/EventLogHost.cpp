// eventloghost: the event log window alone in a process, on the program folder of $LUMIVOLTA_HOME, for the
// end-to-end test that drives it with the mouse under Xvfb. It prints where the test should click (today's
// cell, the title band) and look (the alarm icon's place in today's cell) and, whenever the day grid is
// filled, its rows:
//   click today <x> <y> / click band <x> <y> / icon today <x> <y>    screen positions
//   grid <n> rows / row <time>|<number>|<name>|<event>
//   month loaded <n>                               after each month load (the first at the window's load)
#include "events/DayGridWindow.h"
#include "events/EventLogWindow.h"
#include "platform/Clock.h"
#include "platform/gui/PictureBox.h"
#include "shared/Language.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>

namespace {

void printPoint(const char* what, const QWidget& w, QPoint inside)
{
    const QPoint c = w.mapToGlobal(inside);
    std::printf("%s %d %d\n", what, c.x(), c.y());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    lv::LoadLanguageTable();
    lv::ApplyLanguage(0);
    lv::EventLogWindow log;
    log.move(0, 0);
    log.show();
    QTimer::singleShot(300, &log, [&] {
        const int today = lv::now().day();
        const int icon = log.IconSize();
        for (int i = 0; i < 42; ++i) {
            if (log.CellDay(i) != today)
                continue;
            const lv::PictureBox& cell = *log.cell(i);
            printPoint("click today", cell, cell.rect().center());
            // The middle of icon position 0, where the alarm icon goes: the top left of the 4 by 3 block.
            printPoint("icon today", cell, QPoint(cell.width() - 4 * icon + icon / 2, icon / 2));
        }
        printPoint("click band", *log.title(), log.title()->rect().center());
        std::fflush(stdout);
    });
    bool connected = false;
    int loads = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &log, [&] {
        if (log.loadCount() != loads) {
            loads = log.loadCount();
            std::printf("month loaded %d\n", loads);
            std::fflush(stdout);
        }
        if (connected || !log.dayGrid())
            return;
        connected = true;
        // Beside the calendar, so it covers none of the cells (there is no window manager to place it).
        log.dayGrid()->move(log.frameGeometry().right() + 20, 0);
        const auto print = [&] {
            QTableWidget* grid = log.dayGrid()->grid();
            std::printf("grid %d rows\n", grid->rowCount() - 1);
            for (int r = 1; r < grid->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->columnCount(); ++c)
                    cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
                std::printf("row %s\n", qPrintable(cells.join(QLatin1Char('|'))));
            }
            std::fflush(stdout);
        };
        QObject::connect(log.dayGrid(), &lv::DayGridWindow::filled, &log, print);
        print();
    });
    watch.start(50);
    return app.exec();
}
