// The command stack and the getters that compute, convert or check an index.
#include "tests/support/DeviceTestSupport.h"

using namespace lv;
using namespace lv::test;

namespace {

// Checks the command stack of a Machine and the getters that do more than return a stored field.
// The stack works without Init and is kept through it. The getter tests first bring values in, by
// writing register words into the image or by decoding a reply, and then compare the computed
// result. Errors are expected as codes caught by errorOf, which gives SubscriptOutOfRange,
// TypeMismatch or Overflow.
TEST(CommandStack, LastInFirstOut)
{
    Machine m;
    EXPECT_EQ(m.GetCommandNum(), 0);
    EXPECT_EQ(m.GetCommand(), QString());
    // On an empty stack, reading and deleting both give an empty text without an error, and the
    // count does not go below 0.
    EXPECT_EQ(m.DelCommand(), QString());
    EXPECT_EQ(m.GetCommandNum(), 0);

    m.AddCommand(QStringLiteral("A"));
    m.AddCommand(QStringLiteral("B"));
    EXPECT_EQ(m.GetCommandNum(), 2);
    EXPECT_EQ(m.GetCommand(), QStringLiteral("B"));
    // DelCommand gives an empty text even when it removes a command, so a caller who needs the
    // command must read it with GetCommand first.
    EXPECT_EQ(m.DelCommand(), QString());
    EXPECT_EQ(m.GetCommandNum(), 1);
    EXPECT_EQ(m.GetCommand(), QStringLiteral("A"));

    // Init leaves the stack alone.
    initJbus(m);
    EXPECT_EQ(m.GetCommand(), QStringLiteral("A"));
}

TEST(CommandStack, OverflowBeyond32767LeavesTheStack)
{
    Machine m;
    for (int i = 0; i < 32767; ++i)
        m.AddCommand(QStringLiteral("T"));
    // Swaps the top entry for a distinct one while the count returns to 32767, so the check after
    // the refused push can tell that the old top is still there.
    m.DelCommand();
    m.AddCommand(QStringLiteral("top"));
    EXPECT_EQ(m.GetCommandNum(), 32767);
    EXPECT_EQ(errorOf([&] { m.AddCommand(QStringLiteral("X")); }), Overflow);
    EXPECT_EQ(m.GetCommandNum(), 32767);
    EXPECT_EQ(m.GetCommand(), QStringLiteral("top"));
}

// One output power and two input powers with the percentage expected: 150 over 100 + 100 gives 75.
struct EffectCase {
    const char* name;
    int power; // hundredths of a kW, as in the registers
    int input1;
    int input2;
    float effect;
};

class Effect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(Effect, OutputOverInputInPercentAtMost99)
{
    const EffectCase& c = GetParam();
    Machine m;
    initJbus(m);
    // Output power lies at image offset 64 and the two input powers side by side from offset 94.
    putImage(m, 64, words({c.power}));
    putImage(m, 94, words({c.input1, c.input2}));
    EXPECT_FLOAT_EQ(m.GetEffect(), c.effect);
}

// The cut to 99 works only upwards: 350 over 350 would be 100 and becomes 99, while -100 over 400
// stays -25. With no input the divisor is 1 kW, so 0.50 kW gives 50.
INSTANTIATE_TEST_SUITE_P(Powers, Effect,
    ::testing::Values(EffectCase{"quotient_100_cut_to_99", 350, 200, 150, 99.0f},
                      EffectCase{"no_input_divides_by_1_and_cuts", 250, 0, 0, 99.0f},
                      EffectCase{"no_input_half_kw", 50, 0, 0, 50.0f},
                      EffectCase{"three_quarters", 150, 100, 100, 75.0f},
                      EffectCase{"negative_output_no_lower_bound", -100, 200, 200, -25.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Getters, SavingsMultiplyTheEnergyCounter)
{
    Machine m;
    m.Init(QStringLiteral("00001"), 7, QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"), QStringLiteral("VR1020"),
           QStringLiteral("Roof"), 0.1, 0.7);
    // The reply must carry address 7, the number given to Init, or it would count as another
    // device's. Its four bytes, highest first, are 0x04D2 = 1234, which the factors 0.1 and 0.7
    // turn into 123.4 and 863.8.
    m.PotocalToData(readReply(bytes({0, 0, 0x04, 0xD2}), 7), 0xC062, 0, 4); // energy 1234
    EXPECT_DOUBLE_EQ(m.GetSaveMoney(), 123.4);
    EXPECT_DOUBLE_EQ(m.GetSaveCO2(), 863.8);
    EXPECT_EQ(m.GetMachineMun(), 7.0f);
    EXPECT_EQ(m.GetHumanName(), QStringLiteral("Roof"));
}

struct InfoIndexCase {
    const char* name;
    QVariant index;
    bool provided;
    int error;
};

class HaveInfomation : public ::testing::TestWithParam<InfoIndexCase> {};

TEST_P(HaveInfomation, IndexAsNumberOrText)
{
    const InfoIndexCase& c = GetParam();
    Machine m;
    initJbus(m); // provides 0,1,4,6,11..17,33,34,35
    if (c.error) {
        EXPECT_EQ(errorOf([&] { m.GetHaveInfomation(c.index); }), c.error);
        return;
    }
    EXPECT_EQ(m.GetHaveInfomation(c.index), c.provided);
}

// The halves are chosen so that the rounding shows: 4.5 goes to 4 and 5.5 to 6, both provided,
// whereas 5 is not.
INSTANTIATE_TEST_SUITE_P(Indexes, HaveInfomation,
    ::testing::Values(InfoIndexCase{"number_4", QVariant(4), true, 0},
                      InfoIndexCase{"text_4", QVariant(QStringLiteral("4")), true, 0},
                      InfoIndexCase{"number_5", QVariant(5), false, 0},
                      InfoIndexCase{"text_5", QVariant(QStringLiteral("5")), false, 0},
                      InfoIndexCase{"half_to_even_down", QVariant(4.5), true, 0},
                      InfoIndexCase{"half_to_even_up", QVariant(5.5), true, 0},
                      InfoIndexCase{"empty_is_0", QVariant(), true, 0},
                      InfoIndexCase{"last_index_50", QVariant(50), false, 0},
                      InfoIndexCase{"index_51", QVariant(51), false, SubscriptOutOfRange},
                      InfoIndexCase{"minus_1", QVariant(-1), false, SubscriptOutOfRange},
                      InfoIndexCase{"text_not_a_number", QVariant(QStringLiteral("abc")), false, TypeMismatch},
                      InfoIndexCase{"beyond_32_bits", QVariant(1e12), false, Overflow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Getters, SensorIndexesZeroToTwo)
{
    Machine m;
    initJbus(m);
    EXPECT_EQ(m.GetIllumination(1), 0.0f);
    EXPECT_EQ(m.GetTemperature(2), 0.0f);
    // There are three sensor slots, so -1 and 3 are the nearest indexes outside on either side.
    for (Integer index : {Integer(-1), Integer(3)}) {
        EXPECT_EQ(errorOf([&] { m.GetIllumination(index); }), SubscriptOutOfRange);
        EXPECT_EQ(errorOf([&] { m.GetTemperature(index); }), SubscriptOutOfRange);
    }
}

} // namespace
