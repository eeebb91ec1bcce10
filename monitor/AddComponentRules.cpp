// The add-component dialog's rules and card strings.
#include "monitor/AddComponentRules.h"

#include "platform/dao/Database.h"

namespace lv {

namespace {

// Turns the dialog's choices into lists of value numbers and into comma-separated card strings.
// The section lists filter fixed candidates by what the device delivers, while the chart's list
// depends on the machine type alone. The gauge and chart builders look up a scale in the tables
// below and answer nothing for a value without an entry, so a caller must test the result before
// it goes into newPanelLine. Only TextRowChoice keeps state between calls.
struct ValueScale {
    Integer value;
    int scale;
};

// The gauge's full-scale value per value, in the order the gauge list's values were designed.
constexpr ValueScale kGaugeScales[] = {{1, 400},  {4, 30},   {6, 100},  {11, 480}, {12, 480}, {13, 30},  {14, 30},
                                       {35, 120}, {18, 480}, {19, 30},  {23, 480}, {24, 30},  {28, 480}, {29, 30},
                                       {36, 600}, {37, 600}, {38, 600}, {41, 120}, {42, 120}, {43, 480}, {44, 120}};

// The chart's scale maximum per value.
constexpr ValueScale kChartScales[] = {{0, 5},    {4, 30},    {11, 500},  {12, 500},  {13, 30},  {14, 30},  {15, 5},
                                       {16, 5},   {36, 500},  {37, 500},  {38, 500},  {41, 120}, {42, 120}, {43, 300}};

// Linear search in which the first match wins, so a table need not be sorted (35 stands between 14
// and 18 in kGaugeScales) as long as each value occurs once.
template <size_t N>
std::optional<int> scaleOf(const ValueScale (&table)[N], Integer value)
{
    for (const ValueScale& entry : table)
        if (entry.value == value)
            return entry.scale;
    return std::nullopt;
}

QList<Integer> delivered(const ComponentDevice& device, std::initializer_list<Integer> values)
{
    QList<Integer> out;
    for (Integer v : values)
        if (device.delivers(v))
            out.append(v);
    return out;
}

} // namespace

// Each value offered here has an entry in kGaugeScales. One added to this list alone could be
// selected, but gaugeString would answer nothing for it.
QList<Integer> gaugeValues(const ComponentDevice& device)
{
    return delivered(device, {1, 4, 6, 11, 12, 13, 14, 35, 36, 37, 38, 41, 42, 43, 44});
}

QList<Integer> illuminationValues(const ComponentDevice& device)
{
    return delivered(device, {20, 25, 30});
}

QList<Integer> thermometerValues(const ComponentDevice& device)
{
    return delivered(device, {22, 27, 32});
}

// Type 0 gives 0, 4, 11, 12, 13, 14, 15, 16; type 2 gives 0, 4, 11, 13, 15, 36, 37, 38. Each of
// these values needs an entry in kChartScales, or chartString refuses it.
QList<Integer> chartLineValues(Integer machineType)
{
    // The second DC input (12, 14, 16) only on a Modbus inverter.
    const bool modbus = machineType == 0;
    QList<Integer> out{0, 4, 11};
    if (modbus)
        out.append(12);
    out.append(13);
    if (modbus)
        out.append(14);
    out.append(15);
    if (modbus)
        out.append(16);
    if (machineType == 2)
        out.append({36, 37, 38}); // battery
    else if (machineType == 3)
        out.append({41, 42, 43}); // UPS
    return out;
}

int TextRowChoice::checkedCount() const
{
    int n = 0;
    for (bool c : checked_)
        n += c;
    return n;
}

bool TextRowChoice::boxClicked(int k, bool checked)
{
    // Stored before counting, so the count includes box k: with seven checked, an eighth makes 8
    // and is taken back. at() throws for k outside 0..26, which covers the unchecked access below.
    checked_.at(size_t(k)) = checked;
    if (checked && checkedCount() > kTextRowLimit) {
        checked_[size_t(k)] = false;
        return false;
    }
    return true;
}

bool TextRowChoice::labelClicked(int k)
{
    bool& box = checked_.at(size_t(k));
    if (box) {
        box = false;
        return true;
    }
    // Box k is not counted yet here, so six checked boxes still admit a seventh.
    if (checkedCount() < kTextRowLimit) {
        box = true;
        return true;
    }
    return false;
}

QList<Integer> TextRowChoice::values() const
{
    QList<Integer> out;
    for (int k = 0; k < kTextRowBoxes; ++k)
        if (checked_[size_t(k)])
            out.append(RowValues[size_t(k)]);
    return out;
}

QString textRowsString(const QList<Integer>& values)
{
    QString s = QStringLiteral("0,7");
    // Values 4 and 11 give "0,7,4,11,-1,-1,-1,-1,-1".
    for (int i = 0; i < kTextRowLimit; ++i)
        s += QLatin1Char(',') + QString::number(i < values.size() ? values[i] : -1);
    return s;
}

std::optional<QString> gaugeString(Integer value)
{
    const auto scale = scaleOf(kGaugeScales, value);
    if (!scale)
        return std::nullopt;
    // The scale comes before the value, the reverse of the chart's pairs: value 11 gives
    // "1,2,480,11".
    return QStringLiteral("1,2,%1,%2").arg(*scale).arg(value);
}

std::optional<QString> illuminationString(Integer value)
{
    if (value != 20 && value != 25 && value != 30)
        return std::nullopt;
    return QStringLiteral("4,1,%1").arg(value);
}

std::optional<QString> thermometerString(Integer value)
{
    for (Integer v : {21, 22, 26, 27, 31, 32})
        if (v == value)
            return QStringLiteral("5,1,%1").arg(value);
    return std::nullopt;
}

std::optional<QString> chartString(const QString& tableName, const ChartChoice& choice)
{
    if (!isValidIdentifier(tableName))
        return std::nullopt;
    const bool twoLines = choice.line2 != kNoSecondLine;
    const auto scale1 = scaleOf(kChartScales, choice.line1);
    // Without a second line a scale of 0 stands in, so that the test below fails only for a real
    // line without an entry. It is not written to the string.
    const auto scale2 = twoLines ? scaleOf(kChartScales, choice.line2) : std::optional<int>(0);
    if (!scale1 || !scale2)
        return std::nullopt;
    QString s = twoLines ? QStringLiteral("2,7") : QStringLiteral("2,5");
    s += QLatin1Char(',') + tableName + QStringLiteral(",300");
    s += choice.dayWindow ? QStringLiteral(",D") : QStringLiteral(",H");
    s += QStringLiteral(",%1,%2").arg(choice.line1).arg(*scale1);
    if (twoLines)
        s += QStringLiteral(",%1,%2").arg(choice.line2).arg(*scale2);
    return s;
}

QString newPanelLine(Integer machineMun, const QString& humanName, const QString& card)
{
    // Name and card are filled in by one arg call, so a "%3" inside the device's name is not taken
    // for the card's place.
    return QStringLiteral("0,%1,%2,1,%3").arg(machineMun).arg(humanName, card);
}

} // namespace lv
