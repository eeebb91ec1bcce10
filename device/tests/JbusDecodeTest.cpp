// Modbus replies: the validity test, bad-reply counting, the register image windows and the scaling of
// every value of the inverter, sensor and UPS registers.
#include "tests/support/DeviceTestSupport.h"
#include "tests/support/WarningCatcher.h"

using namespace lv;
using namespace lv::test;

namespace {

// With `file` null the reply is built from `bytes`; otherwise the fixture is used and `bytes`
// stays empty, so a case fills one of the two.
struct ValidityCase {
    const char* name;
    const char* file;   // fixture holding the reply, or
    QByteArray bytes;   // the reply itself when there is no file
    // Number of data bytes the caller expects. -1 accepts whatever count the reply carries, while
    // any other number must equal it, so 34 passes and 40 fails for the same 34-byte fixture. A
    // write echo is exempt from this comparison.
    Integer anticipate;
    bool good;
    QByteArray reply() const { return file ? fixture(file) : bytes; }
};

class JbusValidity : public ::testing::TestWithParam<ValidityCase> {};

// A good reply connects the link on its first arrival; a bad one never does.
TEST_P(JbusValidity, GoodRepliesConnect)
{
    const ValidityCase& c = GetParam();
    Machine m;
    initJbus(m);
    EventLog log(m);
    m.PotocalToData(c.reply(), 0xC040, 0, c.anticipate);
    // State and event are checked separately: a link could be flagged as connected without the
    // host ever being told, or the reverse.
    EXPECT_EQ(m.GetIsConnect(0), c.good);
    EXPECT_EQ(log.events.contains(QStringLiteral("connect 0")), c.good);
}

// The length rule behind these cases is 3 header bytes + the count in byte 2 + 2 CRC bytes. An
// exception frame has 5 bytes, so it passes with byte 2 at 0 (3 + 0 + 2) and fails with code 2,
// which would need 7. Function 6 with 8 bytes is taken as a write echo, but the same frame with
// function 3 claims 0x15 = 21 data bytes and would need 26. FF FF alone is the Modbus CRC of an
// empty message, so a matching CRC is not enough without a minimum length.
INSTANTIATE_TEST_SUITE_P(Replies, JbusValidity,
    ::testing::Values(
        ValidityCase{"count_as_anticipated", "jbus-inverter-values-c040-34-bytes.bin", {}, 34, true},
        ValidityCase{"any_count", "jbus-inverter-values-c040-34-bytes.bin", {}, -1, true},
        ValidityCase{"count_other_than_anticipated", "jbus-inverter-values-c040-34-bytes.bin", {}, 40, false},
        ValidityCase{"crc_bad", "crc-bad.bin", {}, 34, false},
        ValidityCase{"one_byte_missing_crc_right", "jbus-one-byte-missing.bin", {}, -1, false},
        ValidityCase{"exception_code_2", "jbus-exception-5-bytes.bin", {}, -1, false},
        ValidityCase{"exception_byte2_0_anticipate_0", nullptr, withCrc(bytes({1, 0x83, 0})), 0, true},
        ValidityCase{"exception_byte2_0_any", nullptr, withCrc(bytes({1, 0x83, 0})), -1, true},
        ValidityCase{"exception_byte2_0_anticipate_2", nullptr, withCrc(bytes({1, 0x83, 0})), 2, false},
        ValidityCase{"write_echo_whatever_anticipated", nullptr, withCrc(bytes({1, 6, 0x15, 0xB0, 1, 0})), 96, true},
        ValidityCase{"function_3_of_8_bytes_is_no_echo", nullptr, withCrc(bytes({1, 3, 0x15, 0xB0, 1, 0})), 96, false},
        ValidityCase{"empty", nullptr, QByteArray(), -1, false},
        ValidityCase{"one_byte", nullptr, bytes({1}), -1, false},
        ValidityCase{"crc_only", nullptr, bytes({0xFF, 0xFF}), -1, false},
        ValidityCase{"four_bytes_crc_right", nullptr, withCrc(bytes({1, 3})), -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The bad-reply counter reports at exactly six in a row and then stays silent until a good reply
// ends the run. Reporting at every multiple of six would flood the host on a noisy line.
TEST(JbusDecode, NoiseOncePerRunOfSixBadReplies)
{
    Machine m;
    initJbus(m);
    EventLog log(m);
    const QByteArray bad = fixture("crc-bad.bin");
    for (int i = 1; i <= 7; ++i) {
        m.PotocalToData(bad, 0xC040, 0, 34);
        // Replies 1 to 5 leave the log empty, the 6th adds the event and the 7th must not add a
        // second.
        EXPECT_EQ(log.events.size(), i >= 6 ? 1 : 0) << "after bad reply " << i;
    }
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("noise 0")});
    // A bad reply changes nothing else: no value, no connect state.
    EXPECT_EQ(m.GetOutput_power(), 0.0f);
    EXPECT_FALSE(m.GetIsConnect(0));

    // The good reply ends the first run. Without it the counter would already be past six and the
    // next 200 bad replies would report nothing.
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    // Drops the events of the good reply, so that the next check sees only what the bad ones
    // raise.
    log.take();
    for (int i = 1; i <= 200; ++i)
        m.PotocalToData(bad, 0xC040, 0, 34);
    // One event for 200 bad replies, where a report at each sixth would give 33.
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("noise 0")});
    EXPECT_TRUE(m.GetIsConnect(0)) << "bad replies never lose a link";
}

