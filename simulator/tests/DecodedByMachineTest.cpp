// The simulator's answers to the poll loop's requests, decoded by the device model: what the demo and the
// poll-loop tests will show must come out of Machine as plausible values and as the flags configured.
#include "simulator/AsciiDevice.h"
#include "tests/support/FrameBytes.h"
#include "simulator/InverterDevice.h"
#include "device/Machine.h"
#include "simulator/SensorDevice.h"
#include "simulator/tests/SimTestSupport.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

using namespace lv;
using namespace lv::sim;
using simtest::device;
using simtest::midsummer;
using test::asciiRequest;
using test::bytes;
using test::withCrc;

namespace {

// One poll request as the request frames name it: frame, address code and expected byte count.
struct Poll {
    QByteArray frame;
    Long address;
    // Counts data bytes only, two per register, without the reply's header and CRC.
    Integer length;
};

// Calls answer() directly, with no port between, so delays, lost replies and spoiled check bytes
// play no part here. Every request is answered at the same simulated moment, which keeps the
// values of successive replies consistent with each other.
void poll(Machine& machine, SimDevice& simulated, Integer link, const std::vector<Poll>& requests)
{
    for (const Poll& p : requests)
        machine.PotocalToData(simulated.answer(p.frame, midsummer(12.5)), p.address, link, p.length);
}

// The address code is the block's base plus twice the register offset: register 0xC020 gives
// 0xC000 + 2 * 0x20 = 0xC040, and 0xC031 gives 0xC062. The length follows from the register count
// in the frame: 0x0014 is 20 registers, so 40 bytes.
std::vector<Poll> inverterPolls(int a)
{
    return {{withCrc(bytes({a, 3, 0xC0, 0x00, 0x00, 0x14})), 0xC000, 40},
            {withCrc(bytes({a, 3, 0xC0, 0x20, 0x00, 0x11})), 0xC040, 34},
            {withCrc(bytes({a, 3, 0xC0, 0x31, 0x00, 0x04})), 0xC062, 8}};
}

AlarmFlags flagsOf(const Machine& m)
{
    AlarmFlags flags {};
    m.GetAlarmAndError(flags);
    return flags;
}

// Lists the numbers in ascending order, so a test can compare the whole set at once and an
// unexpected extra flag fails it too.
std::vector<int> raised(const AlarmFlags& flags)
{
    std::vector<int> on;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i])
            on.push_back(int(i));
    return on;
}

} // namespace

TEST(DecodedByMachine, InverterWithSensorBox)
{
    test::TempProgramFolder home;
    Machine machine;
    machine.Init(QStringLiteral("00001"), 1, QStringLiteral("T"), 2, 2, QStringLiteral("1,RS232,1,RS232"));
    InverterDevice inverter(device(DeviceKind::Inverter, 1, QStringLiteral("kw=5 energy=12345 flags=3,33")));
    SensorDevice sensor(device(DeviceKind::Sensor, 2));

    poll(machine, inverter, 0, inverterPolls(1));
    // The sensor box sits on link 1, apart from the inverter on link 0; the two connection checks
    // below rely on that split.
    poll(machine, sensor, 1, {{withCrc(bytes({2, 3, 0x00, 0x19, 0x00, 0x01})), 0xD000, 2},
                              {withCrc(bytes({2, 3, 0x00, 0x26, 0x00, 0x02})), 0xD002, 4}});

    EXPECT_TRUE(machine.GetIsConnect(0));
    EXPECT_TRUE(machine.GetIsConnect(1));
    // The two numbers cover both halves of the flags: 3 is an alarm bit, while 33 is stored as
    // error bit 33 - 32 = 1.
    EXPECT_EQ(raised(flagsOf(machine)), (std::vector<int> {3, 33}));
    EXPECT_GT(machine.GetOutput_power(), 1.0f);
    // 5.25 is the model's ceiling for DC power, 5 kW * 1.05; AC power stays below it because of
    // the 96 % conversion.
    EXPECT_LE(machine.GetOutput_power(), 5.25f);
    // The model swings by 2 V and, for the frequency, by 0.03 Hz; the tolerances are wider to
    // leave room for rounding in the registers.
    EXPECT_NEAR(machine.GetAC_voltage_phase_R(), 230.0f, 2.5f);
    EXPECT_NEAR(machine.GetAC_frequency(), 50.0f, 0.11f);
    EXPECT_GT(machine.GetDC1_input_voltage(), 250.0f);
    EXPECT_GT(machine.GetDC1_input_current(), 0.0f);
    // Exact equality holds because the first advance() only notes the time, and later ones at the
    // same moment add no energy.
    EXPECT_EQ(machine.GetTotal_power(), 12345.0);
    // At hour 12.5 the weather model gives roughly 445 W/m2 under the worst haze and cloud and
    // 1000 on a clear day, so the limits hold for any date.
    EXPECT_GT(machine.GetIllumination(0), 200.0f);
    EXPECT_LT(machine.GetIllumination(0), 1100.0f);
    EXPECT_GT(machine.GetTemperature(0), 15.0f);
    EXPECT_LT(machine.GetTemperature(0), 80.0f);
}

