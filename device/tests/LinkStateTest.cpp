// Link state: missed polls, losing a link, the values a lost link clears (and keeps cleared), health,
// and link numbers outside the device.
#include "tests/support/DeviceTestSupport.h"

using namespace lv;
using namespace lv::test;

namespace {

// Misses are counted per link, and three are tolerated. The fourth drops the link, raises the
// disconnect event first and then alarm flag 16; a host that reacts to these events relies on that
// order.
TEST(LinkState, FourthMissedPollLosesAConnectedLink)
{
    Machine m;
    initJbus(m);
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    // The log starts after the first good reply, so the connect events of the set-up do not appear
    // in it.
    EventLog log(m);
    for (int i = 0; i < 3; ++i)
        m.AddErrorConnect(0);
    EXPECT_TRUE(m.GetIsConnect(0));
    EXPECT_TRUE(log.events.isEmpty());
    m.AddErrorConnect(0);
    EXPECT_FALSE(m.GetIsConnect(0));
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("disconnect 0"), QStringLiteral("alarm 16 on")}));
    // Counting far past the limit checks that the loss is reported on the change of state, not on
    // each miss above three.
    for (int i = 0; i < 500; ++i)
        m.AddErrorConnect(0);
    EXPECT_TRUE(log.events.isEmpty()) << "a lost link raises nothing more";

    // A good reply connects it again and clears the count: three misses are tolerated once more.
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("connect 0"), QStringLiteral("alarm 16 off")}));
    for (int i = 0; i < 3; ++i)
        m.AddErrorConnect(0);
    EXPECT_TRUE(m.GetIsConnect(0));
}

// Six misses in total keep the link because the count is cleared halfway; the fourth one after the
// clearing loses it, so the limit itself is unchanged.
TEST(LinkState, ClearErrorTimeRestartsTheCount)
{
    Machine m;
    initJbus(m);
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    for (int i = 0; i < 3; ++i)
        m.AddErrorConnect(0);
    m.ClearErrorTime(0);
    for (int i = 0; i < 3; ++i)
        m.AddErrorConnect(0);
    EXPECT_TRUE(m.GetIsConnect(0));
    m.AddErrorConnect(0);
    EXPECT_FALSE(m.GetIsConnect(0));
}

// Missed polls can only lose a link that was connected before. A device that is switched off from
// the start thus raises no alarm, and shows its state through health 1 alone.
TEST(LinkState, LinkThatNeverAnsweredRaisesNothing)
{
    Machine m;
    initJbus(m);
    EventLog log(m);
    for (int i = 0; i < 300; ++i)
        m.AddErrorConnect(0);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(m.GetHealth(), 1);
}

// A direct DisConnect emits its event on every call, even for a link already lost, whereas alarm
// 16 is raised only when the flag changes. AddErrorConnect differs: on a lost link it stays
// silent.
TEST(LinkState, DisConnectTwiceRaisesFlag16Once)
{
    Machine m;
    initJbus(m);
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    EventLog log(m);
    m.DisConnect(0);
    m.DisConnect(0);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("disconnect 0"), QStringLiteral("alarm 16 on"), QStringLiteral("disconnect 0")}));
}

TEST(LinkState, DisconnectHandlerWritesStageInsideTheCall)
{
    Machine m;
    initJbus(m);
    m.Stage = 1;
    m.Thread = 7;
    m.ThreadMax = 9;
    // A lambda connected without a receiver object runs directly inside the emit. No event loop is
    // running here, so a queued delivery would leave Stage at 1 when the last AddErrorConnect
    // returns.
    QObject::connect(&m, &Machine::MachineDisConnect, [&m](Integer) { m.Stage = 0; });
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    EXPECT_EQ(m.Stage, 1) << "decoding leaves the host's variables alone";
    for (int i = 0; i < 4; ++i)
        m.AddErrorConnect(0);
    EXPECT_EQ(m.Stage, 0);
    EXPECT_EQ(m.Thread, 7);
    EXPECT_EQ(m.ThreadMax, 9);
}

// Losing the inverter link zeroes the measured values but not the energy total, which is a running
// counter and not a momentary reading. The sensor link has its own connect state and keeps its
// readings.
TEST(LinkState, LostInverterLinkOfAJbusInverter)
{
    Machine m;
    initJbus(m, true);
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    m.PotocalToData(fixture("jbus-inverter-energy-c062-8-bytes.bin"), 0xC062, 0, 8);
    m.PotocalToData(fixture("sensor-temperature-d000-2-bytes.bin"), 0xD000, 1, 2);
    m.DisConnect(0);
    for (float value : {m.GetOutput_power(), m.GetAC_voltage_phase_R(), m.GetAC_output_current_L1(), m.GetAC_frequency(),
                        m.GetDC1_input_voltage(), m.GetDC2_input_current(), m.GetInput_power2(), m.GetBattery_Voltage(),
                        m.GetBattery_charge_Power()})
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(m.GetTotal_power(), 123456.0) << "the energy counter stays";
    EXPECT_EQ(m.GetTemperature(0), 25.0f) << "the sensor link still answers";

    // The sensor link's next reply decodes the whole image: the lost link's values stay 0, not the old
    // readings.
    m.PotocalToData(fixture("sensor-temperature-d000-2-bytes.bin"), 0xD000, 1, 2);
    EXPECT_EQ(m.GetOutput_power(), 0.0f);
    EXPECT_EQ(m.GetDC1_input_voltage(), 0.0f);
    EXPECT_EQ(m.GetBattery_Voltage(), 0.0f);
    EXPECT_EQ(m.GetTotal_power(), 123456.0);

    // Once the link answers again, its values are live again.
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    // The zeroing ends with the link's own good reply; a reply on the sensor link is not enough.
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 12.34f);
}

