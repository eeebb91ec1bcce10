// Making a card from its setup string.
#include "outside/panel/CardFactory.h"

#include "cards/frame/CardSetup.h"
#include "cards/gauge/Meter.h"
#include "cards/string/StringObj.h"
#include "cards/temperature/TemperatureObj.h"
#include "cards/watt/Power_Obj.h"
#include "outside/panel/LuxCardObj.h"
#include "outside/panel/PlaceholderCard.h"

#include <algorithm>
#include <cmath>

namespace lv {

namespace {

// The sample text each row of a text-rows card is sized by: a long value name, a value and a unit.
const QString kRowSample = QStringLiteral("Internal temperature 1 : 88888.88 kWh");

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
    case ChartCard: // not shown yet: a frame of its width that keeps the string
        return std::make_unique<PlaceholderCard>(setupString,
                                                 int(std::lround(std::clamp(double(s.width), 16.0, 4000.0))), parent);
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
