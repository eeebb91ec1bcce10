// eventsgallery: renders the event log window, its day grid and the notification settings windows with
// sample events in a language, to PNG files for a look. The texts are the shipped language table's.
//
//   eventsgallery <folder> [language...]     languages: en de ja zh (all when none is given)
#include "events/DayGridWindow.h"
#include "events/EventLogWindow.h"
#include "events/gallery/GalleryWindows.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/dao/Database.h"
#include "platform/gui/PictureBox.h"
#include "shared/Language.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

// Column of the language table for each sample language.
const std::map<QString, int>& languageColumns()
{
    static const std::map<QString, int> columns = {
        {QStringLiteral("en"), 0}, {QStringLiteral("de"), 7}, {QStringLiteral("ja"), 10}, {QStringLiteral("zh"), 2}};
    return columns;
}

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

QString save(QWidget& w, const QString& path)
{
    return w.grab().save(path) ? path : QString();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: eventsgallery <folder> [language...] (languages: en de ja zh)\n");
        return 2;
    }
    const QString out = args.takeFirst();
    QStringList languages = args;
    if (languages.isEmpty())
        for (const auto& [code, column] : languageColumns())
            languages << code;
    QTemporaryDir folder;
    if (!stage(folder.path())) {
        std::fprintf(stderr, "eventsgallery: the staged program folder %s is incomplete\n", LV_PROGRAM_DIR);
        return 1;
    }
    QDir().mkpath(out);
    const lv::ManualClock clock(lv::DateTime(2024, 3, 12, 10, 30, 0));
    lv::Clock::setInstance(&clock);
    QStringList written;
    for (const QString& code : languages) {
        const auto column = languageColumns().find(code);
        if (column == languageColumns().end())
            continue;
        lv::ApplyLanguage(lv::Integer(column->second));
        for (const QSize size : {QSize(741, 560), QSize(1000, 700), QSize(600, 450)}) {
            lv::EventLogWindow log;
            log.resize(size);
            log.show(); // offscreen: delivers the resize, so the tip is placed on the laid-out cells
            log.clickCell(10); // 6 March: both icons
            const int s = log.IconSize();
            log.pointAt(10, log.cell(10)->width() - 3 * s + s / 2, s / 2);
            written << save(log, QStringLiteral("%1/eventlog-%2-%3x%4.png").arg(out, code).arg(size.width()).arg(size.height()));
            if (size == QSize(741, 560) && log.dayGrid())
                written << save(*log.dayGrid(), QStringLiteral("%1/daygrid-%2.png").arg(out, code));
        }
        written << lv::renderNotificationWindows(out, code);
    }
    int count = 0;
    for (const QString& file : written)
        if (!file.isEmpty())
            std::printf("%s\n", qPrintable(file)), ++count;
    lv::Clock::setInstance(nullptr);
    return count > 0 ? 0 : 1;
}