// Two reads fill neighbouring parts of the image: 0xC040 with 34 bytes covers offsets 64 to 97,
// and 0xC062 goes on at 98. Decoding works on the whole image, so the second reply must leave the
// values of the first as they were.
TEST(JbusDecode, InverterValuesScaled)
{
    Machine m;
    initJbus(m);
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 12.34f);
    // Whole volts and degrees are exact as floats and can be compared with EXPECT_EQ. Values with
    // decimals, such as 12.34, have no exact binary form and need the tolerance of
    // EXPECT_FLOAT_EQ.
    EXPECT_EQ(m.GetAC_voltage_phase_R(), 230.0f);
    EXPECT_EQ(m.GetAC_voltage_phase_S(), 231.0f);
    EXPECT_EQ(m.GetAC_voltage_phase_T(), 229.0f);
    EXPECT_FLOAT_EQ(m.GetAC_output_current_L1(), 53.7f); // 12.34 kW / 230 V, one decimal
    EXPECT_FLOAT_EQ(m.GetAC_output_current_L2(), 53.5f);
    EXPECT_FLOAT_EQ(m.GetAC_frequency(), 50.0f);
    EXPECT_EQ(m.GetDC_Bus_Positive_voltage(), 380.0f);
    // The negative bus reading must keep its sign; read as an unsigned word it would come out far
    // above zero.
    EXPECT_EQ(m.GetDC_Bus_Negative_voltage(), -375.0f);
    EXPECT_EQ(m.GetInverter_internal_temperature(), 45.0f);
    EXPECT_EQ(m.GetInverter_internal_temperature2(), 41.0f);
    EXPECT_EQ(m.GetDC1_input_voltage(), 360.0f);
    EXPECT_EQ(m.GetDC2_input_voltage(), 355.0f);
    EXPECT_FLOAT_EQ(m.GetInput_power1(), 6.5f);
    EXPECT_FLOAT_EQ(m.GetInput_power2(), 6.2f);
    // The expected currents agree with power over voltage rounded to one decimal: 6500 W / 360 V =
    // 18.06 gives 18.1, and 6200 W / 355 V = 17.46 gives 17.5.
    EXPECT_FLOAT_EQ(m.GetDC1_input_current(), 18.1f); // 18.06
    EXPECT_FLOAT_EQ(m.GetDC2_input_current(), 17.5f); // 17.46

    m.PotocalToData(fixture("jbus-inverter-energy-c062-8-bytes.bin"), 0xC062, 0, 8);
    // 123456 is beyond the 65535 a single register can hold, so this counter needs two registers
    // joined.
    EXPECT_EQ(m.GetTotal_power(), 123456.0);
    EXPECT_FLOAT_EQ(m.GetBattery_Voltage(), 240.0f);
    EXPECT_FLOAT_EQ(m.GetBattery_charge_current(), 2.5f);
    // Agrees with 240 V x 2.5 A = 600, in watts, whereas the output and input powers above are in
    // kilowatts.
    EXPECT_FLOAT_EQ(m.GetBattery_charge_Power(), 600.0f);
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 12.34f) << "the other words decode again unchanged";
}

