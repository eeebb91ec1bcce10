// The simulated devices' answers, byte by byte, and the values they carry over a day.
#include "simulator/AsciiDevice.h"
#include "simulator/FrameCheck.h"
#include "tests/support/FrameBytes.h"
#include "simulator/FrameSplitter.h"
#include "simulator/InverterDevice.h"
#include "shared/Jbus.h"
#include "simulator/SensorDevice.h"
#include "simulator/tests/SimTestSupport.h"
#include "shared/Tools.h"

#include <gtest/gtest.h>

using namespace lv;
using test::bytes;
using test::asciiRequest;
using namespace lv::sim;
using simtest::device;
using simtest::midsummer;

namespace {

// Builds an eight-byte Modbus request with every 16-bit value high byte first, then lets
// JbusAppendCrc add the two check bytes. `second` is the register count for function 3 and the
// value to write for function 6. request(1, 3, 0xC020, 0x11) gives 01 03 C0 20 00 11 and then the
// check bytes B8 0C.
QByteArray request(int address, int function, int reg, int second)
{
    QByteArray a = bytes({address, function, reg >> 8, reg & 0xFF, second >> 8, second & 0xFF});
    JbusAppendCrc(a);
    return a;
}

// Reads a signed 16-bit value, high byte first. dataOffset counts bytes after the three leading
// ones (address, function, byte count), so the reply must hold at least 5 + dataOffset bytes. The
// result is sign-extended: a flag word 0x8001 comes back negative, which is why callers mask flag
// words with 0xFFFF before comparing.
int word(const QByteArray& reply, int dataOffset)
{
    return int16_t(uint8_t(reply[3 + dataOffset]) << 8 | uint8_t(reply[4 + dataOffset]));
}

// Joins two neighbouring words, the high one first: 00 00 03 ED gives 1005. Each word is masked to
// 16 bits, because a low word of 0x8000 or more would otherwise carry its sign into the high half.
int32_t longWord(const QByteArray& reply, int dataOffset)
{
    return int32_t(uint32_t(word(reply, dataOffset) & 0xFFFF) << 16 | uint32_t(word(reply, dataOffset + 2) & 0xFFFF));
}

} // namespace

// The simulator's own checks against frames whose check bytes are known from outside the suite.
TEST(FrameCheck, KnownFramesCarryTheirChecks)
{
    // The value has its high byte first, while on the wire the low byte leads: 0xCDC5 travels as
    // C5 CD.
    EXPECT_EQ(modbusCrc(bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x0A})), 0xCDC5);
    EXPECT_TRUE(modbusCrcOk(bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5})));
    // The same frame with its check bytes swapped must fail, which pins the byte order.
    EXPECT_FALSE(modbusCrcOk(bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0xC5, 0x79})));
    // The Modbus CRC starts at 0xFFFF, so two FF bytes would match the CRC of an empty message. A
    // bare pair of check bytes must still be refused.
    EXPECT_FALSE(modbusCrcOk(bytes({0xFF, 0xFF})));
    QByteArray frame = bytes({0x04, 0x03, 0xC0, 0x20, 0x00, 0x11});
    appendModbusCrc(frame);
    EXPECT_EQ(frame, bytes({0x04, 0x03, 0xC0, 0x20, 0x00, 0x11, 0xB8, 0x59}));
    const QByteArray ascii = bytes({0x02, 0x30, 0x37, 0x33, 0x31, 0x52, 0x61, 0x03, 0x35});
    // Both ends of the range count. Indexes 1 to 7 run from the first digit through the closing
    // 03, and 30^37^33^31^52^61^03 = 35. The leading 02 stays out.
    EXPECT_EQ(asciiCheckByte(ascii, 1, ascii.size() - 2), 0x35);
    // A last index equal to the size lies one past the end; the answer is then 0 instead of a read
    // beyond the array.
    EXPECT_EQ(asciiCheckByte(ascii, 1, ascii.size()), 0);
}

