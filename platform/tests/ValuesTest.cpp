/*
 * Fixes how texts become numbers, how numbers are narrowed to whole ones and how they are written
 * as text. Two rounding rules apply: narrowing takes a half to the even neighbour, while
 * formatNumber takes it away from zero, so 2.5 becomes 2 in toInteger but 3 with the pattern "0".
 */
#include "platform/LvError.h"
#include "platform/Values.h"

#include <gtest/gtest.h>

using namespace lv;

struct NumberCase {
    const char* name;
    const char* text;
    double value;
};

class LeadingNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumber, ReadsTheNumberAtTheStart)
{
    EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(GetParam().text)), GetParam().value);
}

// Reading stops at the first character that cannot continue the number, and text without one gives
// 0, not an error. &H1F is hexadecimal: 16 + 15 = 31.
INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumber,
    ::testing::Values(NumberCase{"plain", "500", 500}, NumberCase{"fraction", "0.25", 0.25},
                      NumberCase{"negative", "-12.5kW", -12.5}, NumberCase{"leading_blanks", "  7&x", 7},
                      NumberCase{"comma_stops", "1,5", 1}, NumberCase{"no_number", "abc", 0},
                      NumberCase{"empty", "", 0}, NumberCase{"only_point", ".", 0},
                      NumberCase{"point_first", ".5", 0.5}, NumberCase{"exponent", "1e3", 1000},
                      NumberCase{"broken_exponent", "2e", 2}, NumberCase{"hex", "&H1F", 31}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommatoDot, TurnsDecimalCommasIntoPoints)
{
    // leadingNumber alone would stop at the comma and give 0.
    EXPECT_DOUBLE_EQ(CommatoDot(QStringLiteral("0,5")), 0.5);
    EXPECT_DOUBLE_EQ(CommatoDot(QStringLiteral("12.75")), 12.75);
    EXPECT_DOUBLE_EQ(CommatoDot(QStringLiteral("x")), 0);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (auto [in, out] : cases)
        EXPECT_EQ(toInteger(in), out) << in;
    EXPECT_EQ(toLong(2147483646.5), 2147483646);
    EXPECT_EQ(toByte(254.5), 254);
}

TEST(Rounding, OutOfRangeIsOverflow)
{
    // The range is checked after rounding: 32767.5 goes to the even 32768, which is too large.
    for (double v : {32767.5, -32768.6, 1e9}) {
        try {
            toInteger(v);
            ADD_FAILURE() << v;
        } catch (const LvError& e) {
            EXPECT_EQ(e.number(), Overflow);
        }
    }
    EXPECT_EQ(toInteger(32767.4), 32767);
    // This half goes to the even -32768, the lowest value allowed.
    EXPECT_EQ(toInteger(-32768.5), -32768);
    EXPECT_THROW(toLong(3e9), LvError);
    EXPECT_THROW(toByte(-1), LvError);
    EXPECT_THROW(readInteger(QStringLiteral("40000")), LvError);
}

TEST(FormatNumber, Patterns)
{
    EXPECT_EQ(formatNumber(3.14159, QStringLiteral("0.00")), QStringLiteral("3.14"));
    EXPECT_EQ(formatNumber(2.5, QStringLiteral("0")), QStringLiteral("3"));
    EXPECT_EQ(formatNumber(0.05, QStringLiteral("0.0")), QStringLiteral("0.1"));
    EXPECT_EQ(formatNumber(7, QStringLiteral("00")), QStringLiteral("07"));
    EXPECT_EQ(formatNumber(-1.25, QStringLiteral("0.0")), QStringLiteral("-1.3"));
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(formatNumber(-0.01, QStringLiteral("0.0")), QStringLiteral("0.0"));
    EXPECT_EQ(formatNumber(1234567, QStringLiteral("#,##0")), QStringLiteral("1,234,567"));
    EXPECT_EQ(formatNumber(123, QStringLiteral("00")), QStringLiteral("123"));
}
