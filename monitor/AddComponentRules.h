// The rules of the add-component dialog without a screen: which values each of its five sections offers
// for the panel's device, the limit of seven text rows, and the card setup strings built from the choices.
//
// Choices are value numbers (the value index), never display names: two values whose names are equal in
// some language, or a list left empty, can then not pick a wrong value. Every builder answers nothing when
// the choice makes no valid card string; the dialog then adds nothing.
#pragma once

#include "platform/Values.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace lv {

// What the dialog reads of the panel's device, once, when it loads. A getter that fails gives the
// neutral value (no value delivered, type 0, empty texts).
struct ComponentDevice {
    static constexpr int kValues = 51; // value index 0..50
    std::array<bool, kValues> HaveInfomation{};
    Integer Machine_Type = 0;
    QString TableName;
    QString HumanName;

    bool delivers(Integer value) const { return value >= 0 && value < kValues && HaveInfomation[size_t(value)]; }
};

// The dialog's sections by index, with the card kind each one builds.
enum class ComponentSection : int {
    TextRows = 0,     // card kind 0
    Gauge = 1,        // card kind 1
    Illumination = 2, // card kind 4
    Thermometer = 3,  // card kind 5
    Chart = 4,        // card kind 2
};
constexpr int kComponentSections = 5;

// The text-rows section: check box k shows value RowValues[k].
constexpr int kTextRowBoxes = 27;
constexpr int kTextRowLimit = 7;
constexpr std::array<Integer, kTextRowBoxes> RowValues = {0,  1,  4,  6,  11, 12, 13, 14, 15, 16, 17, 35, 20, 22,
                                                          25, 27, 30, 32, 36, 37, 38, 39, 40, 41, 42, 43, 44};

// The second chart line's "no second line" entry.
constexpr Integer kNoSecondLine = -1;

// The values of each list for the device, in list order.
QList<Integer> gaugeValues(const ComponentDevice& device);
QList<Integer> illuminationValues(const ComponentDevice& device);
QList<Integer> thermometerValues(const ComponentDevice& device);
// The first chart line's values by machine type; the second line offers kNoSecondLine, then the same.
QList<Integer> chartLineValues(Integer machineType);

// Which text-row boxes are checked, at most seven.
class TextRowChoice {
public:
    bool checked(int k) const { return checked_.at(size_t(k)); }
    int checkedCount() const;
    // Box k was clicked and now shows `checked`. An eighth check is refused: the box is unchecked again
    // and the answer is false (the dialog then says so). Unchecking is always kept.
    bool boxClicked(int k, bool checked);
    // Label k was clicked: unchecks a checked box; checks an unchecked one while fewer than seven are
    // checked, else refuses it (false).
    bool labelClicked(int k);
    // The values of the checked boxes in box order (not in the order they were checked).
    QList<Integer> values() const;

private:
    std::array<bool, kTextRowBoxes> checked_{};
};

// Card strings. The text rows always hold seven value fields: the chosen values (the first seven), then
// -1 for each missing one.
QString textRowsString(const QList<Integer>& values);
// "1,2,<full scale>,<value>" for a value of the gauge's table; nothing for any other value.
std::optional<QString> gaugeString(Integer value);
// "4,1,<value>" for 20, 25 or 30; nothing for any other value.
std::optional<QString> illuminationString(Integer value);
// "5,1,<value>" for 21, 22, 26, 27, 31 or 32; nothing for any other value.
std::optional<QString> thermometerString(Integer value);

struct ChartChoice {
    bool dayWindow = true;              // the time base: a day ("D") or an hour ("H")
    Integer line1 = -1;                 // value of line 1
    Integer line2 = kNoSecondLine;      // value of line 2, or no second line
};
// "2,5" (one line) or "2,7" (two), the table name, the width 300, the time base and the pair (value,
// scale maximum) of each line. Nothing when a line's value has no pair, or when the table name is no
// plain identifier (letters, digits, underscore): such a name would break the string or the chart's query.
std::optional<QString> chartString(const QString& tableName, const ChartChoice& choice);

// The layout line of a new panel in row 0 carrying one card: "0,", the machine number, ",", the device's
// name, ",1," and the card string.
QString newPanelLine(Integer machineMun, const QString& humanName, const QString& card);

} // namespace lv
