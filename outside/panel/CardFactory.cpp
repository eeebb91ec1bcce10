// Making a card from its setup string.
#include "outside/panel/CardFactory.h"

#include "cards/frame/CardSetup.h"
#include "cards/watt/Power_Obj.h"
#include "outside/panel/LuxCardObj.h"
#include "outside/panel/PlaceholderCard.h"

#include <algorithm>
#include <cmath>

namespace lv {

namespace {

// Widths of the cards not shown yet: the chart's comes from its string, the others are their cards' own.
int placeholderWidth(const CardSetup& s)
{
    switch (s.kind) {
    case TextRowsCard: return 220;
    case GaugeCard: return 175;
    case ChartCard: return int(std::lround(std::clamp(double(s.width), 16.0, 4000.0)));
    default: return 120;
    }
}

} // namespace

std::unique_ptr<Card> makeCard(const QString& setupString, QWidget* parent)
{
    const CardSetup s = parseCardSetup(setupString);
    switch (s.kind) {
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
    default:
        return std::make_unique<PlaceholderCard>(setupString, placeholderWidth(s), parent);
    }
}

} // namespace lv
