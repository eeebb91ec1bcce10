// The plant-total board: its design places and the wrapping of the long plant names.
#include "boards/plant/TotalObj.h"

#include "platform/LvError.h"

#include <cmath>

namespace lv {

namespace {

constexpr int kAcVoltageName = 1;  // the name in the column left of the plant names
constexpr int kPlantEnergy = 47;
constexpr int kPlantCo2 = 49;
constexpr int kNameGap = 25;       // pixels kept free after the AC voltage name

ChainBoardDesign design()
{
    const QColor blue(0, 0, 255), darkBlue(0, 0, 192), green(0, 255, 0);
    std::vector<ChainValuePlace> places = sharedChainPlaces();
    places.push_back({kPlantEnergy, {771, 346}, {767, 320}, false, blue, darkBlue, true});
    places.push_back({kPlantCo2, {774, 410}, {767, 384}, false, green, green, true});
    return ChainBoardDesign{QStringLiteral(":/boards/plant-chain-day.png"), 54, true, places};
}

} // namespace

TotalObj::TotalObj(QWidget* parent) : ChainBoard(design(), parent)
{
}

void TotalObj::InitLanguage(const LangTextArray& Language)
{
    keepLanguage(Language);
    for (int i = 0; i < kValueCount; ++i)
        nameLabel(i).setCaption(language(i));
    resizeStep();
}

QString TotalObj::SplitLine(const QString& Mystr, Integer MaxChar, Integer& RetLineNum)
{
    if (Mystr.isEmpty())
        throw LvError(SubscriptOutOfRange, QStringLiteral("SplitLine of an empty text"));
    const QStringList words = Mystr.split(QLatin1Char(' '));
    QString result = words.first();
    qsizetype lineLength = result.size();
    RetLineNum = 0;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        if (lineLength + 1 + word.size() > MaxChar) {
            result += QLatin1String("\r\n") + word;
            lineLength = word.size();
            ++RetLineNum;
        } else {
            result += QLatin1Char(' ') + word;
            lineLength += 1 + word.size();
        }
    }
    return result;
}

void TotalObj::restoreOneLineNames()
{
    // The wrap is decided afresh on every layout.
    for (int n : {kPlantEnergy, kPlantCo2})
        statement([&] { nameLabel(n).setCaption(language(n)); });
}

void TotalObj::wrapLongNames(const LayoutScale& scale)
{
    const std::pair<int, Integer> limits[] = {{kPlantEnergy, 26}, {kPlantCo2, 22}};
    for (const auto& [n, maxChar] : limits) {
        AutoSizeLabel& name = nameLabel(n);
        const AutoSizeLabel& acName = nameLabel(kAcVoltageName);
        const int start = acName.x() + acName.width() + kNameGap;
        if (start <= name.x())
            continue;
        // The one-line name reaches into the gap: wrap it, keep its last line where the one line stood
        // and let the block grow upwards, starting right of the gap.
        const AutoSizeLabel& value = valueLabel(n);
        Integer breaks = 0;
        QString wrapped;
        statement([&] { name.resize(value.x() + value.width() - start, name.height()); });
        statement([&] { wrapped = SplitLine(language(n), maxChar, breaks); });
        const int lineHeight = name.height();
        statement([&] { name.move(name.x(), int(std::lround(scale.y(nameRect(n).Top) - lineHeight * (breaks + 0.5)))); });
        statement([&] { name.resize(name.width(), lineHeight * (breaks + 1)); });
        statement([&] { name.move(start, name.y()); });
        statement([&] { name.setCaption(wrapped); });
    }
}

} // namespace lv
