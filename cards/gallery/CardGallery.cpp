// The card gallery: a host window holds the array map or one card at a time and grabs it.
#include "cards/gallery/CardGallery.h"

#include "boards/ArrayMap/Area.h"
#include "boards/gallery/GalleryTexts.h"
#include "cards/chart/OscillographObj.h"
#include "cards/gauge/Meter.h"
#include "cards/string/StringObj.h"
#include "cards/temperature/TemperatureObj.h"
#include "cards/watt/Power_Obj.h"
#include "shared/Tools.h"
#include "shared/gallery/TextFit.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <cmath>

namespace lv {

namespace {

// Draws the cards and the array map with fixed sample values and saves each picture as a PNG. Both
// render functions work alike: they load texts from the language table, put one object at a time
// on a shown host widget, give it its setup, font, texts and values, and pass it to grabTo. The
// sample numbers and the value texts come from the same array, so they agree at each index. A
// picture that could not be saved comes back as an empty string, and both functions drop those
// before they return the list.
const double kSampleNumbers[51] = {
    3.52, 230.4, 231.1, 229.8, 15.3, 15.1, 50.01, 380.2, 381.5, 41.5, 39.8, 350.1, 342.7, 5.21, 5.08, 1.82, 1.74,
    12345.6, 0, 0, 812, 0, 25.5, 0, 0, 640, 0, 31.2, 0, 0, 455, 0, 38.165, 3703.7, 8641.9, 96.1, 52.4, 4.2,
    0, 220, 1520.3, 35, 88, 230, 50, 0, 14.08, 49382.4, 14814.7, 34567.7, 0,
};

QString grabTo(QWidget& widget, const QString& path)
{
    if (!widget.grab().save(path))
        return QString();
    // Only a picture that was saved is checked for clipped texts.
    gallery::reportClippedTexts(widget, path);
    return path;
}

} // namespace

QString galleryFont(const QString& language)
{
    return language == QLatin1String("ja") ? japaneseFontName() : latinFontName();
}

QList<Single> galleryNumbers()
{
    return QList<Single>(std::begin(kSampleNumbers), std::end(kSampleNumbers));
}

QStringList galleryValueTexts()
{
    QStringList texts;
    // From 1000 up one decimal is kept, below that two: 12345.6 gives "12345.6", 230.4 gives
    // "230.40".
    for (double n : kSampleNumbers)
        texts << formatNumber(n, std::abs(n) >= 1000 ? QStringLiteral("0.0") : QStringLiteral("0.00"));
    return texts;
}

QString galleryLayout(const LangTextArray& texts)
{
    // A table without a text at 342 still gives the total panel a title.
    const QString total = texts[342].isEmpty() ? QStringLiteral("Plant total") : texts[342];
    return QStringLiteral("0,1,Roof inverter,0,3,5,165,0,17,33,34,0,7,0,17,22,-1,-1,-1,-1,1,2,5,0,5,1,22\r\n"
                          "0,1,Roof inverter,1,2,5,00000,300,H,0,5,4,1,20\r\n"
                          "1,2,Garage inverter,0,3,5,165,0,17,33,34\r\n"
                          "1,-1,%1,0,3,5,350,46,47,48,49")
        .arg(total);
}

QStringList renderCardGallery(const QString& folder, const QString& tableFile, const QString& language, int column)
{
    // mkpath also succeeds when the folder is already there, so a second run writes over the first
    // run's pictures.
    if (!QDir().mkpath(folder))
        return {};
    const LangTextArray texts = languageTableTexts(tableFile, column);
    const QStringList table(texts.begin(), texts.end());
    const QString font = galleryFont(language);
    const QList<Single> numbers = galleryNumbers();
    const QStringList values = galleryValueTexts();
    // One flag for each value index, all lowered; 64 is more than the sample indexes 0 to 50 need.
    const QList<bool> flags(64, false);
    QStringList written;

    // Declared before the cards, so they are destroyed first. A parent that went before them would
    // delete children that live on the stack.
    QWidget host;
    host.resize(1200, 600);
    host.show();

    {
        Area map(&host);
        map.setGeometry(0, 0, 1200, 600);
        map.Initobj(galleryLayout(texts));
        map.SetFont(font);
        map.InitLanguage(texts);
        // These are the machines in galleryLayout's lines. Machine 1 has two panels there but is
        // fed once.
        for (Integer machine : {Integer(1), Integer(2), Integer(-1)})
            map.InData(machine, numbers, values, 100, flags);
        written << grabTo(map, folder + QStringLiteral("/arraymap-%1.png").arg(language));
    }

    for (Single width : {Single(165), Single(350)}) {
        Power_Obj card(&host);
        card.InitObj({0, 17, 33, 34}, width);
        card.SetFont(font);
        card.InitLanguage(table);
        card.ShowData(numbers, values, flags);
        // A child made after its parent was shown stays hidden until it is shown itself.
        card.show();
        written << grabTo(card, folder + QStringLiteral("/value-%1-%2.png").arg(language).arg(width));
    }
    // The cards of a fixed size at the host's two widths (they keep their own), the text rows sized by a
    // short and a long sample text.
    const auto grabCard = [&](Card& card, const QString& name, int hostWidth) {
        card.SetFont(font);
        card.InitLanguage(table);
        // Comes after InitLanguage, since a card such as Meter joins the unit to the value text
        // only here.
        card.ShowData(numbers, values, flags);
        card.show();
        card.resize(hostWidth, 200);
        written << grabTo(card, folder + QStringLiteral("/%1-%2-%3.png").arg(name, language).arg(hostWidth));
    };
    for (int hostWidth : {150, 300}) {
        Meter gauge(&host);
        gauge.InitObj(hostWidth == 150 ? 5 : 1500, hostWidth == 150 ? 0 : 20);
        gauge.ShowData(numbers, values, flags);
        // No event loop runs here to fire the gauge's timer, so the ticks are made by hand. From
        // 135 degrees toward 325.08 (3.52 of 5) the gap shrinks by a fifth a tick and closes at
        // about the 25th; the limit of 40 ends the loop in any case.
        for (int tick = 0; tick < 40 && gauge.isMoving(); ++tick)
            gauge.timerTick();
        grabCard(gauge, QStringLiteral("gauge"), hostWidth);

        TemperatureObj thermometer(&host);
        thermometer.InitObj(hostWidth == 150 ? 22 : 32);
        grabCard(thermometer, QStringLiteral("thermometer"), hostWidth);

        StringObj rows(&host);
        const QString sample = hostWidth == 150 ? QStringLiteral("Output power : 888.88 kW")
                                                : QStringLiteral("Internal temperature 1 : 88888.88 kWh");
        QList<Integer> indexes{0, 17, 22, 9, 11, 13, 34};
        rows.InitObj(QList<bool>(7, true), QStringList(7, sample), indexes);
        QList<bool> raised = flags;
        // Index 22 is among the rows' indexes, so one row of the seven is fed a raised flag.
        // grabCard is not used here because it passes the lowered flags.
        raised[22] = true;
        rows.SetFont(font);
        rows.InitLanguage(table);
        rows.ShowData(numbers, values, raised);
        rows.show();
        written << grabTo(rows, folder + QStringLiteral("/rows-%1-%2.png").arg(language).arg(hostWidth));
    }
    // Charts of one and of two lines over an hour, 300 and 500 pixels wide, fed a sample a minute.
    for (int chartWidth : {300, 500}) {
        OscillographObj chart(&host);
        const DateTime start(2024, 6, 21, 14, 0, 0);
        const QList<Integer> lines = chartWidth == 300 ? QList<Integer>{0} : QList<Integer>{0, 11};
        try {
            chart.InitObj(start, start.addHours(1), 60, lines, {5, 500}, QStringLiteral("H"), Single(chartWidth),
                          QStringLiteral("00000"));
        } catch (const std::exception&) {
            // no logged history here: the chart shows the samples below
        }
        chart.SetFont(font);
        chart.InitLanguage(table);
        for (int m = 0; m <= 60; ++m) {
            // Minutes 21 to 25 are left out, so the samples at 14:20 and 14:26 stand on either
            // side of the gap.
            if (m > 20 && m < 26)
                continue; // a gap the line does not bridge
            // Writing to this copy detaches it, so numbers keeps its fixed values for the next
            // minute and the next chart.
            QList<Single> sample = numbers;
            // Stays between 1 and 4, below the 5 given to InitObj.
            sample[0] = Single(2.5 + 1.5 * std::sin(m / 9.0));
            // Stays between 290 and 370, below the 500 given to InitObj.
            sample[11] = Single(330 + 40 * std::cos(m / 7.0));
            chart.ShowData1(sample, values, flags, start.addSeconds(60 * m));
        }
        chart.AllRenew();
        chart.show();
        written << grabTo(chart, folder + QStringLiteral("/chart-%1-%2.png").arg(language).arg(chartWidth));
    }
    written.removeAll(QString());
    return written;
}

QStringList renderSwitchedCardGallery(const QString& folder, const QString& tableFile, const QString& language, int column)
{
    if (!QDir().mkpath(folder))
        return {};
    const LangTextArray english = languageTableTexts(tableFile, 0);
    const LangTextArray texts = languageTableTexts(tableFile, column);
    const QStringList englishTable(english.begin(), english.end());
    const QStringList table(texts.begin(), texts.end());
    const QList<Single> numbers = galleryNumbers();
    const QStringList values = galleryValueTexts();
    const QList<bool> flags(64, false);
    QStringList written;

    QWidget host;
    host.resize(1200, 600);
    host.show();
    // Shown in English first, then given the language's font and texts where they stand, as the monitor
    // window gives them at a change of language.
    {
        Area map(&host);
        map.setGeometry(0, 0, 1200, 600);
        // The total's title is part of the layout text, so it is the English one;
        // TilePanel::InitLanguage does not touch a panel's title.
        map.Initobj(galleryLayout(english));
        map.SetFont(galleryFont(QStringLiteral("en")));
        map.InitLanguage(english);
        for (Integer machine : {Integer(1), Integer(2), Integer(-1)})
            map.InData(machine, numbers, values, 100, flags);
        map.SetFont(galleryFont(language));
        map.InitLanguage(texts);
        // Fed again because cards such as Meter and LuxCardObj put a new unit into the shown value
        // only at their next ShowData.
        for (Integer machine : {Integer(1), Integer(2), Integer(-1)})
            map.InData(machine, numbers, values, 100, flags);
        written << grabTo(map, folder + QStringLiteral("/arraymap-%1-switched.png").arg(language));
    }
    for (Single width : {Single(165), Single(350)}) {
        Power_Obj card(&host);
        card.InitObj({0, 17, 33, 34}, width);
        card.SetFont(galleryFont(QStringLiteral("en")));
        card.InitLanguage(englishTable);
        card.ShowData(numbers, values, flags);
        // Shown while still in English, so the switch below meets a visible card.
        card.show();
        card.SetFont(galleryFont(language));
        card.InitLanguage(table);
        card.ShowData(numbers, values, flags);
        written << grabTo(card, folder + QStringLiteral("/value-%1-switched-%2.png").arg(language).arg(width));
    }
    written.removeAll(QString());
    return written;
}

} // namespace lv
