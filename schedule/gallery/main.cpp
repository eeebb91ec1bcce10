// schedulegallery: renders the schedule window with a month of entries to PNG files for a look.
//
//   schedulegallery <folder> [language...]     languages: en tw zh ko fr es pt de it nl ja (all when none is given)
//
// Each language gives four pictures: the window as it opens (today selected, the day list shown) at its
// design size and larger, the larger window with the entry box and the delete choice open, and the hover
// tip over an icon.
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/PictureBox.h"
#include "schedule/ScheduleStore.h"
#include "schedule/ScheduleWindow.h"
#include "shared/gallery/LanguageTable.h"
#include "shared/Language.h"
#include "shared/gallery/GalleryRun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A month of entries around Wednesday 15 May 2024: a weekly test on Mondays, a daily one from the 20th
// with its run of the 27th cancelled, a monthly one on the 15th, and a few one-time runs.
bool writeEntries(lv::ScheduleStore& store)
{
    try {
        store.openScheduleDb();
        struct Entry {
            const char* date;
            const char* time;
            const char* event;
            const char* rept;
        };
        const Entry entries[] = {
            {"2024/5/6", "06:30", "T", "W1"},  {"2024/5/20", "12:00", "T", "Day"}, {"2024/5/15", "07:45", "T", "M15"},
            {"2024/5/3", "09:00", "T", "Null"}, {"2024/5/15", "16:20", "T", "Null"}, {"2024/5/24", "10:10", "T", "Null"},
            {"2024/5/27", "12:00", "D2", "Null"}, {"2024/5/15", "18:05", "T", "Null"},
        };
        for (const Entry& e : entries)
            store.addschdeule(QString::fromLatin1(e.date), QString::fromLatin1(e.time), QString::fromLatin1(e.event),
                QString::fromLatin1(e.rept), QString());
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "schedulegallery: %s\n", e.what());
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    lv::gallery::GalleryRun run(argc, argv, "schedulegallery");
    if (!run.ok())
        return run.usage();
    const QString folder = run.folder();

    // A program folder of its own: the shipped Event.mdb and the action's picture.
    QTemporaryDir home;
    lv::ProgramFolder::setPath(home.path());
    QDir().mkpath(home.filePath(QStringLiteral("database")));
    QDir().mkpath(home.filePath(QStringLiteral("Image")));
    QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/Event.mdb"), home.filePath(QStringLiteral("database/Event.mdb")));
    QFile::setPermissions(home.filePath(QStringLiteral("database/Event.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/../Image/SchedulePic0.jpg"),
        home.filePath(QStringLiteral("Image/SchedulePic0.jpg")));

    const lv::ManualClock clock(lv::DateTime(2024, 5, 15, 10, 30, 0));
    lv::Clock::setInstance(&clock);
    lv::ScheduleStore store(QStringLiteral("Lumivolta"));
    if (!writeEntries(store))
        return 1;

    for (const lv::gallery::GalleryLanguage& l : run.languages()) {
        const QString code = l.code;
        const lv::LangTextArray texts = lv::languageTableTexts(QStringLiteral(LV_LANGUAGE_TABLE), l.column);
        lv::language().LangText = texts;
        lv::language().ScheduleWords = lv::scheduleWordsFrom(texts);
        lv::language().LanguageFont = l.column == 10 ? lv::japaneseFontName() : lv::latinFontName();

        lv::ScheduleWindow window(store);
        window.show();
        // As it opens, and larger: the calendar follows the window's size, the panels keep theirs.
        for (const QSize size : {window.size(), QSize(1000, 720)}) {
            window.resize(size);
            run.save(window, QStringLiteral("%1/schedule-%2-open-%3x%4.png").arg(folder, code).arg(size.width()).arg(size.height()));
        }

        // Larger, with the day's third entry chosen for a delete of its series and a new entry begun: the
        // panels apart, as a user drags them to see all three, the entry box under the day list (whose
        // buttons stay in reach) and the delete choice at its own height over the empty start of the month,
        // clear of the month's title.
        window.MSFlexGrid1->selectRow(2);
        window.Command3->click();
        window.Frame2->move(window.Frame1->x(), window.Frame1->geometry().bottom() + 9);
        window.Frame4->move(window.Picture1[0]->x(), window.Frame4->y());
        window.Frame4->show();
        window.Frame4->raise();
        run.save(window, QStringLiteral("%1/schedule-%2-editing.png").arg(folder, code));

        // The hover tip over the icon of the 13th (a Monday with the weekly test).
        window.Frame2->hide();
        window.Frame4->hide();
        window.Frame1->hide();
        lv::PictureBox& cell = *window.Picture1[size_t(window.editor().firstCell() + 12)];
        const int s = window.IconSize();
        const QPointF at(cell.width() - 1 - 3 * s + s / 2.0, s / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, cell.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&cell, &move);
        run.save(window, QStringLiteral("%1/schedule-%2-tip.png").arg(folder, code));
        window.close();
    }
    lv::Clock::setInstance(nullptr);
    return run.finish();
}