TEST(LinkState, LostSensorLinkOfAJbusInverter)
{
    Machine m;
    initJbus(m, true);
    answerInverterAndSensor(m);
    m.DisConnect(1);
    // The inverter reply decodes the whole image, the sensor words included, so it would bring the
    // old readings back if the lost link did not hold them at 0.
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    EXPECT_EQ(m.GetTemperature(0), 0.0f);
    EXPECT_EQ(m.GetIllumination(0), 0.0f);
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 12.34f);
}

// On a hybrid the UPS measurements depend on link 1 and the inverter values on link 0. The loss
// clears the former, also across the next inverter reply, while the alarm flags read from 0x1080
// survive.
TEST(LinkState, LostUpsLinkOfAHybrid)
{
    Machine m;
    initHybrid(m);
    const QByteArray inverterValues = modbusFrom(fixture("jbus-inverter-values-c040-34-bytes.bin"), 4);
    m.PotocalToData(inverterValues, 0xC040, 0, 34);
    m.PotocalToData(fixture("hybrid-ups-values-10c0-96-bytes.bin"), 0x10C0, 1, 96);
    m.PotocalToData(fixture("hybrid-ups-alarm-1080-8-bytes.bin"), 0x1080, 1, 8);
    m.DisConnect(1);
    m.PotocalToData(inverterValues, 0xC040, 0, 34);
    for (float value : {m.GetUPS_Load(), m.GetUPS_Battery_Capacity(), m.GetUPS_OutVol(), m.GetUPS_OutFrequency()})
        EXPECT_EQ(value, 0.0f);
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 12.34f) << "the inverter values stay";
    EXPECT_TRUE(alarmFlags(m)[17]) << "the UPS flag words are kept";
}

TEST(LinkState, LostLinkOfAnAsciiInverterClearsEverything)
{
    Machine m;
    initAscii(m, "W58A", true);
    m.PotocalToData(fixture("ascii-31-fields.txt"), 0, 0, -1);
    // Only link 0 has answered so far, yet disconnecting link 1 clears the inverter values as well
    // as the sensor ones. A Modbus inverter would keep those of the link still answering; here
    // just the energy total remains.
    m.DisConnect(1);
    for (float value : {m.GetOutput_power(), m.GetDC1_input_voltage(), m.GetBattery_Voltage(), m.GetIllumination(0),
                        m.GetIllumination(2), m.GetTemperature(1)})
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(m.GetTotal_power(), 98765.0);
}

// Health is 1 while the link is not connected, 0 when it answers without errors and 2 when an
// error flag is set. The checks depend on their order, since the state builds up from one step to
// the next.
TEST(LinkState, Health)
{
    Machine m;
    initJbus(m);
    EXPECT_EQ(m.GetHealth(), 1);
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    EXPECT_EQ(m.GetHealth(), 0);
    // Sets the lowest bit of the word at offset 32, which decodes to an error flag.
    putImage(m, 32, words({1}));
    EXPECT_EQ(m.GetHealth(), 2);
    m.DisConnect(0);
    EXPECT_EQ(m.GetHealth(), 2) << "an error flag outweighs flag 16";
}

TEST(LinkState, LinkNumbersOutsideTheDeviceFailAndChangeNothing)
{
    Machine m;
    initJbus(m);
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    EventLog log(m);
    // The calls are wrapped in lambdas so that they run inside errorOf, one at a time; made
    // directly, the first failure would end the test. With a single link, 1 is already outside,
    // and negative numbers must fail in the same way.
    const std::vector<std::function<void()>> calls{
        [&] { m.DisConnect(1); },     [&] { m.GetIsConnect(-1); },   [&] { m.AddErrorConnect(1); },
        [&] { m.ClearErrorTime(2); }, [&] { m.GetConnectType(1); }, [&] { m.GetLineMun(-3); }};
    for (const auto& call : calls)
        EXPECT_EQ(errorOf(call), SubscriptOutOfRange);
    EXPECT_TRUE(log.events.isEmpty());
    // The existing link must come through the refused calls untouched, with its connect state and
    // decoded values as before.
    EXPECT_TRUE(m.GetIsConnect(0));
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 12.34f);
}

} // namespace
