// Layout text of the array map: the row field and the layouts the system writes itself.
#include "boards/ArrayMap/PanelLayout.h"

namespace lv {

namespace {

// The -1 in the machine field is the number under which Area::InData receives the plant total.
QString plantLine(const QString& plantTitle)
{
    return QStringLiteral("2,-1,") + layoutName(plantTitle) + QStringLiteral(",0,") + plantValueCard();
}

} // namespace

// A text ending in CR LF gives a last empty line, and an empty text gives one empty line;
// layoutRow returns nothing for either. A lone LF does not split.
QStringList layoutLines(const QString& text)
{
    return text.split(layoutLineEnd());
}

std::optional<Integer> layoutRow(const QString& line)
{
    // A comma at position 0 leaves an empty field, which reads as row 0 rather than nothing. The
    // range is not checked here: "12,..." returns 12, so the caller must reject it.
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    return readInteger(line.left(comma));
}

QString layoutName(const QString& name)
{
    QString out = name;
    for (QChar& c : out)
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return out;
}

QString defaultPanelLayout(const QList<LayoutMachine>& machines, const QString& plantTitle)
{
    QString text;
    // Four machines go to rows 0, 1, 2 and 0.
    for (qsizetype i = 0; i < machines.size(); ++i)
        text += QString::number(i % 3) + QLatin1Char(',') + QString::number(machines[i].MachineMun) + QLatin1Char(',')
              + layoutName(machines[i].HumanName) + QStringLiteral(" ,0,") + deviceValueCard() + layoutLineEnd();
    return text + plantLine(plantTitle);
}

QString settingsPanelLayout(const QList<LayoutMachine>& machines, const QString& plantTitle)
{
    QString text;
    for (const LayoutMachine& m : machines)
        text += QStringLiteral("0,") + QString::number(m.MachineMun) + QLatin1Char(',') + layoutName(m.HumanName)
              + QStringLiteral(",0,") + deviceValueCard() + layoutLineEnd();
    return text + plantLine(plantTitle);
}

QString addedPanelLine(Integer machineMun, const QString& name, const QString& card)
{
    // Only the name is cleaned; the commas in the card must survive as field separators.
    return QStringLiteral("0,") + QString::number(machineMun) + QLatin1Char(',') + layoutName(name)
         + QStringLiteral(",1,") + card;
}

} // namespace lv
