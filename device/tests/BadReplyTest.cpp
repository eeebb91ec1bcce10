// Replies that bring no values: another Modbus address's answer with a good CRC, and the log lines of a
// run of bad replies (its start, its noise, its end).
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/DeviceTestSupport.h"
#include "tests/support/WarningCatcher.h"

using namespace lv;
using namespace lv::test;

namespace {

struct ForeignCase {
    const char* name;
    void (*init)(Machine&);
    QByteArray reply; // passes its check, but is not from the device polled
    Long address;     // the request's reply address
    Integer link;
    Integer anticipate;
};

void PrintTo(const ForeignCase& c, std::ostream* os)
{
    *os << c.name;
}

void jbusWithSensors(Machine& m)
{
    initJbus(m, true); // device 1, temperature sensor 2, illuminance sensor 3
}
void hybrid(Machine& m)
{
    initHybrid(m); // device 4, UPS part 33
}

class ForeignReply : public ::testing::TestWithParam<ForeignCase> {};

// A reply that passes its check but carries another Modbus address is a bad reply: nothing is
// decoded, the link does not connect, and it counts towards noise like a failed check.
TEST_P(ForeignReply, IsABadReply)
{
    const ForeignCase& c = GetParam();
    Machine m;
    c.init(m);
    EventLog log(m);
    WarningCatcher warnings;
    ASSERT_TRUE(m.Protocol().passesCheck(c.reply));
    for (int i = 1; i <= 6; ++i)
        m.PotocalToData(c.reply, c.address, c.link, c.anticipate);
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("noise %1").arg(c.link)}) << "the sixth raises noise, nothing else";
    EXPECT_FALSE(m.GetIsConnect(c.link));
    EXPECT_EQ(m.GetOutput_power(), 0.0f);
    EXPECT_EQ(m.GetTemperature(0), 0.0f);
    EXPECT_EQ(m.GetUPS_Load(), 0.0f);
    const QStringList started = warnings.lines().filter(QStringLiteral("bad replies from"));
    ASSERT_EQ(started.size(), 1) << qPrintable(warnings.lines().join(QLatin1Char('\n')));
    EXPECT_TRUE(started[0].contains(QStringLiteral(", not "))) << qPrintable(started[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ForeignReply,
    ::testing::Values(
        ForeignCase{"inverter_block_from_another_inverter", jbusWithSensors,
                    readReply(words({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1234}), 7), 0xC040, 0, 34},
        ForeignCase{"temperature_from_the_illuminance_sensor", jbusWithSensors, readReply(words({25}), 3), 0xD000, 1, 2},
        ForeignCase{"illuminance_from_the_temperature_sensor", jbusWithSensors, readReply(words({0, 1000}), 2), 0xD002, 1, 4},
        ForeignCase{"ups_block_from_the_inverter_address", hybrid, readReply(QByteArray(8, '\x01'), 4), 0x1040, 1, 8},
        ForeignCase{"write_echo_from_the_inverter_address", hybrid, withCrc(bytes({4, 6, 0x15, 0xB0, 1, 0})), 0x10C0, 1, 96}),
    [](const auto& info) { return std::string(info.param.name); });

// The reply of the device polled passes: the sensors each at their own step, the UPS part at its own
// address.
TEST(OwnReply, PassesTheAddressTest)
{
    Machine modbus;
    jbusWithSensors(modbus);
    modbus.PotocalToData(readReply(words({25}), 2), 0xD000, 1, 2);
    modbus.PotocalToData(readReply(words({0, 1000}), 3), 0xD002, 1, 4);
    EXPECT_EQ(modbus.GetTemperature(0), 25.0f);
    EXPECT_EQ(modbus.GetIllumination(0), 1000.0f);

    Machine ups;
    hybrid(ups);
    ups.AddCommand(QStringLiteral("T"));
    ups.PotocalToData(fixture("hybrid-write-echo-8-bytes.bin"), 0x10C0, 1, 96);
    EXPECT_EQ(ups.GetCommandNum(), 0);
}

// A run of bad replies is logged when it starts and when good replies of every step end it, its noise
// once; the values of the last good reply stay on show.
TEST(BadReplyRun, LoggedOnceAtItsStartItsNoiseAndItsEnd)
{
    Machine m;
    initJbus(m);
    const QByteArray good = fixture("jbus-inverter-values-c040-34-bytes.bin");
    const QByteArray bad = fixture("crc-bad.bin");
    ManualClock clock(DateTime(2024, 3, 5, 10, 0, 0));
    Clock::setInstance(&clock);
    WarningCatcher warnings;

    m.PotocalToData(good, 0xC040, 0, 34);
    EXPECT_TRUE(warnings.lines().isEmpty());
    for (int i = 0; i < 90; ++i) {
        m.PotocalToData(bad, 0xC040, 0, 34);
        clock.advanceSeconds(1);
    }
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 12.34f) << "shown as the last good value";
    EXPECT_EQ(warnings.lines(),
              (QStringList{QStringLiteral("Device 00001 link 0: bad replies from 2024/3/5 10:00:00 (failed check or length); "
                                          "its values are not logged until good replies refresh them"),
                           QStringLiteral("Device 00001 link 0: noise, 6 bad replies in a row")}));
    warnings.lines().clear();

    // A good step among bad ones does not end the run: a device answering out of step stays in one run.
    m.PotocalToData(good, 0xC040, 0, 34);
    m.PotocalToData(bad, 0xC040, 0, 34);
    EXPECT_TRUE(warnings.lines().isEmpty()) << qPrintable(warnings.lines().join(QLatin1Char('\n')));
    // Every step of the link good in a row ends it.
    m.PotocalToData(readReply(QByteArray(40, '\0')), 0xC000, 0, 40);
    m.PotocalToData(good, 0xC040, 0, 34);
    EXPECT_TRUE(warnings.lines().isEmpty());
    m.PotocalToData(fixture("jbus-inverter-energy-c062-8-bytes.bin"), 0xC062, 0, 8);
    EXPECT_EQ(warnings.lines(), QStringList{QStringLiteral("Device 00001 link 0: good replies again after 91 bad replies in 90 s")});

    // A new run is a new start.
    warnings.lines().clear();
    m.PotocalToData(bad, 0xC040, 0, 34);
    EXPECT_EQ(warnings.lines().filter(QStringLiteral("bad replies from")).size(), 1);
    Clock::setInstance(nullptr);
}

