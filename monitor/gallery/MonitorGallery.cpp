// The monitor gallery.
#include "monitor/gallery/MonitorGallery.h"

#include "monitor/Form1.h"
#include "monitor/Form2.h"
#include "monitor/Form3.h"
#include "monitor/gallery/DialogGallery.h"
#include "monitor/tests/FakeDevice.h"
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "platform/ProgramFolder.h"
#include "shared/Language.h"
#include "shared/Tools.h"
#include "shared/gallery/GalleryRun.h"
#include "shared/gallery/LanguageTable.h"
#include "shared/gallery/TextFit.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

namespace lv {

namespace {


// A plant of four fixed devices. The host owns the list the window reads, so it must outlive each
// Form1 built on it.
class SampleHost : public MonitorHost {
public:
    SampleHost()
    {
        const char* names[] = {"Roof east", "Roof west", "Hybrid barn", "Carport"};
        for (int i = 0; i < 4; ++i) {
            auto d = test::awkwardDevice(QString::fromLatin1(names[i]), Single(i + 1));
            // The assignment replaces the whole value map that awkwardDevice set up. Values 0 and
            // 17 depend on i so that the devices can be told apart: value 0 runs 3.52, 4.52, 5.52,
            // 6.52 and value 17 runs 12850 to 15850.
            d->values = {{0, 3.52 + i}, {1, 231}, {2, 229}, {3, 232}, {4, 15.2}, {6, 50}, {11, 356}, {12, 349},
                         {13, 5.1}, {14, 4.9}, {15, 1.82}, {16, 1.71}, {17, 12850 + 1000 * i}, {20, 845}, {22, 31.5},
                         {33, 1285}, {34, 9011}, {35, 96.4}, {36, 52.1}, {37, 3.2}, {39, 0.17}, {40, 812},
                         {41, 42}, {42, 87}, {43, 230}, {44, 50}};
            d->adjunct = 1;
            list.push_back(d);
        }
        // The list hands out const devices, so the constness is cast away to adjust two of them.
        // The static_cast holds only while every element comes from awkwardDevice. Type 3 makes
        // "Hybrid barn" the hybrid that the gallery's tab 3 shows.
        static_cast<test::FakeDevice&>(const_cast<MonitorDevice&>(*list[2])).machineType = 3;
        auto& alarmed = static_cast<test::FakeDevice&>(const_cast<MonitorDevice&>(*list[1]));
        alarmed.health = 1;
        // Flags 0..31 are alarms and 32..63 errors, so flag 3 gives "Roof west" an alarm.
        alarmed.flags[3] = true;
    }
    MonitorDeviceList devices() const override { return list; }
    Integer MachineMax() const override { return Integer(list.size()); }
    QString ProgramName() const override { return QStringLiteral("Lumivolta"); }
    QString edition() const override { return QStringLiteral("Quintar"); }
    // Left empty so that a close request from the window cannot end the gallery run.
    void CloseProgram_Click() override {}
    MonitorDeviceList list;
};

} // namespace

// The texts of one gallery language ("en", "de", "ja", "zh") read from the language table's source file.
bool loadGalleryTexts(const QString& table, const QString& languageCode)
{
    // A code that tableLanguages does not list leaves column 0 selected, and the texts are then
    // read from that column.
    int column = 0;
    for (const auto& l : gallery::tableLanguages())
        if (l.code == languageCode)
            column = int(l.column);
    // Checked before anything is changed: when the file is missing, the texts and font already
    // loaded stay in place.
    if (!QFile::exists(table))
        return false;
    // language() is state shared by all windows. Loading replaces the texts for everything that
    // reads them afterwards, and an open window needs followLanguage to take them over.
    language().LangText = languageTableTexts(table, column);
    // Column 10 is the Japanese one and gets its own font; the other columns, Chinese included,
    // get the latin font name.
    language().LanguageFont = column == 10 ? japaneseFontName() : latinFontName();
    return true;
}

QStringList monitorGalleryLanguages()
{
    return {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("ja"), QStringLiteral("zh")};
}

QStringList renderMonitorGallery(const QString& folder, const QString& table, const QString& language,
                                 const QList<QSize>& sizes)
{
    if (!QDir().mkpath(folder) || !loadGalleryTexts(table, language))
        return {};
    // A fixed time keeps the clock readings in the pictures the same from run to run. Clock keeps
    // a pointer to this local object, so it must be taken out again before the function returns.
    const ManualClock clock(DateTime(2024, 6, 21, 12, 30, 45));
    Clock::setInstance(&clock);
    // The program folder points at a temporary directory, so the layout file written below does
    // not touch a real installation. The directory is deleted when `home` goes out of scope.
    QTemporaryDir home;
    ProgramFolder::setPath(home.path());
    SampleHost host;
    // The layout is in place before the first Form1 is built. The lv:: qualifier is needed here
    // because the parameter `language` hides the function of that name.
    WriteTextFile(home.path() + QStringLiteral("/panel.qcf"),
                  Form1::defaultLayout(host.list, host.MachineMax(), lv::language().LangText[342]));

    QStringList written;
    // Each kind of tab selected, with the hint of a toolbar button showing.
    const auto grabTabs = [&](Form1& window, const QString& state, QSize size) {
        // Tab 0 is the plant, tab i + 1 is device i, and the map follows the last device. With
        // four devices the hybrid list[2] is tab 3 and the map is tab 5; adding a sample device
        // would move the map.
        const std::pair<const char*, int> tabs[] = {{"plant", 0}, {"single", 1}, {"hybrid", 3}, {"map", 5}};
        for (const auto& [name, tab] : tabs) {
            window.selectTab(tab);
            window.toolbarHover(7);
            const QString path = QStringLiteral("%1/monitor-%2-%3%4-%5x%6.png")
                                     .arg(folder, QLatin1String(name), language, state)
                                     .arg(size.width())
                                     .arg(size.height());
            if (window.grab().save(path))
                written << path;
            gallery::reportClippedTexts(window, path);
        }
    };
    {
        Form1 window(host);
        // The normal window state is set first so that the resize calls below determine the size.
        window.setWindowState(Qt::WindowNoState);
        window.show();
        for (const QSize& size : sizes) {
            window.resize(size);
            grabTabs(window, QString(), size);
        }
        window.UnloadME();
    }
    // Opened in English, then switched to the language while open, as the language picker switches it.
    if (language != QLatin1String("en") && !sizes.isEmpty() && loadGalleryTexts(table, QStringLiteral("en"))) {
        // The condition above has already loaded the English texts, so this window is built in
        // English. English itself is skipped, as there would be no switch to show.
        Form1 window(host);
        window.setWindowState(Qt::WindowNoState);
        window.show();
        window.resize(sizes.first());
        // The order matters: the texts are replaced first, then followLanguage applies them to the
        // open window.
        loadGalleryTexts(table, language);
        window.followLanguage();
        grabTabs(window, QStringLiteral("-switched"), sizes.first());
        window.UnloadME();
    }
    // The CSV export window as it loads (both dates today), as it opens and larger, and its calendar (a fixed
    // window) on 10 February 2024.
    lv::language().ScheduleWords = scheduleWordsFrom(lv::language().LangText);
    {
        // The window gets an empty device list and a null second source, which is enough to draw
        // it. ScheduleWords is refilled just above because loadGalleryTexts sets only LangText and
        // LanguageFont.
        Form2 exportWindow([] { return std::vector<CsvDevice>(); }, [] { return nullptr; });
        written << saveAtSizes(exportWindow, folder, QStringLiteral("csvexport"), language, QSize(420, 200));
        Form3 calendar;
        calendar.start(QDate(2024, 2, 10), {});
        calendar.show();
        const QString calendarPath = QStringLiteral("%1/calendar-%2.png").arg(folder, language);
        if (calendar.grab().save(calendarPath))
            written << calendarPath;
        gallery::reportClippedTexts(calendar, calendarPath);
    }
    // Both globals are reset before `home` and `clock` are destroyed; otherwise they would refer
    // to a deleted folder and a dead object.
    ProgramFolder::setPath({});
    Clock::setInstance(nullptr);
    return written;
}

const std::vector<MonitorGalleryWindow>& monitorGalleryWindows()
{
    // Built once on the first call and kept for the life of the program, so the returned reference
    // stays valid. A row's lambda must not capture anything, because it has to convert to the
    // plain function pointer MonitorGalleryRender.
    static const std::vector<MonitorGalleryWindow> windows = {
        {"monitor", renderMonitorGallery},
        // The language picker and the add-component dialog at two sizes, the About box (fixed) at its one.
        {"dialogs", [](const QString& folder, const QString& table, const QString& language, const QList<QSize>&) {
             return renderDialogGallery(folder, table, language);
         }},
    };
    return windows;
}

} // namespace lv