// Each register is two bytes, so 0x14, 0x11 and 4 registers give 40, 34 and 8 data bytes. A reply
// adds five more: address, function, byte count and two check bytes.
TEST(InverterDevice, PollRequestsGetTheLengthsTheDecoderExpects)
{
    InverterDevice inverter(device(DeviceKind::Inverter, 1));
    struct Case {
        QByteArray request;
        int dataBytes;
    } cases[] = {
        {bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5}), 40},
        {bytes({0x01, 0x03, 0xC0, 0x20, 0x00, 0x11, 0xB8, 0x0C}), 34},
        {bytes({0x01, 0x03, 0xC0, 0x31, 0x00, 0x04, 0x29, 0xC6}), 8},
    };
    for (const Case& c : cases) {
        const QByteArray reply = inverter.answer(c.request, midsummer(12));
        ASSERT_EQ(reply.size(), 5 + c.dataBytes);
        EXPECT_EQ(uint8_t(reply[2]), c.dataBytes);
        EXPECT_EQ(reply.left(2), c.request.left(2));
        EXPECT_TRUE(JbusCheckCrc(reply));
    }
}

// Image offsets count bytes from register 0xC000, two to a register. A read from 0xC020 therefore
// starts at image byte 0x20 * 2 = 64, and a value's place in the reply is its image offset minus
// 64.
TEST(InverterDevice, ValuesFollowTheSun)
{
    InverterDevice inverter(device(DeviceKind::Inverter, 1, QStringLiteral("kw=5 energy=1000")));
    const QByteArray night = inverter.answer(request(1, 3, 0xC020, 0x11), midsummer(2));
    EXPECT_EQ(word(night, 0), 0);       // Output_power (image 64)
    EXPECT_EQ(word(night, 86 - 64), 0); // DC1_input_voltage (image 86)
    EXPECT_NEAR(word(night, 2), 230, 2); // AC_voltage_phase_R (image 66), grid present at night
    const QByteArray noon = inverter.answer(request(1, 3, 0xC020, 0x11), midsummer(12.5));
    EXPECT_GT(word(noon, 0), 150);  // above 1.5 kW even under clouds
    // Power is in hundredths of a kW, so kw=5 is 500; the bound leaves 5 percent on top of it.
    EXPECT_LE(word(noon, 0), 525);  // at most the rated power
    EXPECT_NEAR(word(noon, 76 - 64), 500, 1);   // AC_frequency x 10
    EXPECT_GT(word(noon, 86 - 64), 250);        // DC1 voltage
    EXPECT_GT(word(noon, 94 - 64), 0);          // Input_power1
    const QByteArray counter = inverter.answer(request(1, 3, 0xC031, 4), midsummer(12.5));
    // A night and a morning: a 5 kW plant makes some kWh, but not more than its rating allows.
    EXPECT_GT(longWord(counter, 0), 1000 + 5);
    // The counter starts at the configured 1000 kWh. By half past twelve it may have gained more
    // than 5 kWh but less than seven hours at full rating, 5 * 7 = 35.
    EXPECT_LT(longWord(counter, 0), 1000 + 5 * 7);
    const int32_t later = longWord(inverter.answer(request(1, 3, 0xC031, 4), midsummer(20)), 0);
    EXPECT_GT(later, longWord(counter, 0));
}

// Flags 0 to 31 are alarms and 32 to 63 are errors, sixteen to a word with the lowest flag in bit
// 0. Flags 0 and 15 make 0x8001; flag 33 is bit 33 - 32 = 1 of the first error word, and flag 63
// is bit 15 of the second.
TEST(InverterDevice, FlagsLandInTheFlagWords)
{
    InverterDevice inverter(device(DeviceKind::Inverter, 1, QStringLiteral("flags=0,15,16,33,63")));
    const QByteArray reply = inverter.answer(request(1, 3, 0xC000, 0x14), midsummer(12));
    EXPECT_EQ(word(reply, 0) & 0xFFFF, 0x8001);  // image 0: alarm flags 0..15
    EXPECT_EQ(word(reply, 2) & 0xFFFF, 0x0001);  // image 2: alarm flags 16..31
    EXPECT_EQ(word(reply, 32) & 0xFFFF, 0x0002); // image 32: error flags 32..47
    EXPECT_EQ(word(reply, 34) & 0xFFFF, 0x8000); // image 34: error flags 48..63
}

