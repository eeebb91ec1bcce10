// Alarm, error and UPS flags: flag words, the derived flags 16..19, the order of alarm events, and
// handlers that call back into the Machine while it raises them.
#include "tests/support/DeviceTestSupport.h"

using namespace lv;
using namespace lv::test;

namespace {

struct WordCase {
    const char* name;
    int offset;     // image offset of the flag word
    int word;
    std::vector<int> flags; // AlarmWord numbers set
};

class FlagWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(FlagWords, BitKGivesFlagStartPlusK)
{
    const WordCase& c = GetParam();
    Machine m;
    initJbus(m);
    putImage(m, c.offset, words({c.word}));
    const AlarmFlags flags = alarmFlags(m);
    for (int i = 0; i < 64; ++i) {
        const bool expected = std::find(c.flags.begin(), c.flags.end(), i) != c.flags.end();
        EXPECT_EQ(flags[size_t(i)], expected) << "flag " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Words, FlagWords,
    ::testing::Values(WordCase{"alarm_bit_0", 0, 0x0001, {0}}, WordCase{"alarm_bit_15", 0, 0x8000, {15}},
                      WordCase{"word2_bits_0_to_3_never_reach_16_to_19", 2, 0x000F, {}},
                      WordCase{"word2_bit_4_is_flag_20", 2, 0x0010, {20}},
                      WordCase{"word2_bit_15_is_flag_31", 2, 0x8000, {31}},
                      WordCase{"error_bit_0_is_32", 32, 0x0001, {32}},
                      WordCase{"error_word34_bit_15_is_63", 34, 0x8000, {63}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Flags, AlarmsBeforeErrorsInRisingOrder)
{
    Machine m;
    initJbus(m);
    EventLog log(m);
    m.PotocalToData(fixture("jbus-inverter-flags-c000-40-bytes.bin"), 0xC000, 0, 40);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("connect 0"), QStringLiteral("alarm 3 on"), QStringLiteral("alarm 16 off"),
                                       QStringLiteral("alarm 32 on"), QStringLiteral("alarm 63 on")}));
    EXPECT_EQ(m.GetHealth(), 2);

    // The same flags again raise nothing; clearing them raises the falls in the same order.
    m.PotocalToData(fixture("jbus-inverter-flags-c000-40-bytes.bin"), 0xC000, 0, 40);
    EXPECT_TRUE(log.take().isEmpty());
    putImage(m, 0, QByteArray(40, 0));
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("alarm 3 off"), QStringLiteral("alarm 32 off"), QStringLiteral("alarm 63 off")}));
    EXPECT_EQ(m.GetHealth(), 0);
}

TEST(Flags, FlagThatRisesAndFallsBetweenComparisonsRaisesNothing)
{
    Machine m;
    initJbus(m);
    putImage(m, 64, words({100}));
    EventLog log(m);
    m.SetMemory(0, 2, words({0x0004}), 0); // alarm 2 in the image, no decoding
    m.SetMemory(0, 2, words({0}), 0);
    putImage(m, 64, words({100}));
    EXPECT_TRUE(log.events.isEmpty());
}

TEST(Flags, UpsFlagsOfAHybrid)
{
    Machine m;
    initHybrid(m);
    EventLog log(m);
    m.PotocalToData(fixture("hybrid-ups-alarm-1080-8-bytes.bin"), 0x1080, 1, 8);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("connect 1"), QStringLiteral("alarm 17 on")}));
    m.PotocalToData(fixture("hybrid-ups-status-1040-8-bytes.bin"), 0x1040, 1, 8);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("alarm 18 on"), QStringLiteral("alarm 19 on")}));

    UpsFlags status{}, alarm{};
    m.GetUpsSTATUS(status);
    m.GetUpsAlarm(alarm);
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(status[i], i == 5 || i == 15) << "status " << i;
        EXPECT_EQ(alarm[i], i == 0) << "alarm " << i;
    }
}

TEST(Flags, Flag16FallsWhenTheLastLinkAnswers)
{
    Machine m;
    initHybrid(m, true); // links 0 inverter, 1 UPS, 2 sensor
    EventLog log(m);
    const QByteArray inverterValues = modbusFrom(fixture("jbus-inverter-values-c040-34-bytes.bin"), 4);
    m.PotocalToData(inverterValues, 0xC040, 0, 34);
    m.PotocalToData(fixture("hybrid-ups-values-10c0-96-bytes.bin"), 0x10C0, 1, 96);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("connect 0"), QStringLiteral("connect 1")}));
    EXPECT_EQ(m.GetHealth(), 1);
    m.PotocalToData(fixture("sensor-temperature-d000-2-bytes.bin"), 0xD000, 2, 2);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("connect 2"), QStringLiteral("alarm 16 off")}));
    EXPECT_EQ(m.GetHealth(), 0);

    m.DisConnect(2);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("disconnect 2"), QStringLiteral("alarm 16 on")}));
    // Replies of the other links keep flag 16 up while link 2 is lost.
    m.PotocalToData(inverterValues, 0xC040, 0, 34);
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_TRUE(alarmFlags(m)[16]);
}

TEST(Flags, AlarmHandlerSeesEveryFlagOfTheReply)
{
    Machine m;
    initJbus(m);
    std::vector<std::pair<int, int>> seen; // flag, health at its event
    AlarmFlags atFirst{};
    QObject::connect(&m, &Machine::EventAlarm, [&](Integer index, bool) {
        if (seen.empty())
            m.GetAlarmAndError(atFirst);
        seen.emplace_back(index, m.GetHealth());
    });
    m.PotocalToData(fixture("jbus-inverter-flags-c000-40-bytes.bin"), 0xC000, 0, 40);
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [flag, health] : seen)
        EXPECT_EQ(health, 2) << "at the event of flag " << flag << ", error flags 32 and 63 are already set";
    EXPECT_TRUE(atFirst[3]);
    EXPECT_FALSE(atFirst[16]);
    EXPECT_TRUE(atFirst[32]);
    EXPECT_TRUE(atFirst[63]);
}

TEST(Flags, HandlerThatLosesTheLinkInsideTheComparison)
{
    Machine m;
    initJbus(m);
    EventLog log(m);
    bool once = false;
    QObject::connect(&m, &Machine::EventAlarm, [&](Integer index, bool on) {
        if (index == 3 && on && !once) {
            once = true;
            m.DisConnect(0); // raises its own events and compares again, inside this one
        }
    });
    m.PotocalToData(fixture("jbus-inverter-flags-c000-40-bytes.bin"), 0xC000, 0, 40);
    // Flag 16 fell and rose again before any comparison reached it, so it raises nothing; the inner
    // comparison reports the errors and the outer one finds nothing left to report.
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("connect 0"), QStringLiteral("alarm 3 on"), QStringLiteral("disconnect 0"),
                                       QStringLiteral("alarm 32 on"), QStringLiteral("alarm 63 on")}));
    EXPECT_FALSE(m.GetIsConnect(0));
    EXPECT_TRUE(alarmFlags(m)[16]);
}

} // namespace