// The ASCII noise reply keeps the link (it is good for the link rules) but brings no values: it starts a
// run, its noise is logged once however many come, and the event still comes every time.
TEST(BadReplyRun, AsciiNoiseRepliesAreOneRunWithOneNoiseLine)
{
    Machine m;
    initAscii(m);
    EventLog log(m);
    WarningCatcher warnings;
    m.PotocalToData(asciiReply(asciiFields(QStringLiteral("00"), {{14, QStringLiteral("728")}})), 0, 0, -1);
    for (int i = 0; i < 5; ++i)
        m.PotocalToData(fixture("ascii-noise-31.txt"), 0, 0, -1);
    EXPECT_EQ(log.take().filter(QStringLiteral("noise")).size(), 5);
    EXPECT_TRUE(m.GetIsConnect(0));
    EXPECT_EQ(warnings.lines().filter(QStringLiteral("(noise reply)")).size(), 1);
    EXPECT_EQ(warnings.lines().filter(QStringLiteral("Device 00003 link 0: noise reply")).size(), 1);

    m.PotocalToData(asciiReply(asciiFields(QStringLiteral("00"), {{14, QStringLiteral("866")}})), 0, 0, -1);
    EXPECT_EQ(warnings.lines().filter(QStringLiteral("good replies again after 5 bad replies")).size(), 1);
}

} // namespace