TEST(DecodedByMachine, HybridWithUpsPart)
{
    test::TempProgramFolder home;
    Machine machine;
    machine.Init(QStringLiteral("00004"), 4, QStringLiteral("F"), 0, 0, QStringLiteral("1,RJ45"), QStringLiteral("Hybrid"),
                 QStringLiteral("Hybrid"), 0.1, 0.1, 33);
    // The UPS options list bit numbers, not values: ups-status=5 sets status bit 5, and
    // ups-alarm=0 raises alarm bit 0 rather than clearing the alarms.
    InverterDevice hybrid(device(DeviceKind::Hybrid, 4, QStringLiteral("ups=33 ups-status=5 ups-alarm=0")));

    poll(machine, hybrid, 0, inverterPolls(4));
    // The same device object answers here under its second address, 33, which must match both
    // ups=33 and the last argument of Init().
    poll(machine, hybrid, 1, {{withCrc(bytes({33, 3, 0x10, 0x20, 0x00, 0x04})), 0x1040, 8},
                              {withCrc(bytes({33, 3, 0x10, 0x40, 0x00, 0x04})), 0x1080, 8},
                              {withCrc(bytes({33, 3, 0x10, 0x60, 0x00, 0x30})), 0x10C0, 96}});
    EXPECT_EQ(raised(flagsOf(machine)), (std::vector<int> {17, 18}));
    // The battery model spans 48 V when empty to 54 V when full and starts half charged at 51 V,
    // so these limits fit any state of charge.
    EXPECT_GT(machine.GetBattery_Voltage(), 47.0f);
    EXPECT_LT(machine.GetBattery_Voltage(), 55.0f);
    EXPECT_NEAR(machine.GetUPS_OutVol(), 230.0f, 2.5f);
    EXPECT_NEAR(machine.GetUPS_OutFrequency(), 50.0f, 0.11f);
    EXPECT_GT(machine.GetUPS_Battery_Capacity(), 0.0f);

    // The timed "T" command: the standard echo of the write takes it off the stack.
    machine.AddCommand(QStringLiteral("T"));
    // Function 6 writes one register, and its reply repeats the request. The address code and
    // length are still those of the last read, so the echo must be recognised despite them.
    poll(machine, hybrid, 1, {{withCrc(bytes({33, 6, 0x15, 0xB0, 0x01, 0x00})), 0x10C0, 96}});
    EXPECT_EQ(machine.GetCommandNum(), 0);
    EXPECT_EQ(hybrid.commandRegister(), 0x0100);
}

TEST(DecodedByMachine, AsciiInverters)
{
    test::TempProgramFolder home;
    // Both header forms of the reply decode alike: the number after "00", or before "31Ra" as in the request.
    for (const char* header : {"header=code", "header=request"}) {
        // A new machine for each header form, so values decoded in the first pass cannot satisfy
        // the checks of the second.
        Machine plain;
        plain.Init(QStringLiteral("00007"), 7, QStringLiteral("F"), 0, 0, QStringLiteral("1,RS232"), QStringLiteral("W58A"));
        AsciiDevice inverter(device(DeviceKind::Ascii, 7, QStringLiteral("flags=15,33 ") + QLatin1String(header)));
        plain.PotocalToData(inverter.answer(asciiRequest("07"), midsummer(12.5)), 0, 0, -1);
        EXPECT_TRUE(plain.GetIsConnect(0)) << header;
        EXPECT_EQ(raised(flagsOf(plain)), (std::vector<int> {15, 33})) << header;
        EXPECT_GT(plain.GetOutput_power(), 1.0f) << header;
        EXPECT_NEAR(plain.GetAC_voltage_phase_R(), 230.0f, 2.5f) << header;
        // No sensor box is polled here; all three channels must be filled from the one ASCII
        // reply.
        for (Integer i = 0; i < 3; ++i) {
            EXPECT_GT(plain.GetIllumination(i), 200.0f) << i;
            EXPECT_GT(plain.GetTemperature(i), 10.0f) << i;
            EXPECT_LT(plain.GetTemperature(i), 90.0f) << i;
        }
    }

    Machine battery;
    battery.Init(QStringLiteral("00008"), 8, QStringLiteral("F"), 0, 0, QStringLiteral("1,RS232"), QStringLiteral("W69H215G"));
    AsciiDevice withBattery(device(DeviceKind::AsciiBattery, 8));
    battery.PotocalToData(withBattery.answer(asciiRequest("08"), midsummer(12.5)), 0, 0, -1);
    EXPECT_GT(battery.GetBattery_Voltage(), 47.0f);
    // No flags were configured, so a decoder that misplaces the flag fields of the battery reply
    // would show up here.
    EXPECT_TRUE(raised(flagsOf(battery)).empty());
}