// One hybrid object answers at two addresses: its own, 4, for the inverter registers, and 33, set
// by ups=, for the UPS registers. The address in each request must therefore match the block that
// it reads.
TEST(InverterDevice, HybridUpsPartAndItsCommand)
{
    InverterDevice hybrid(device(DeviceKind::Hybrid, 4, QStringLiteral("ups=33 ups-status=5,15 ups-alarm=0 model=Hybrid")));
    EXPECT_TRUE(hybrid.takesModbus(4));
    EXPECT_TRUE(hybrid.takesModbus(33));
    EXPECT_FALSE(hybrid.takesModbus(5));
    const QByteArray status = hybrid.answer(request(33, 3, 0x1020, 4), midsummer(12));
    // Status bits 5 and 15 give 0x0020 + 0x8000.
    EXPECT_EQ(word(status, 0) & 0xFFFF, 0x8020);
    const QByteArray alarms = hybrid.answer(request(33, 3, 0x1040, 4), midsummer(12));
    EXPECT_EQ(word(alarms, 0), 1);
    // Register 0x1060 is image byte 1216 here, and 0x30 registers give the 96 data bytes asserted
    // below.
    const QByteArray values = hybrid.answer(request(33, 3, 0x1060, 0x30), midsummer(12));
    ASSERT_EQ(values.size(), 5 + 96);
    EXPECT_NEAR(word(values, 1234 - 1216), 230, 2); // UPS_OutVol
    EXPECT_EQ(word(values, 1254 - 1216), 500);      // UPS_OutFrequency x 10
    EXPECT_GT(word(values, 1224 - 1216), 0);        // battery capacity

    // Function 6 to address 0x21, which is 33: write 0x0100 to register 0x15B0. A successful write
    // is answered with the request itself, and the device keeps the value for commandRegister().
    QByteArray command = bytes({0x21, 0x06, 0x15, 0xB0, 0x01, 0x00});
    JbusAppendCrc(command);
    EXPECT_EQ(hybrid.answer(command, midsummer(12)), command); // the standard echo
    EXPECT_EQ(hybrid.commandRegister(), 0x0100);

    // Register 0xC031 is image byte 0x31 * 2 = 98. The four registers hold the energy counter in
    // the first two words and the battery voltage in the third, at byte offset 4.
    const QByteArray battery = hybrid.answer(request(4, 3, 0xC031, 4), midsummer(12));
    EXPECT_GT(word(battery, 102 - 98), 470); // Battery_Voltage x 10
    const QByteArray model = hybrid.answer(request(4, 3, 0xC0B2, 6), midsummer(12));
    // Six registers carry twelve characters, and a shorter model name is filled up with spaces.
    // Eleven of them are compared.
    EXPECT_EQ(model.mid(3, 11), QByteArray("Hybrid     "));
}