struct ScalingCase {
    const char* name;
    QByteArray words64; // image from offset 64 on
    float power;
    float currentL1;
};

class PowerAndCurrent : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(PowerAndCurrent, FromWords64And66)
{
    Machine m;
    initJbus(m);
    // The getters return values stored by the last decode, so the words must be decoded after they
    // are placed; SetMemory alone would not be enough.
    putImage(m, 64, GetParam().words64);
    EXPECT_FLOAT_EQ(m.GetOutput_power(), GetParam().power);
    EXPECT_FLOAT_EQ(m.GetAC_output_current_L1(), GetParam().currentL1);
}

// The power word is signed and in hundredths of a kilowatt: FF 9C is -100, so -1.00 kW, and -1000
// W / 230 V = -4.35 gives -4.3. At 0 V the current is set to 0 instead of dividing. In the last
// case 0.05 kW / 40 V = 1.25 A, a tie that must go to 1.3; rounding halves to even would give 1.2.
INSTANTIATE_TEST_SUITE_P(Words, PowerAndCurrent,
    ::testing::Values(ScalingCase{"power_1234_voltage_230", words({1234, 230}), 12.34f, 53.7f},
                      ScalingCase{"negative_power", bytes({0xFF, 0x9C, 0, 230}), -1.0f, -4.3f},
                      ScalingCase{"no_voltage_no_division", words({1234, 0}), 12.34f, 0.0f},
                      ScalingCase{"half_tenth_rounds_away_from_zero", words({5, 40}), 0.05f, 1.3f}),
    [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
    const char* name;
    Long address;
    int count;
    // An empty range is written as first 1 and last 0: no index satisfies both bounds, so the loop
    // then expects zeros throughout.
    int first; // first image byte written
    int last;  // last image byte written
};

class ImageWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ImageWindows, DataLandsAtTheAddressOffset)
{
    const WindowCase& c = GetParam();
    Machine m;
    initJbus(m);
    m.SetSensorType(2); // only bytes matter here: no sensor reading is decoded from the fill pattern
    // The fill byte is non-zero because the image starts as zeros; a written byte can thus be told
    // from an untouched one.
    m.PotocalToData(readReply(QByteArray(c.count, char(0xA5))), c.address, 0, Integer(c.count));
    ASSERT_TRUE(m.GetIsConnect(0)) << "decoding goes on after a clipped copy";
    QByteArray image(RegisterImage::Size, 0);
    m.GetMemory(0, RegisterImage::Size, image);
    for (int i = 0; i < RegisterImage::Size; ++i)
        ASSERT_EQ(uint8_t(image[i]), i >= c.first && i <= c.last ? 0xA5 : 0) << "image byte " << i;
}

