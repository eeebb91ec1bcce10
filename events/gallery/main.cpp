// eventsgallery: renders the event log window, its day grid and the notification settings windows with
// sample events in a language, to PNG files for a look, and once more after a switch from English to each
// language. The texts are the shipped language table's.
//
//   eventsgallery <folder> [language...]     languages: en tw zh ko fr es pt de it nl ja (all when none is given)
#include "events/DayGridWindow.h"
#include "events/EventLogWindow.h"
#include "events/EventWindows.h"
#include "events/MailSettingsWindow.h"
#include "events/gallery/GalleryWindows.h"
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "platform/ProgramFolder.h"
#include "platform/dao/Database.h"
#include "platform/gui/PictureBox.h"
#include "platform/gui/WindowRegistry.h"
#include "shared/Language.h"
#include "shared/gallery/GalleryRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void addEvent(lv::Database& db, const QString& time, int machine, const QString& name, int flag, bool raised)
{
    lv::Recordset rs = db.OpenRecordset(QStringLiteral("select * from Event"));
    rs.AddNew();
    rs.Fields(0).setValue(time);
    rs.Fields(1).setValue(machine);
    rs.Fields(2).setValue(name);
    rs.Fields(3).setValue(flag);
    rs.Fields(4).setValue(raised);
    rs.Update();
}

// A program folder with the shipped databases and pictures and a month of sample events.
bool stage(const QString& folder)
{
    const QString built = QStringLiteral(LV_PROGRAM_DIR);
    QDir().mkpath(folder + QStringLiteral("/database"));
    QDir().mkpath(folder + QStringLiteral("/Image"));
    for (const char* name : {"database/Data1.mdb", "database/LangData.mdb", "Image/Ev0.jpg", "Image/Ev1.jpg"})
        if (!QFile::copy(built + QLatin1Char('/') + QLatin1String(name), folder + QLatin1Char('/') + QLatin1String(name)))
            return false;
    lv::ProgramFolder::setPath(folder);
    lv::Database db = lv::Database::OpenDatabase(folder + QStringLiteral("/database/Data1.mdb"));
    addEvent(db, QStringLiteral("2024/3/1 07:12:40"), 1, QStringLiteral("Roof east"), 2, true);
    addEvent(db, QStringLiteral("2024/3/1 07:40:02"), 1, QStringLiteral("Roof east"), 2, false);
    addEvent(db, QStringLiteral("2024/3/6 12:01:09"), 2, QStringLiteral("Roof west"), 35, true);
    addEvent(db, QStringLiteral("2024/3/6 12:30:00"), 2, QStringLiteral("Roof west"), 35, false);
    addEvent(db, QStringLiteral("2024/3/6 13:15:21"), 3, QStringLiteral("Garage"), 5, true);
    addEvent(db, QStringLiteral("2024/3/12 09:44:51"), 3, QStringLiteral("Garage"), 40, true);
    addEvent(db, QStringLiteral("2024/3/29 16:02:33"), 4, QStringLiteral("Hybrid with battery"), 18, true);
    addEvent(db, QStringLiteral("2024/3/31 23:59:59"), 4, QStringLiteral("Hybrid with battery"), 18, false);
    db.Close();
    return lv::LoadLanguageTable();
}

// The event log with a day's grid and the mail settings, opened in English and switched to the language
// while open, through the program's own window registry and language listeners.
void saveSwitched(lv::gallery::GalleryRun& run, const lv::gallery::GalleryLanguage& language)
{
    lv::ApplyLanguage(0);
    lv::defineEventWindows();
    auto* log = qobject_cast<lv::EventLogWindow*>(lv::WindowRegistry::load(QStringLiteral("Form6")));
    QWidget* mail = lv::WindowRegistry::load(lv::MailSettingsWindow::registryName());
    if (!log || !mail)
        return;
    log->resize(741, 560);
    log->show();
    log->clickCell(10);
    mail->setWindowState(Qt::WindowNoState);
    mail->resize(845, 600);
    mail->show();
    lv::ApplyLanguage(language.column);
    log->clickCell(10); // the day grid is filled again in the new language
    const QString suffix = QStringLiteral("%1-switched.png").arg(language.code);
    run.save(*log, QStringLiteral("%1/eventlog-%2").arg(run.folder(), suffix));
    if (log->dayGrid())
        run.save(*log->dayGrid(), QStringLiteral("%1/daygrid-%2").arg(run.folder(), suffix));
    run.save(*mail, QStringLiteral("%1/mailsettings-%2").arg(run.folder(), suffix));
    lv::WindowRegistry::reset();
}

} // namespace

int main(int argc, char** argv)
{
    lv::gallery::GalleryRun run(argc, argv, "eventsgallery");
    if (!run.ok())
        return run.usage();
    QTemporaryDir folder;
    if (!stage(folder.path())) {
        std::fprintf(stderr, "eventsgallery: the staged program folder %s is incomplete\n", LV_PROGRAM_DIR);
        return 1;
    }
    const QString out = run.folder();
    const lv::ManualClock clock(lv::DateTime(2024, 3, 12, 10, 30, 0));
    lv::Clock::setInstance(&clock);
    for (const lv::gallery::GalleryLanguage& language : run.languages()) {
        const QString code = language.code;
        lv::ApplyLanguage(language.column);
        // As it opens, and on a large screen.
        for (const QSize size : {QSize(741, 560), QSize(1400, 900)}) {
            lv::EventLogWindow log;
            log.resize(size);
            log.show(); // offscreen: delivers the resize, so the tip is placed on the laid-out cells
            log.clickCell(10); // 6 March: both icons
            const int s = log.IconSize();
            log.pointAt(10, log.cell(10)->width() - 3 * s + s / 2, s / 2);
            run.save(log, QStringLiteral("%1/eventlog-%2-%3x%4.png").arg(out, code).arg(size.width()).arg(size.height()));
            if (size == QSize(741, 560) && log.dayGrid())
                run.save(*log.dayGrid(), QStringLiteral("%1/daygrid-%2.png").arg(out, code));
        }
        run.written(lv::renderNotificationWindows(out, code));
        if (language.column != 0)
            saveSwitched(run, language);
    }
    lv::Clock::setInstance(nullptr);
    return run.finish();
}