// An exception reply has five bytes: address, function with 0x80 added, code and two check bytes.
// Code 1 refuses the function, 2 the register address and 3 the count. The count cases use a valid
// start register, so code 3 can only come from the count.
TEST(ModbusDevice, ExceptionReplies)
{
    InverterDevice inverter(device(DeviceKind::Inverter, 1));
    SensorDevice sensor(device(DeviceKind::Sensor, 2));
    struct Case {
        const char* name;
        // The base-class pointer lets one table drive both device kinds.
        SimDevice* device;
        QByteArray request;
        int function;
        int code;
    } cases[] = {
        {"unknown_function", &inverter, request(1, 4, 0xC000, 1), 0x84, 1},
        {"outside_the_map", &inverter, request(1, 3, 0xD000, 1), 0x83, 2},
        {"read_running_past_the_map", &inverter, request(1, 3, 0xC0F0, 0x20), 0x83, 2},
        {"count_zero", &inverter, request(1, 3, 0xC000, 0), 0x83, 3},
        {"count_above_125", &inverter, request(1, 3, 0xC000, 126), 0x83, 3},
        {"inverter_not_writable", &inverter, request(1, 6, 0x15B0, 0x100), 0x86, 2},
        {"sensor_outside_its_map", &sensor, request(2, 3, 0x0040, 1), 0x83, 2},
    };
    for (const Case& c : cases) {
        const QByteArray reply = c.device->answer(c.request, midsummer(12));
        ASSERT_EQ(reply.size(), 5) << c.name;
        EXPECT_EQ(uint8_t(reply[1]), c.function) << c.name;
        EXPECT_EQ(uint8_t(reply[2]), c.code) << c.name;
        EXPECT_TRUE(JbusCheckCrc(reply)) << c.name;
    }
}

// Temperature is a single word in whole degrees, so the reply has 5 + 2 bytes. Irradiance takes
// two registers, high word first, which makes 5 + 4.
TEST(SensorDevice, TemperatureAndIrradiance)
{
    SensorDevice sensor(device(DeviceKind::Sensor, 2));
    const QByteArray temperature = sensor.answer(bytes({0x02, 0x03, 0x00, 0x19, 0x00, 0x01, 0x55, 0xFE}), midsummer(13));
    ASSERT_EQ(temperature.size(), 7);
    EXPECT_GT(word(temperature, 0), 15);
    EXPECT_LT(word(temperature, 0), 80);
    const QByteArray noon = sensor.answer(request(2, 3, 0x0026, 2), midsummer(12));
    ASSERT_EQ(noon.size(), 9);
    EXPECT_GT(longWord(noon, 0), 300);
    EXPECT_LT(longWord(noon, 0), 1100);
    // Late in the evening the irradiance must be exactly zero, not merely small.
    EXPECT_EQ(longWord(sensor.answer(request(2, 3, 0x0026, 2), midsummer(23)), 0), 0);
}

// requestedNumber returns the device number, or -1 for whatever is not a well-formed request: a
// wrong check byte, a number of one digit, or a binary Modbus frame to address 2, which also
// starts with 02.
TEST(AsciiDevice, RequestsAreRecognised)
{
    EXPECT_EQ(asciiRequest("01"), bytes({0x02, 0x30, 0x31, 0x33, 0x31, 0x52, 0x61, 0x03, 0x33}));
    EXPECT_EQ(AsciiDevice::requestedNumber(asciiRequest("01")), 1);
    EXPECT_EQ(AsciiDevice::requestedNumber(asciiRequest("123")), 123);
    QByteArray bad = asciiRequest("01");
    // Index 8 is the check byte. The right value is 0x33, so 0x34 spoils the frame while its
    // layout stays intact.
    bad[8] = 0x34;
    EXPECT_EQ(AsciiDevice::requestedNumber(bad), -1);
    EXPECT_EQ(AsciiDevice::requestedNumber(asciiRequest("1")), -1);
    EXPECT_EQ(AsciiDevice::requestedNumber(bytes({0x02, 0x03, 0x00, 0x19, 0x00, 0x01, 0x55, 0xFE})), -1);
}