// The expected offsets follow from three windows: 0xC000 maps to 0, 0xD000 to 512 and 0x1000 to
// 1024. So 0x10C0 becomes 1024 + 192 = 1216, and 96 bytes end at 1311. A block that crosses the
// end of the image is cut: 32 bytes from 1520 keep only 16. 0xCFFE gives offset 4094, beyond the
// image, and writes nothing, while 0x2000 belongs to no window and falls back to offset 0.
INSTANTIATE_TEST_SUITE_P(Addresses, ImageWindows,
    ::testing::Values(WindowCase{"inverter_C040", 0xC040, 34, 64, 97},
                      WindowCase{"ups_10C0", 0x10C0, 96, 1216, 1311},
                      WindowCase{"sensor_D002", 0xD002, 4, 514, 517},
                      WindowCase{"outside_every_window_lands_at_0", 0x2000, 4, 0, 3},
                      WindowCase{"ups_window_end_clips_at_1535", 0x1000 + 496, 32, 1520, 1535},
                      WindowCase{"inverter_window_clips_at_1535", 0xC000 + 1528, 16, 1528, 1535},
                      WindowCase{"inverter_window_beyond_the_image", 0xCFFE, 2, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JbusDecode, SensorReadingsOnTheSensorLink)
{
    Machine m;
    initJbus(m, true);
    answerInverterAndSensor(m);
    EXPECT_EQ(m.GetTemperature(0), 25.0f);
    EXPECT_EQ(m.GetIllumination(0), 1000.0f);
    EXPECT_EQ(m.GetIllumination(1), 0.0f) << "Modbus fills only the first sensor";
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 12.34f) << "a sensor reply decodes the inverter words unchanged";

    // The second layout: two 32-bit readings from 512 on.
    m.SetSensorType(1);
    // Each reading takes two words, high word first: 0 and 31 give 31, 0 and 2000 give 2000. The
    // illumination therefore starts at 516 here, while the first layout has it at 514.
    putImage(m, 512, words({0, 31, 0, 2000}), 1);
    EXPECT_EQ(m.GetTemperature(0), 31.0f);
    EXPECT_EQ(m.GetIllumination(0), 2000.0f);
    // Any other layout leaves both readings as they are.
    m.SetSensorType(2);
    // The new numbers differ from the held ones, so a decode that still ran would show up as 40
    // and 3000.
    putImage(m, 512, words({0, 40, 0, 3000}), 1);
    EXPECT_EQ(m.GetTemperature(0), 31.0f);
    EXPECT_EQ(m.GetIllumination(0), 2000.0f);
}

TEST(JbusDecode, IlluminationBeyond16BitsIsHeldAtTheLimitAndTheReplyStillCounts)
{
    Machine m;
    initJbus(m, true);
    EventLog log(m);
    test::WarningCatcher warnings;
    // 40000 lux does not fit the 16-bit reading: held at 32767, logged once, and the link connects.
    const QByteArray reply = readReply(bytes({0, 0, 0x9C, 0x40}), 3);
    // Places a power word without decoding it. The 12.34 expected below can then only come from
    // the sensor reply, which proves that decoding went on after the value that did not fit.
    m.SetMemory(0, 2, words({1234}), 64);
    EXPECT_EQ(errorOf([&] { m.PotocalToData(reply, 0xD002, 1, 4); }), 0);
    EXPECT_EQ(m.GetIllumination(0), 32767.0f);
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 12.34f);
    EXPECT_TRUE(m.GetIsConnect(1));
    // The same oversized reading again must neither fail nor add a second warning line.
    EXPECT_EQ(errorOf([&] { m.PotocalToData(reply, 0xD002, 1, 4); }), 0);
    EXPECT_EQ(warnings.lines().filter(QStringLiteral("irradiance")).size(), 1);
    // Later replies on any link go on through the connect and alarm steps.
    m.PotocalToData(readReply(QByteArray(40, '\0'), 1), 0xC000, 0, 40);
    EXPECT_TRUE(m.GetIsConnect(0));
    EXPECT_FALSE(log.events.isEmpty());
}

TEST(JbusDecode, UpsValuesOfAHybrid)
{
    Machine m;
    initHybrid(m);
    m.PotocalToData(fixture("hybrid-ups-values-10c0-96-bytes.bin"), 0x10C0, 1, 96);
    EXPECT_EQ(m.GetUPS_Load(), 45.0f);
    EXPECT_EQ(m.GetUPS_Battery_Capacity(), 87.0f);
    EXPECT_EQ(m.GetUPS_OutVol(), 220.0f);
    EXPECT_FLOAT_EQ(m.GetUPS_OutFrequency(), 50.0f);
    // Connect state belongs to the link that was handed the reply, so the inverter link stays
    // unconnected.
    EXPECT_TRUE(m.GetIsConnect(1));
    EXPECT_FALSE(m.GetIsConnect(0));
}

TEST(JbusDecode, ModeNameIsElevenBytesFrom356)
{
    Machine m;
    initJbus(m);
    m.SetMemory(0, 3, QByteArray("ABC"), 356);
    m.PotocalToData(withCrc(bytes({1, 0x83, 0})), 0, 0, -1); // exception reply: no copy, decode again
    // The name has a fixed length and is not cut at the first zero byte: 3 letters plus 8 null
    // characters make 11.
    EXPECT_EQ(m.GetModeName(), QStringLiteral("ABC") + QString(8, QChar(0)));
}

