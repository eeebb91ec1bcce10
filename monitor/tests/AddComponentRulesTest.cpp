// The add-component dialog's rules: the card strings as one table, the limit of seven text rows, and the
// lists a device's values and machine type give.
#include "monitor/AddComponentRules.h"

#include <gtest/gtest.h>

namespace lv {
namespace {

// Builds a device whose flags are set for exactly the listed values. The defaults give type 0 and
// a table name that chartString accepts.
ComponentDevice deviceDelivering(std::initializer_list<int> values, Integer type = 0, const char* table = "Inv1")
{
    ComponentDevice d;
    for (int v : values)
        d.HaveInfomation[size_t(v)] = true;
    d.Machine_Type = type;
    d.TableName = QLatin1String(table);
    d.HumanName = QStringLiteral("Roof");
    return d;
}

// One row of the table. `build` is called inside the loop, so a failing row is reported under its
// own name; builders that return a plain QString convert to the optional.
struct StringCase {
    const char* name;
    std::function<std::optional<QString>()> build;
    const char* expected; // nullptr: no string
};

TEST(CardStrings, OneTableOfEveryKind)
{
    // In each string the first number is the kind of card and the second counts the fields after
    // it. "1,2,400,1" has two (400 and value 1), and text rows have seven, padded with -1. A chart
    // has five fields with one line and seven with two: "2,7,T_7,300,H,11,500,43,300". D stands
    // for a true first choice and H for false. A comma in the table name would shift these fields,
    // so such a name gives no string.
    const StringCase cases[] = {
        {"rows_none", [] { return textRowsString({}); }, "0,7,-1,-1,-1,-1,-1,-1,-1"},
        {"rows_boxes_0_and_11", [] { return textRowsString({0, 35}); }, "0,7,0,35,-1,-1,-1,-1,-1"},
        {"rows_seven", [] { return textRowsString({0, 1, 4, 6, 11, 12, 13}); }, "0,7,0,1,4,6,11,12,13"},
        {"rows_only_seven_taken", [] { return textRowsString({0, 1, 4, 6, 11, 12, 13, 14}); }, "0,7,0,1,4,6,11,12,13"},
        {"gauge_1", [] { return gaugeString(1); }, "1,2,400,1"},
        {"gauge_11", [] { return gaugeString(11); }, "1,2,480,11"},
        {"gauge_35", [] { return gaugeString(35); }, "1,2,120,35"},
        {"gauge_44", [] { return gaugeString(44); }, "1,2,120,44"},
        {"gauge_unlisted_28", [] { return gaugeString(28); }, "1,2,480,28"},
        {"gauge_no_scale_0", [] { return gaugeString(0); }, nullptr},
        {"gauge_no_choice", [] { return gaugeString(-1); }, nullptr},
        {"illumination_20", [] { return illuminationString(20); }, "4,1,20"},
        {"illumination_30", [] { return illuminationString(30); }, "4,1,30"},
        {"illumination_22", [] { return illuminationString(22); }, nullptr},
        {"thermometer_22", [] { return thermometerString(22); }, "5,1,22"},
        {"thermometer_32", [] { return thermometerString(32); }, "5,1,32"},
        {"thermometer_20", [] { return thermometerString(20); }, nullptr},
        {"chart_start_choices", [] { return chartString(QStringLiteral("Inv1"), ChartChoice{true, 0, kNoSecondLine}); },
         "2,5,Inv1,300,D,0,5"},
        {"chart_hour_two_lines", [] { return chartString(QStringLiteral("T_7"), ChartChoice{false, 11, 43}); },
         "2,7,T_7,300,H,11,500,43,300"},
        {"chart_battery_line", [] { return chartString(QStringLiteral("B"), ChartChoice{true, 36, 16}); },
         "2,7,B,300,D,36,500,16,5"},
        {"chart_line1_without_pair", [] { return chartString(QStringLiteral("Inv1"), ChartChoice{true, 17, kNoSecondLine}); },
         nullptr},
        {"chart_line2_without_pair", [] { return chartString(QStringLiteral("Inv1"), ChartChoice{true, 0, 44}); }, nullptr},
        {"chart_comma_in_table", [] { return chartString(QStringLiteral("a,b"), ChartChoice{true, 0, kNoSecondLine}); },
         nullptr},
        {"chart_blank_in_table", [] { return chartString(QStringLiteral("Roof east"), ChartChoice{true, 0, kNoSecondLine}); },
         nullptr},
        {"chart_no_table", [] { return chartString(QString(), ChartChoice{true, 0, kNoSecondLine}); }, nullptr},
    };
    for (const StringCase& c : cases) {
        const std::optional<QString> got = c.build();
        if (c.expected)
            EXPECT_EQ(got.value_or(QStringLiteral("<none>")), QLatin1String(c.expected)) << c.name;
        else
            EXPECT_FALSE(got) << c.name << ": " << qPrintable(got.value_or(QString()));
    }
    // The caption must come through unchanged even when it contains "%1". Building the line with
    // chained arg() calls could replace that marker with a later field.
    EXPECT_EQ(newPanelLine(-1, QStringLiteral("Roof"), QStringLiteral("1,2,400,1")), QLatin1String("0,-1,Roof,1,1,2,400,1"));
    EXPECT_EQ(newPanelLine(7, QStringLiteral("%1 shed"), QStringLiteral("4,1,20")), QLatin1String("0,7,%1 shed,1,4,1,20"));
}

TEST(TextRows, AtMostSevenInBoxOrder)
{
    TextRowChoice rows;
    // Box 12 (value 20) checked before box 11 (value 35): taken in box order.
    EXPECT_TRUE(rows.boxClicked(12, true));
    EXPECT_TRUE(rows.boxClicked(11, true));
    // Box 11 holds value 35 and box 12 holds value 20, so the result is ordered neither by value
    // nor by time of the click.
    EXPECT_EQ(rows.values(), (QList<Integer>{35, 20}));
    // A label click toggles its box. Boxes 0 to 4 add five rows to the two already checked, which
    // reaches the limit of seven.
    for (int k : {0, 1, 2, 3, 4})
        EXPECT_TRUE(rows.labelClicked(k));
    EXPECT_EQ(rows.checkedCount(), 7);
    EXPECT_EQ(textRowsString(rows.values()), QLatin1String("0,7,0,1,4,6,11,35,20"));
    // An eighth is refused by box and by label, and stays unchecked.
    EXPECT_FALSE(rows.boxClicked(20, true));
    // After a refusal the model itself must still say unchecked, so that the dialog can bring its
    // box back in line with it.
    EXPECT_FALSE(rows.checked(20));
    EXPECT_FALSE(rows.labelClicked(20));
    EXPECT_FALSE(rows.checked(20));
    EXPECT_EQ(rows.checkedCount(), 7);
    // Unchecking always goes, by box or by label; then there is room again.
    EXPECT_TRUE(rows.labelClicked(0));
    // boxClicked is told the new state, while labelClicked flips the present one. That is why the
    // same labelClicked call can both check and uncheck.
    EXPECT_TRUE(rows.boxClicked(1, false));
    EXPECT_TRUE(rows.labelClicked(20));
    // Seven rows minus boxes 0 and 1 plus box 20 makes six. Box 20 holds value 38 and comes last
    // because of its box number.
    EXPECT_EQ(rows.values(), (QList<Integer>{4, 6, 11, 35, 20, 38}));
}

TEST(Lists, FollowTheDeliveredValuesAndTheMachineType)
{
    const ComponentDevice modbus = deviceDelivering({0, 1, 4, 6, 11, 12, 13, 14, 15, 16, 17, 20, 22, 35});
    // The gauge list keeps only delivered values that have a gauge: 0, 15, 16 and 17 drop out
    // here, as do the sensor values 20 and 22.
    EXPECT_EQ(gaugeValues(modbus), (QList<Integer>{1, 4, 6, 11, 12, 13, 14, 35}));
    EXPECT_EQ(illuminationValues(modbus), QList<Integer>{20});
    EXPECT_EQ(thermometerValues(modbus), QList<Integer>{22});
    // The chart list depends on the machine type alone, not on what the device delivers. Type 0
    // has 12, 14 and 16, which the other types lack; types 2 and 3 each add three values of their
    // own.
    EXPECT_EQ(chartLineValues(0), (QList<Integer>{0, 4, 11, 12, 13, 14, 15, 16}));

    const ComponentDevice sensors = deviceDelivering({20, 22, 25, 27, 30, 32});
    EXPECT_EQ(illuminationValues(sensors), (QList<Integer>{20, 25, 30}));
    EXPECT_EQ(thermometerValues(sensors), (QList<Integer>{22, 27, 32}));
    // Sensors 0 and 2 without 1: the second entry is sensor 2's value, and its string says so.
    const ComponentDevice gap = deviceDelivering({20, 30});
    // A list position is not a sensor number. Position 1 holds 30 here but 25 in the device above,
    // so the string must be built from the stored value.
    EXPECT_EQ(illuminationValues(gap), (QList<Integer>{20, 30}));
    EXPECT_EQ(illuminationString(illuminationValues(gap)[1]), QStringLiteral("4,1,30"));

    EXPECT_EQ(chartLineValues(1), (QList<Integer>{0, 4, 11, 13, 15}));
    EXPECT_EQ(chartLineValues(2), (QList<Integer>{0, 4, 11, 13, 15, 36, 37, 38}));
    EXPECT_EQ(chartLineValues(3), (QList<Integer>{0, 4, 11, 13, 15, 41, 42, 43}));
    // Every value a chart list offers has its pair, every gauge value its full scale.
    for (Integer type : {0, 1, 2, 3})
        for (Integer v : chartLineValues(type))
            EXPECT_TRUE(chartString(QStringLiteral("T"), ChartChoice{true, v, v})) << type << " " << v;
    ComponentDevice all;
    // With every flag set, the loop below covers each value the gauge list can offer for this
    // machine type.
    all.HaveInfomation.fill(true);
    for (Integer v : gaugeValues(all))
        EXPECT_TRUE(gaugeString(v)) << v;
    // Guards against an empty or shortened list, with which the loop above would pass without
    // checking anything.
    EXPECT_TRUE(gaugeValues(all).contains(44));
    EXPECT_TRUE(gaugeValues(ComponentDevice{}).isEmpty());
}

} // namespace
} // namespace lv
