// The single-inverter board's design places.
#include "boards/plant/NewSingle.h"

namespace lv {

namespace {

constexpr int kLastTextedName = 40;

ChainBoardDesign design()
{
    const QColor blue(0, 0, 255), green(0, 192, 0);
    std::vector<ChainValuePlace> places = sharedChainPlaces();
    places.push_back({17, {774, 346}, {777, 320}, false, blue, blue});
    places.push_back({34, {774, 402}, {777, 376}, false, green, green});
    return ChainBoardDesign{QStringLiteral(":/boards/plant-chain-evening.png"), 67, false, places};
}

} // namespace

NewSingle::NewSingle(QWidget* parent) : ChainBoard(design(), parent)
{
}

void NewSingle::InitLanguage(const LangTextArray& Language)
{
    keepLanguage(Language);
    for (int i = 0; i <= kLastTextedName; ++i)
        nameLabel(i).setCaption(language(i));
    // The names took the size of their new texts: they go back to their anchors.
    resizeStep();
}

} // namespace lv
