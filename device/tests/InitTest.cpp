// Set-up of a Machine: model table, sensor flag, link text, the values each model provides, the state
// right after Init, and members that take a link before Init.
#include "tests/support/DeviceTestSupport.h"

#include "platform/Messages.h"

using namespace lv;
using namespace lv::test;

namespace {

// Checks what Init makes of its arguments: type and battery from the model name, links from the
// link text, sensor addresses from the sensor flag, and the list of values the device provides.
// Most tests are tables of cases, each setting up a new Machine with Init and reading the result
// through getters, with no reply decoded. An unknown model is still set up, as type 0, after one
// message to the user. The last test covers the state before Init, when no link exists.
struct ModelCase {
    const char* name;
    const char* model;
    Integer type;
    bool battery;
    bool known;
};

class ModelTable : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelTable, TypeAndBatteryFromTheExactName)
{
    const ModelCase& c = GetParam();
    // The list of shown messages is shared by all tests in the process, so it is emptied before
    // Init for the count below to be about this case alone.
    Messages::clearShown();
    Machine m;
    m.Init(QStringLiteral("00000"), 1, QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"), QString::fromUtf8(c.model));
    EXPECT_EQ(m.GetMachine_Type(), c.type);
    EXPECT_EQ(m.GetHaveBattery(), c.battery);
    EXPECT_EQ(m.GetMachineModel(), QString::fromUtf8(c.model));
    if (c.known) {
        EXPECT_TRUE(Messages::shown().empty());
    } else {
        // Asserted, not just expected, because the next lines read element 0.
        ASSERT_EQ(Messages::shown().size(), 1u);
        EXPECT_EQ(Messages::shown()[0].text, QStringLiteral("No Defind Model In FleetLink"));
        EXPECT_EQ(Messages::shown()[0].buttons, MessageButtons::Ok);
    }
}

// Names match exactly: another case or a trailing blank makes a model unknown. Its name is kept as
// given all the same, and it gets type 0 without battery.
INSTANTIATE_TEST_SUITE_P(Models, ModelTable,
    ::testing::Values(ModelCase{"VR1020", "VR1020", 0, false, true},
                      ModelCase{"GMRT51LB", "GMRT51LB", 0, false, true},
                      ModelCase{"Miravo_3_6_TL", "Miravo 3.6 TL", 0, false, true},
                      ModelCase{"H7_5000", "H7 5000", 0, false, true},
                      ModelCase{"W58A", "W58A", 1, false, true},
                      ModelCase{"W69H215N", "W69H215N", 1, false, true},
                      ModelCase{"W69H215G", "W69H215G", 2, true, true},
                      ModelCase{"Hybrid", "Hybrid", 3, true, true},
                      ModelCase{"hybrid_lower_case", "hybrid", 0, false, false},
                      ModelCase{"GMRT41L7A", "GMRT41L7A", 0, false, false},
                      ModelCase{"JD_2000", "2KW JD 2000", 0, false, false},
                      ModelCase{"trailing_blank", "VR1020 ", 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Link text and sensor flag with the links they must give. adjunct is the highest link index, so
// links holds one entry more than its value.
struct LinkCase {
    const char* name;
    const char* model;
    const char* sensor;
    const char* setStr;
    Integer adjunct;
    std::vector<std::pair<float, EnumConnectType>> links;
};

class LinkText : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkText, LinksFromPairs)
{
    const LinkCase& c = GetParam();
    Machine m;
    m.Init(QStringLiteral("00000"), 1, QString::fromLatin1(c.sensor), 5, 6, QString::fromLatin1(c.setStr),
           QString::fromLatin1(c.model));
    ASSERT_EQ(m.AdjunctNum(), c.adjunct);
    // Stops a case whose table entry disagrees with itself, before the loop indexes links up to
    // adjunct.
    ASSERT_EQ(int(c.links.size()), c.adjunct + 1);
    for (Integer k = 0; k <= c.adjunct; ++k) {
        EXPECT_EQ(m.GetLineMun(k), c.links[size_t(k)].first) << "link " << k;
        EXPECT_EQ(m.GetConnectType(k), c.links[size_t(k)].second) << "link " << k;
        EXPECT_FALSE(m.GetIsConnect(k));
    }
    // The first index past the last link must raise an error, which shows that no surplus link was
    // made from leftover pairs.
    EXPECT_EQ(errorOf([&] { m.GetLineMun(Integer(c.adjunct + 1)); }), SubscriptOutOfRange);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkText,
    ::testing::Values(
        LinkCase{"hybrid_no_sensor", "Hybrid", "F", "3,RS232", 1, {{3, RS232}, {3, RS232}}},
        LinkCase{"hybrid_sensor", "Hybrid", "T", "3,RS232,4,USB", 2, {{3, RS232}, {3, RS232}, {4, USB}}},
        LinkCase{"ascii_sensor", "W58A", "T", "0,RS232,1,RJ45", 1, {{0, RS232}, {1, RJ45}}},
        LinkCase{"unknown_model_pairs_in_order", "hybrid", "T", "3,RS232,4,USB", 1, {{3, RS232}, {4, USB}}},
        LinkCase{"missing_sensor_pair", "VR1020", "T", "2,USB", 1, {{2, USB}, {0, RS232}}},
        LinkCase{"line_not_a_number", "VR1020", "F", "x,RJ45", 0, {{0, RJ45}}},
        LinkCase{"line_beyond_16_bits", "VR1020", "F", "70000,USB", 0, {{0, USB}}},
        LinkCase{"line_half_to_even_down", "VR1020", "F", "2.5,RJ45", 0, {{2, RJ45}}},
        LinkCase{"line_half_to_even_up", "VR1020", "F", "3.5,RJ45", 0, {{4, RJ45}}},
        LinkCase{"kind_exact_case_only", "VR1020", "F", "2,rj45", 0, {{2, RS232}}},
        LinkCase{"sensor_flag_lower_case_t", "VR1020", "t", "1,USB,2,USB", 0, {{1, USB}}},
        LinkCase{"sensor_flag_word_True", "VR1020", "True", "1,USB,2,USB", 0, {{1, USB}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both calls pass addresses 5 and 6. Without the exact flag T there is no sensor link, and the
// addresses then read 0 instead of the values passed.
TEST(Init, SensorAddressesKeptOnlyWithSensorLink)
{
    Machine with, without;
    with.Init(QStringLiteral("00000"), 1, QStringLiteral("T"), 5, 6, QStringLiteral("0,RS232,1,RS232"));
    without.Init(QStringLiteral("00000"), 1, QStringLiteral("t"), 5, 6, QStringLiteral("0,RS232"));
    EXPECT_TRUE(with.HaveSensor());
    EXPECT_EQ(with.TempatureNum(), 5);
    EXPECT_EQ(with.IlluminationNum(), 6);
    EXPECT_FALSE(without.HaveSensor());
    EXPECT_EQ(without.TempatureNum(), 0);
    EXPECT_EQ(without.IlluminationNum(), 0);
}

// The value indexes a model must provide, with or without a sensor; an index left out of the list
// must be reported as not provided.
struct InfoCase {
    const char* name;
    const char* model;
    bool sensor;
    std::vector<int> provided;
};

class ValuesProvided : public ::testing::TestWithParam<InfoCase> {};

TEST_P(ValuesProvided, ExactlyTheListedIndexes)
{
    const InfoCase& c = GetParam();
    Machine m;
    // Two pairs are passed in each case; a set-up without a sensor leaves the second one unused.
    m.Init(QStringLiteral("00000"), 1, c.sensor ? QStringLiteral("T") : QStringLiteral("F"), 2, 3,
           QStringLiteral("0,RS232,1,RS232"), QString::fromLatin1(c.model));
    // Runs over the whole valid range 0 to 50, so a value provided by mistake fails the test as
    // well as a missing one.
    for (int n = 0; n <= 50; ++n) {
        const bool listed = std::find(c.provided.begin(), c.provided.end(), n) != c.provided.end();
        EXPECT_EQ(m.GetHaveInfomation(n), listed) << "value " << n;
    }
}

// A sensor adds 20 and 22 to the jbus and Hybrid lists. The ASCII lists have them either way,
// since those replies carry illuminances and temperatures themselves. The battery model adds 36 to
// 39 and the Hybrid 41 to 44.
INSTANTIATE_TEST_SUITE_P(Models, ValuesProvided,
    ::testing::Values(
        InfoCase{"jbus", "VR1020", false, {0, 1, 4, 6, 11, 12, 13, 14, 15, 16, 17, 33, 34, 35}},
        InfoCase{"jbus_sensor", "VR1020", true, {0, 1, 4, 6, 11, 12, 13, 14, 15, 16, 17, 20, 22, 33, 34, 35}},
        InfoCase{"ascii", "W58F", false, {0, 1, 11, 13, 15, 17, 20, 22, 25, 27, 30, 32, 33, 34}},
        InfoCase{"ascii_sensor_same", "W58F", true, {0, 1, 11, 13, 15, 17, 20, 22, 25, 27, 30, 32, 33, 34}},
        InfoCase{"ascii_battery", "W69H215G", false, {0, 1, 11, 13, 15, 17, 20, 22, 25, 27, 30, 32, 33, 34, 36, 37, 38, 39}},
        InfoCase{"hybrid", "Hybrid", false, {0, 1, 4, 6, 11, 12, 13, 14, 15, 16, 17, 33, 34, 35, 41, 42, 43, 44}},
        InfoCase{"hybrid_sensor", "Hybrid", true, {0, 1, 4, 6, 11, 12, 13, 14, 15, 16, 17, 20, 22, 33, 34, 35, 41, 42, 43, 44}},
        InfoCase{"unknown_model_as_jbus", "5KW JD 5000", false, {0, 1, 4, 6, 11, 12, 13, 14, 15, 16, 17, 33, 34, 35}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Init, FreshDeviceState)
{
    Machine m;
    // The arguments left out take their defaults, model VR1020 and name Machine, which are checked
    // below.
    m.Init(QStringLiteral("00007"), 7, QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"));
    EXPECT_EQ(m.GetMachineMun(), 7.0f);
    EXPECT_EQ(m.GetTableName(), QStringLiteral("00007"));
    EXPECT_EQ(m.GetMachineModel(), QStringLiteral("VR1020"));
    EXPECT_EQ(m.GetHumanName(), QStringLiteral("Machine"));
    EXPECT_EQ(m.UPSNum(), 33);
    // Health is 1 right after Init because flag 16 is up until each link has answered.
    EXPECT_EQ(m.GetHealth(), 1);
    const AlarmFlags flags = alarmFlags(m);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(flags[size_t(i)], i == 16) << "flag " << i;
    // GetEffect is among these although it divides: with no input it divides by 1, so zero output
    // gives 0.
    for (float value : {m.GetOutput_power(), m.GetAC_voltage_phase_R(), m.GetAC_frequency(), m.GetDC1_input_current(),
                        m.GetBattery_Voltage(), m.GetUPS_OutVol(), m.GetIllumination(0), m.GetTemperature(2), m.GetEffect()})
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(m.GetTotal_power(), 0.0);
    EXPECT_EQ(m.GetSaveMoney(), 0.0);
    EXPECT_TRUE(m.GetModeName().isEmpty());
    EXPECT_EQ(m.GetCommandNum(), 0);
}

TEST(Init, LinkMembersFailBeforeInit)
{
    Machine m;
    EventLog log(m);
    EXPECT_EQ(errorOf([&] { m.GetIsConnect(0); }), SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { m.DisConnect(0); }), SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { m.AddErrorConnect(0); }), SubscriptOutOfRange);
    // Once set up as device 1, a Machine decodes this reply to an output power of 12.34. Here the
    // link index fails first, so nothing is stored and no event is raised.
    EXPECT_EQ(errorOf([&] { m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34); }),
              SubscriptOutOfRange);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(m.GetOutput_power(), 0.0f);
}

} // namespace
