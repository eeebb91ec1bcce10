// The value index per kind of tab, for one device with awkward values: the general texts, the patterns
// with their rounding, the fixed entries and the ones never filled; the plant sums and averages.
#include "monitor/ValueIndex.h"
#include "monitor/tests/FakeDevice.h"

#include <gtest/gtest.h>

namespace lv {
namespace {

using test::awkwardDevice;

// Expected TxtData 0..50 of the awkward device: array map, single board, hybrid board.
struct Row {
    // Index into the value arrays, used for all three columns.
    int n;
    const char* map;
    const char* single;
    const char* hybrid;
};

// An empty text marks an entry that this kind of tab never fills, unlike "0", which is written.
// The columns differ where a board has its own pattern: 4.456 reads "4.5" on the single board
// only, and 9876.54321 is cut to "9876.5" on the array map only. Entries 46 to 49 get zeros on the
// single board alone.
const Row kRows[] = {
    {0, "0.46", "0.46", "0.456"},       {1, "1.456", "1.456", "1.456"},     {2, "2.456", "2.456", "2.456"},
    {3, "3.456", "3.456", "3.456"},     {4, "4.456", "4.5", "4.456"},       {5, "5.456", "5.456", "5.456"},
    {6, "6.456", "6.456", "6.456"},     {7, "7.456", "7.456", "7.456"},     {8, "8.456", "8.456", "8.456"},
    {9, "9.456", "9.456", "9.456"},     {10, "10.456", "10.456", "10.456"}, {11, "11.456", "11.456", "11.456"},
    {12, "12.456", "12.456", "12.456"}, {13, "13.456", "13.456", "13.456"}, {14, "14.456", "14.456", "14.456"},
    {15, "15.456", "15.46", "15.456"},  {16, "16.456", "16.46", "16.456"},
    {17, "123457", "123456.789", "123456.789"},
    {18, "", "", ""},                   {19, "", "", ""},
    {20, "20.456", "20.456", "20.456"}, {21, "0", "0", "0"},                {22, "22.456", "22.456", "22.456"},
    {23, "", "", ""},                   {24, "", "", ""},
    {25, "25.456", "25.456", "25.456"}, {26, "0", "0", "0"},                {27, "27.456", "27.456", "27.456"},
    {28, "", "", ""},                   {29, "", "", ""},
    {30, "30.456", "30.456", "30.456"}, {31, "0", "0", "0"},                {32, "32.456", "32.456", "32.456"},
    {33, "9876.5", "9876.54321", "9876.54321"},
    {34, "4322", "4322", "4322"},
    {35, "05.3", "5.27", "5.27"},
    {36, "36.456", "36.456", "36.456"}, {37, "37.456", "37.456", "37.456"}, {38, "38.456", "38.456", "38.456"},
    {39, "39.456", "39.456", "39.456"}, {40, "777.125", "777.125", "777.125"},
    {41, "41.456", "41.456", "41.456"}, {42, "42.456", "42.456", "42.456"}, {43, "43.456", "43.456", "43.456"},
    {44, "44.456", "44.456", "44.456"}, {45, "", "", ""},
    {46, "", "0.00", ""},               {47, "", "0", ""},                  {48, "", "0.0", ""},
    {49, "", "0.0", ""},                {50, "", "", ""},
};

TEST(ValueIndex, EachKindOfTabFillsItsColumn)
{
    const auto device = awkwardDevice(QStringLiteral("Roof"), 7);
    ValueArrays map, single, hybrid;
    fillMapDevice(*device, map);
    fillSingleDevice(*device, single);
    fillHybridDevice(*device, hybrid);
    // Ties the table to the size of the arrays: an entry added to ValueArrays stops the test here
    // until it has a row.
    ASSERT_EQ(std::size(kRows), size_t(ValueArrays::kValues));
    for (const Row& row : kRows) {
        EXPECT_EQ(map.TxtData[row.n], QLatin1String(row.map)) << "map " << row.n;
        EXPECT_EQ(single.TxtData[row.n], QLatin1String(row.single)) << "single " << row.n;
        EXPECT_EQ(hybrid.TxtData[row.n], QLatin1String(row.hybrid)) << "hybrid " << row.n;
    }
}

TEST(ValueIndex, MapNumbersHoldValuesButFixedOnesForCountersAndTheEfficiencyAsItsText)
{
    // The const covers the pointer, not the device, so its values can still be set.
    const auto device = awkwardDevice(QStringLiteral("Roof"), 7);
    device->values[17] = 99999; // a counter reaches the cards only as text
    ValueArrays map;
    fillMapDevice(*device, map);
    // The number keeps the full value although the text of the same entry is rounded to "0.46".
    EXPECT_FLOAT_EQ(map.MunData[0], 0.456f);
    EXPECT_FLOAT_EQ(map.MunData[44], 44.456f);
    // These four hold a fixed 1 whatever the device answers; the 99999 set above for entry 17 does
    // not show.
    for (int n : {17, 33, 34, 40})
        EXPECT_EQ(map.MunData[n], 1.0f) << n;
    // Entries 21, 26 and 31 do have the text "0" on the map; the others listed have no text
    // either.
    for (int n : {18, 19, 21, 23, 24, 26, 28, 29, 31, 45, 46, 47, 48, 49, 50})
        EXPECT_EQ(map.MunData[n], 0.0f) << n;
    // 5.27 per cent reads "05.3", and the number is what that text reads as.
    EXPECT_FLOAT_EQ(map.MunData[35], 5.3f);
}

TEST(ValueIndex, FlagsReachTheDeviceBoardsOnly)
{
    const auto device = awkwardDevice(QStringLiteral("Roof"), 7);
    device->flags[3] = device->flags[40] = true;
    device->ups[5] = true;
    ValueArrays map, single, hybrid;
    fillMapDevice(*device, map);
    fillSingleDevice(*device, single);
    fillHybridDevice(*device, hybrid);
    // The map fill leaves the flags as they were in the new arrays, all false, though the device
    // has two set.
    EXPECT_FALSE(map.ErrorOut.contains(true));
    EXPECT_TRUE(single.ErrorOut[3] && single.ErrorOut[40]);
    // The UPS flag is set on the device, but only the hybrid fill takes it over.
    EXPECT_FALSE(single.UPSError.contains(true));
    EXPECT_TRUE(hybrid.ErrorOut[3] && hybrid.ErrorOut[40] && hybrid.UPSError[5]);
    EXPECT_EQ(hybrid.UPSError.count(true), 1);
}

TEST(ValueIndex, AFailingGetterGivesItsNeutralValueAndTheFillGoesOn)
{
    const auto device = awkwardDevice(QStringLiteral("Roof"), 7);
    // Getters named here fail when called. The neutral 0 still goes through the pattern of its
    // entry, so it reads "0" in a general text but "00.0" for the efficiency.
    device->failing = {QStringLiteral("GetAC_frequency"), QStringLiteral("GetIllumination"),
                       QStringLiteral("GetAlarmAndError"), QStringLiteral("GetEffect")};
    device->flags[1] = true;
    ValueArrays map, single;
    fillMapDevice(*device, map);
    fillSingleDevice(*device, single);
    EXPECT_EQ(map.TxtData[6], QLatin1String("0"));
    EXPECT_EQ(map.TxtData[20], QLatin1String("0"));
    EXPECT_EQ(map.TxtData[35], QLatin1String("00.0"));
    // Entry 44 is the last one the map fills, so its value shows that the fill ran to the end past
    // the failures.
    EXPECT_EQ(map.TxtData[44], QLatin1String("44.456"));
    // Flag 1 is set on the device, but with the getter of the flags failing none is reported.
    EXPECT_FALSE(single.ErrorOut.contains(true));
    EXPECT_EQ(single.TxtData[0], QLatin1String("0.46"));
}

TEST(ValueIndex, GeneralTextIsPlainWithAPoint)
{
    // 0.1 + 0.2 is slightly more than 0.3 as a double, so the expected "0.3" needs rounding to
    // fewer digits than the type can hold. Negative zero loses its sign.
    const std::pair<double, const char*> doubles[] = {{0, "0"}, {-0.0, "0"}, {1234567.5, "1234567.5"},
                                                      {0.1 + 0.2, "0.3"}, {1e20, "1E+20"}, {-2.5, "-2.5"}};
    for (const auto& [value, text] : doubles)
        EXPECT_EQ(generalText(value), QLatin1String(text)) << value;
    // The element type must stay Single to pick that overload: it gives seven significant digits,
    // so 12345678 turns into 1.234568E+07, where a double would print in full.
    const std::pair<Single, const char*> singles[] = {{230.1f, "230.1"}, {12345678.f, "1.234568E+07"}, {0.1f, "0.1"}};
    for (const auto& [value, text] : singles)
        EXPECT_EQ(generalText(value), QLatin1String(text)) << value;
}

TEST(ValueIndex, PlantTotalSumsAveragesAndCurrents)
{
    auto a = std::make_shared<test::FakeDevice>();
    auto b = std::make_shared<test::FakeDevice>();
    a->values = {{0, 2.5}, {1, 230}, {11, 300}, {12, 0}, {15, 1.25}, {16, 1}, {17, 1000.4}, {20, 850}, {22, 31.5},
                 {33, 10.25}, {34, 20.5}};
    b->values = {{0, 1.5}, {1, 240}, {11, 100}, {12, 0}, {15, 0.75}, {16, 2}, {17, 2000.4}, {20, 1}, {22, 2},
                 {33, 0.1}, {34, 0.1}};
    ValueArrays plant;
    fillPlantTotal({a, b}, plant);
    // Entry 1 is the average (230 + 240) / 2 = 235, and entry 4 comes from the totals: 4.00 * 1000
    // / 235 = 17.02. Adding up currents per device would give 17.1. Entry 14 is 0.0 because the
    // voltage in entry 12 is 0. Entry 20 is the value of a, neither the sum 851 nor an average.
    // Entry 47 is 1000.4 + 2000.4 = 3000.8, rounded after adding; rounding each first would give
    // 3000.
    const std::pair<int, const char*> expected[] = {
        {0, "4.00"}, {1, "235"}, {4, "17.0"}, {11, "200"}, {12, "0"}, {13, "10.0"}, {14, "0.0"}, {15, "2.00"},
        {16, "3.00"}, {20, "850"}, {22, "31.5"}, {46, "4.00"}, {47, "3001"}, {48, "10.4"}, {49, "21"},
        {2, ""}, {17, ""}, {25, ""}, {33, ""}, {35, ""}, {45, ""}, {50, ""}};
    for (const auto& [n, text] : expected)
        EXPECT_EQ(plant.TxtData[n], QLatin1String(text)) << n;
    EXPECT_FALSE(plant.ErrorOut.contains(true));

    // Every phase voltage 0: the current reads 0.0, never a division by zero.
    ValueArrays still;
    // A device with no values set answers 0 throughout, so sums and voltages are all 0.
    fillPlantTotal({std::make_shared<test::FakeDevice>()}, still);
    EXPECT_EQ(still.TxtData[4], QLatin1String("0.0"));
    EXPECT_EQ(still.TxtData[0], QLatin1String("0.00"));
}

} // namespace
} // namespace lv