TEST(AsciiDevice, ReplyLayout)
{
    AsciiDevice plain(device(DeviceKind::Ascii, 1, QStringLiteral("flags=15,33")));
    const QByteArray reply = plain.answer(asciiRequest("01"), midsummer(12));
    ASSERT_GT(reply.size(), 9);
    // The literal is split because a hex escape takes in every hex digit after it; "\x0200" would
    // not be the byte 02 followed by two zeros.
    EXPECT_EQ(reply.left(7), QByteArray("\x02" "0001Ra"));
    const qsizetype n = reply.size() - 1;
    EXPECT_EQ(reply[n - 1], '\x03');
    EXPECT_EQ(uint8_t(reply[n]), XorRange(reply, 1, int(n - 1)));
    // The fields start after the seven header bytes and end before the 03 at index n - 1, which
    // leaves n - 8 bytes.
    const QList<QByteArray> fields = reply.mid(7, n - 8).split(',');
    ASSERT_EQ(fields.size(), 31);
    // The text is hexadecimal: 0x14 = 0x10 + 0x04.
    EXPECT_EQ(fields[0], QByteArray("14")); // status bits 2 and 4
    EXPECT_GT(fields[14].toInt(), 150);     // output power x 100 at noon
    EXPECT_NEAR(fields[12].toInt(), 2300, 25);
    EXPECT_GT(fields[25].toInt() / 1000, 300); // irradiance
    EXPECT_EQ(fields[22], QByteArray("0"));    // no battery

    AsciiDevice withBattery(device(DeviceKind::AsciiBattery, 2));
    // The header is not cut off here. It has no comma, so it only lengthens piece 0 and the other
    // field numbers stay the same.
    const QList<QByteArray> batteryFields = withBattery.answer(asciiRequest("02"), midsummer(12)).split(',');
    EXPECT_GT(batteryFields[22].toInt(), 470);

    // The header form of the request: the number first, then "31Ra"; the rest of the frame alike.
    AsciiDevice asRequest(device(DeviceKind::Ascii, 1, QStringLiteral("flags=15,33 header=request")));
    const QByteArray requestForm = asRequest.answer(asciiRequest("01"), midsummer(12));
    EXPECT_EQ(requestForm.left(7), QByteArray("\x02" "0131Ra"));
    EXPECT_EQ(requestForm.mid(7, 3), QByteArray("14,"));
    EXPECT_EQ(uint8_t(requestForm.back()), XorRange(requestForm, 1, int(requestForm.size()) - 2));
}

// next() hands out one complete frame per call and nullopt while the buffer holds only part of
// one. Bytes left over stay buffered until more arrive or takeRest() empties it.
TEST(FrameSplitter, CutsKnownFramesAndKeepsTheRest)
{
    FrameSplitter splitter;
    const QByteArray read = bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5});
    const QByteArray ascii = asciiRequest("02"); // starts with 0x02, like a frame to address 2
    const QByteArray sensor = bytes({0x02, 0x03, 0x00, 0x19, 0x00, 0x01, 0x55, 0xFE});
    // Two whole frames and the first five of eight bytes arrive in one go, as they may from a real
    // line.
    splitter.append(read + ascii + sensor.left(5));
    EXPECT_EQ(splitter.next(), read);
    EXPECT_EQ(splitter.next(), ascii);
    EXPECT_EQ(splitter.next(), std::nullopt);
    splitter.append(sensor.mid(5));
    EXPECT_EQ(splitter.next(), sensor);
    EXPECT_FALSE(splitter.pending());

    // Function 0x10 carries its own length: seven bytes up to and including the byte count 4, four
    // data bytes and two check bytes make 13.
    QByteArray multiple = bytes({0x01, 0x10, 0x00, 0x10, 0x00, 0x02, 0x04, 1, 2, 3, 4, 0xAA, 0xBB});
    splitter.append(multiple + bytes({0x01, 0x2B, 0x0E}));
    EXPECT_EQ(splitter.next(), multiple);
    EXPECT_EQ(splitter.next(), std::nullopt); // function 0x2B: length unknown until the line falls silent
    EXPECT_EQ(splitter.takeRest(), bytes({0x01, 0x2B, 0x0E}));
    EXPECT_FALSE(splitter.pending());
}
