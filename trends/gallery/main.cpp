// trendgallery: renders the trend viewer with a sample history to PNG files for a look, and stages sample
// program folders for real-process checks.
//
//   trendgallery <folder> [language...]       languages: en tw zh ko fr es pt de it nl ja (all when none is given)
//   trendgallery --stage <folder> [devices]   a program folder with a sample history ending today
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "platform/ProgramFolder.h"
#include "trends/DatePicker.h"
#include "trends/TrendWindow.h"
#include "trends/gallery/SampleHistory.h"
#include "shared/gallery/GalleryRun.h"
#include "shared/gallery/TextFit.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace lv;
using namespace lv::trend;

void settle(TrendWindow& w)
{
    for (int tick = 0; w.animationTimer().enabled() && tick < 2000; ++tick)
        w.Timer1Tick();
}

bool save(QWidget& w, const QString& path, QStringList& written)
{
    if (!w.grab().save(path))
        return false;
    gallery::reportClippedTexts(w, path);
    written << path;
    return true;
}

QStringList render(const QString& out, const QString& language, int index)
{
    QStringList written;
    TrendWindow w;
    w.resize(1200, 760);
    if (!w.Start(QString::number(index)))
        return written;
    settle(w);
    save(w, QStringLiteral("%1/trend-%2-day3d.png").arg(out, language), written);
    // The same on a large screen.
    w.resize(1920, 1080);
    w.DrawScene();
    save(w, QStringLiteral("%1/trend-%2-day3d-1920x1080.png").arg(out, language), written);
    w.resize(1200, 760);
    w.DrawScene();

    // The month view with a chosen bar, the value of the bar under the pointer.
    w.ChoosePeriod(QStringLiteral("M"));
    settle(w);
    w.state().SelBar = 9;
    w.state().HoverBar = 9;
    w.DrawScene();
    save(w, QStringLiteral("%1/trend-%2-month3d.png").arg(out, language), written);
    w.state().SelBar = -1;
    w.state().HoverBar = -1;

    // The day of one machine as lines, with the overview map and the series list open.
    w.ChoosePeriod(QStringLiteral("D"));
    settle(w);
    w.Combo1.setCurrentIndex(1);
    settle(w);
    w.TurnView();
    settle(w);
    for (int k = 0; k < 4; ++k)
        w.Check1[size_t(k)]->setChecked(true);
    w.SeriesClicked();
    w.ShowBrowse();
    w.ShowSeries();
    w.Timer2Tick();
    save(w, QStringLiteral("%1/trend-%2-day2d.png").arg(out, language), written);
    // The lines on a small screen: the bar values lose their unit where it no longer fits.
    w.resize(800, 600);
    settle(w);
    w.DrawScene();
    save(w, QStringLiteral("%1/trend-%2-day2d-800x600.png").arg(out, language), written);
    w.resize(1200, 760);
    settle(w);

    // The date picker as the date button opens it, for the day view and for the month view.
    for (const QString& kind : {QStringLiteral("D"), QStringLiteral("M")}) {
        DatePicker picker(w.GetDate, kind);
        picker.ForceDate = DateTime(2024, 6, 17);
        picker.InitLanguage(w.state().LangText);
        picker.SetFont(w.MyFont);
        picker.Load();
        save(picker, QStringLiteral("%1/trend-%2-picker%3.png").arg(out, language, kind), written);
    }
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    gallery::GalleryRun run(argc, argv, "trendgallery", QStringLiteral("<folder> [language...] | trendgallery --stage <folder> [devices]"));
    const QStringList args = run.arguments();
    if (args.size() >= 2 && args[0] == QLatin1String("--stage")) {
        SampleHistory history;
        history.today = QDate::currentDate();
        history.devices = args.size() > 2 ? args[2].toInt() : 3;
        QString error;
        if (!stageSampleHistory(args[1], QStringLiteral(LV_SHIPPED_DATABASES), history, &error)) {
            std::fprintf(stderr, "trendgallery: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (!run.ok())
        return run.usage();
    const QString out = run.folder();

    // A fixed day, so every run draws the same pictures.
    QTemporaryDir home;
    SampleHistory history;
    history.today = QDate(2024, 6, 17);
    QString error;
    if (!stageSampleHistory(home.path(), QStringLiteral(LV_SHIPPED_DATABASES), history, &error)) {
        std::fprintf(stderr, "trendgallery: %s\n", qPrintable(error));
        return 1;
    }
    ProgramFolder::setPath(home.path());
    ManualClock clock(DateTime(2024, 6, 17, 15, 0, 0));
    Clock::setInstance(&clock);

    for (const gallery::GalleryLanguage& language : run.languages())
        run.written(render(out, language.code, language.column));
    Clock::setInstance(nullptr);
    return run.finish();
}