TEST(JbusDecode, ExceptionReplyCopiesNothingAndDecodesAgain)
{
    Machine m;
    initJbus(m);
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    // 500 stands for 5.00 kW, but the getter keeps returning 12.34 until some accepted reply
    // triggers a decode.
    m.SetMemory(0, 2, words({500}), 64); // changes the image without decoding
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 12.34f);
    m.PotocalToData(withCrc(bytes({1, 0x83, 0})), 0xC040, 0, 0);
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 5.0f);
}

TEST(JbusDecode, WriteEchoPopsOneCommand)
{
    Machine m;
    initHybrid(m);
    // Equal commands are queued separately, so two entries wait here and one echo may remove only
    // one of them.
    m.AddCommand(QStringLiteral("T"));
    m.AddCommand(QStringLiteral("T"));
    const QByteArray echo = fixture("hybrid-write-echo-8-bytes.bin");
    // The poll loop hands the echo on with the count of the UPS read before it.
    m.PotocalToData(echo, 0x10C0, 1, 96);
    EXPECT_EQ(m.GetCommandNum(), 1);
    EXPECT_TRUE(m.GetIsConnect(1));
    // One command is left for two echoes; the second meets an empty queue and must leave the count
    // at 0.
    m.PotocalToData(echo, 0x10C0, 1, 96);
    m.PotocalToData(echo, 0x10C0, 1, 96);
    EXPECT_EQ(m.GetCommandNum(), 0);
    // The echo copies nothing into the image.
    QByteArray image(RegisterImage::Size, 0);
    m.GetMemory(0, RegisterImage::Size, image);
    EXPECT_EQ(image, QByteArray(RegisterImage::Size, 0));
}

TEST(JbusDecode, LinkOutsideTheDeviceFailsAndChangesNothing)
{
    Machine m;
    initJbus(m);
    EventLog log(m);
    // Without the sensor the device has link 0 only, so 1 is the first number past the end; -1 and
    // 32767 cover both extremes of a 16-bit link number.
    for (Integer link : {Integer(-1), Integer(1), Integer(32767)})
        EXPECT_EQ(errorOf([&] { m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, link, 34); }),
                  SubscriptOutOfRange)
            << "link " << link;
    EXPECT_EQ(m.GetOutput_power(), 0.0f);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST(RegisterImage, SetAndGetMemoryStopAtTheFirstByteOutside)
{
    Machine m;
    initJbus(m);
    // The arguments are source offset, byte count, source and image offset. GetMemory uses its
    // first argument for both sides, so image byte 10 arrives in `mem[10]` and the target must be
    // large enough to reach that index.
    m.SetMemory(0, 4, bytes({1, 2, 3, 4}), 10);
    QByteArray mem(16, 0);
    m.GetMemory(10, 4, mem);
    EXPECT_EQ(mem.mid(10, 4), bytes({1, 2, 3, 4}));
    EXPECT_EQ(mem.left(10), QByteArray(10, 0));

    m.SetMemory(2, 5, bytes({9, 9, 7, 8}), 20); // source ends after two bytes
    QByteArray small(22, 0);
    m.GetMemory(19, 5, small);                  // target ends after three bytes
    // Image byte 19 was never written and reads 0; 20 and 21 hold the source bytes from index 2
    // on, 7 and 8.
    EXPECT_EQ(small.mid(19), bytes({0, 7, 8}));

    m.SetMemory(0, 4, bytes({5, 5, 5, 5}), 1534); // image ends after two bytes
    // Copying ends at the first byte outside instead of skipping it, so a start of -1 does not let
    // the second byte through to offset 0.
    m.SetMemory(0, 2, bytes({6, 6}), -1);          // before the image: nothing copied
    QByteArray tail(RegisterImage::Size + 4, 0);
    m.GetMemory(1533, 10, tail);
    // Only 1534 and 1535 took the fives. The last four bytes lie past the image and keep the zeros
    // the target was created with.
    EXPECT_EQ(tail.mid(1533), bytes({0, 5, 5, 0, 0, 0, 0}));
    QByteArray head(4, 0);
    m.GetMemory(-1, 3, head);
    EXPECT_EQ(head, QByteArray(4, 0));
}

} // namespace
