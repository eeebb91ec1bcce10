// Making a card from its setup string.
#include "cards/panel/CardFactory.h"

#include "cards/chart/OscillographObj.h"
#include "cards/frame/CardSetup.h"
#include "cards/gauge/Meter.h"
#include "cards/panel/LuxCardObj.h"
#include "cards/string/StringObj.h"
#include "cards/temperature/TemperatureObj.h"
#include "cards/watt/Power_Obj.h"
#include "platform/Clock.h"

namespace lv {

namespace {

// The sample text each row of a text-rows card is sized by: a long value name, a value and a unit.
const QString kRowSample = QStringLiteral("Internal temperature 1 : 88888.88 kWh");

// The window the panel gives a chart: today from midnight in one-minute slots, or the present hour in
// ten-second slots (the chart moves an hour window on by itself).
void initChart(OscillographObj& chart, const CardSetup& s)
{
    const DateTime t = now();
    const bool day = s.timeType == QLatin1String("D");
    const DateTime start = day ? t.dayStart() : DateTime(t.year(), t.month(), t.day(), t.hour(), 0, 0);
    const DateTime end = day || t.hour() == 23 ? DateTime(t.year(), t.month(), t.day(), 23, 59, 59) : start.addHours(1);
    try {
        chart.InitObj(start, end, day ? 60 : 10, s.index, s.maximum, s.timeType, s.width, s.table);
    } catch (const std::exception& e) {
        // The chart stands with its lines; only the logged history is missing.
        qWarning("chart \"%s\": no history: %s", qPrintable(s.table), e.what());
    }
}

} // namespace

std::unique_ptr<Card> makeCard(const QString& setupString, QWidget* parent)
{
    const CardSetup s = parseCardSetup(setupString);
    switch (s.kind) {
    case TextRowsCard: {
        auto card = std::make_unique<StringObj>(parent);
        QList<bool> show;
        for (Integer index : s.index)
            show << (index != -1);
        card->InitObj(show, QStringList(StringObj::kRows, kRowSample), s.index);
        return card;
    }
    case GaugeCard: {
        auto card = std::make_unique<Meter>(parent);
        card->InitObj(s.maximum.value(0), s.index.value(0));
        return card;
    }
    case ChartCard: {
        auto card = std::make_unique<OscillographObj>(parent);
        initChart(*card, s);
        return card;
    }
    case ValueCard: {
        auto card = std::make_unique<Power_Obj>(parent);
        card->InitObj(s.index, s.width);
        return card;
    }
    case IlluminationCard: {
        auto card = std::make_unique<LuxCardObj>(parent);
        card->InitObj(s.index.value(0));
        return card;
    }
    default: {
        auto card = std::make_unique<TemperatureObj>(parent);
        card->InitObj(s.index.value(0));
        return card;
    }
    }
}

} // namespace lv
