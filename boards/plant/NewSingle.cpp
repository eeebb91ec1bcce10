// The single-inverter board's design places.
#include "NewSingle.h"

namespace lv {

namespace {

constexpr int kLastTextedName = 40;

ChainBoardDesign design()
{
    const QColor blue(0, 0, 255), green(0, 192, 0);
    return ChainBoardDesign{
        QStringLiteral(":/boards/plant-chain-evening.png"),
        67,
        false,
        {
            {0, {558, 418}, {561, 392}},
            {1, {558, 322}, {561, 296}},
            {4, {558, 370}, {561, 344}},
            {11, {169, 322}, {169, 296}},
            {12, {361, 322}, {361, 296}},
            {13, {169, 370}, {169, 344}},
            {14, {361, 370}, {361, 344}},
            {15, {169, 418}, {169, 392}},
            {16, {361, 418}, {361, 392}},
            {17, {774, 346}, {777, 320}, false, blue, blue},
            {20, {110, 178}, {20, 152}, true},
            {22, {110, 234}, {20, 216}, true},
            {34, {774, 402}, {777, 376}, false, green, green},
        }};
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
}

} // namespace lv
