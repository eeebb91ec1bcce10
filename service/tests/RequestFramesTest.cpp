// The request and set-up frames byte for byte, with the reply address and length each request fixes.
#include "tests/support/FrameBytes.h"
#include "device/Machine.h"
#include "service/RequestFrames.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

using lv::test::bytes;
using lv::test::withCrc;

namespace {

// Builds a device from a short description, asks for the frame of one link and step, and compares
// the bytes, reply address and reply length with a table row. The state passed in starts with
// marker values, so a row can also state that the builder leaves address or length alone. The
// set-up tests call the other builder for a TCP, a USB and a serial device, and the last one gives
// a device number too large for its byte.
struct Device {
    QString model = QStringLiteral("VR1020");
    QString sensor = QStringLiteral("F");
    int number = 1;
    int temperature = 1;
    int illumination = 1;
    int ups = -1;
    QString links = QStringLiteral("0,RS232");
};

// Init takes the model seventh, after the links, while Device lists it first so that a row can
// name the model alone.
std::unique_ptr<lv::Machine> makeDevice(const Device& d)
{
    auto m = std::make_unique<lv::Machine>();
    m->Init(QStringLiteral("00000"), lv::Integer(d.number), d.sensor, lv::Integer(d.temperature), lv::Integer(d.illumination),
            d.links, d.model, QStringLiteral("Machine"), 0.1, 0.1, lv::Integer(d.ups));
    return m;
}

// A frame of six zero bytes stands for a step that has no request. The length -1 in the ASCII rows
// is a value the builder writes, since the test starts from -99.
struct FrameCase {
    const char* name;
    Device device;
    int link;
    int step;
    QString command;
    QByteArray frame;
    int address; // -1: ReplyAddress untouched
    int length;  // -99: ReplyLength untouched
};

const Device hybrid{QStringLiteral("Hybrid"), QStringLiteral("F"), 1, 1, 1, 4, QStringLiteral("0,RJ45")};
const Device sensors{QStringLiteral("VR1020"), QStringLiteral("T"), 1, 2, 3, -1, QStringLiteral("0,RS232,1,RS232")};
const Device usbInverter{QStringLiteral("VR1020"), QStringLiteral("F"), 1, 1, 1, -1, QStringLiteral("0,USB")};

// Three leading bytes, the frame, then zeros up to 47: an 8-byte frame gets 36 of them. The kind
// is 0 around a request and 1 around a set-up frame.
QByteArray usbReport(const QByteArray& frame, int kind)
{
    QByteArray r = bytes({0, kind, int(frame.size())}) + frame;
    return r + QByteArray(47 - r.size(), '\0');
}

// In the inverter and UPS read rows the reply address counts bytes, two per register: register
// 0xC020 is 0x20 past 0xC000, so its data goes to 0xC040, and 0x11 registers give 34 bytes. The
// sensor rows instead use 0xD000 and, two bytes on, 0xD002.
const FrameCase frameCases[] = {
    {"inverter_step0", {}, 0, 0, {}, bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5}), 0xC000, 40},
    {"inverter_step1", {}, 0, 1, {}, bytes({0x01, 0x03, 0xC0, 0x20, 0x00, 0x11, 0xB8, 0x0C}), 0xC040, 34},
    {"inverter_step2", {}, 0, 2, {}, bytes({0x01, 0x03, 0xC0, 0x31, 0x00, 0x04, 0x29, 0xC6}), 0xC062, 8},
    {"inverter_on_usb_step0", usbInverter, 0, 0, {},
     usbReport(bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5}), 0), 0xC000, 40},
    {"temperature_sensor_2", sensors, 1, 0, {}, bytes({0x02, 0x03, 0x00, 0x19, 0x00, 0x01, 0x55, 0xFE}), 0xD000, 2},
    {"irradiance_sensor_3", sensors, 1, 1, {}, bytes({0x03, 0x03, 0x00, 0x26, 0x00, 0x02, 0x24, 0x22}), 0xD002, 4},
    {"hybrid_ups_step0", hybrid, 1, 0, {}, bytes({0x04, 0x03, 0x10, 0x20, 0x00, 0x04, 0x41, 0x56}), 0x1040, 8},
    {"hybrid_ups_step1", hybrid, 1, 1, {}, bytes({0x04, 0x03, 0x10, 0x40, 0x00, 0x04, 0x41, 0x48}), 0x1080, 8},
    {"hybrid_ups_step2", hybrid, 1, 2, {}, bytes({0x04, 0x03, 0x10, 0x60, 0x00, 0x30, 0x41, 0x55}), 0x10C0, 96},
    {"hybrid_ups_step3_T_command", hybrid, 1, 3, QStringLiteral("T"),
     bytes({0x04, 0x06, 0x15, 0xB0, 0x01, 0x00, 0x8D, 0xE4}), -1, -99},
    {"hybrid_ups_step3_other_command", hybrid, 1, 3, QStringLiteral("X"), QByteArray(6, '\0'), -1, -99},
    {"hybrid_link0_not_wrapped", {QStringLiteral("Hybrid"), QStringLiteral("F"), 1, 1, 1, 33, QStringLiteral("0,USB")}, 0, 0, {},
     bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5}), 0xC000, 40},
    {"ascii_device_1", {QStringLiteral("W58A")}, 0, 0, {}, bytes({0x02, 0x30, 0x31, 0x33, 0x31, 0x52, 0x61, 0x03, 0x33}), -1, -1},
    {"ascii_device_123", {QStringLiteral("W69H215G"), QStringLiteral("F"), 123}, 0, 2, {},
     lv::test::asciiRequest("123"), -1, -1},
    {"step_beyond_table", {}, 0, 3, {}, QByteArray(6, '\0'), -1, -99},
};

class RequestFrames : public ::testing::TestWithParam<FrameCase> {
protected:
    lv::test::TempProgramFolder folder;
};

TEST_P(RequestFrames, ByteForByte)
{
    const FrameCase& c = GetParam();
    auto device = makeDevice(c.device);
    if (!c.command.isEmpty())
        device->AddCommand(c.command);
    // No row expects any of these three values, so whatever the builder writes shows.
    lv::RequestState state{bytes({0xEE}), 0x1234, -99};
    // The report length of the link the frame goes out on: a USB adapter's 47 bytes, or a byte link.
    const int reportLength = c.device.links.contains(QStringLiteral("USB")) ? 47 : 0;
    // The row hybrid_link0_not_wrapped passes 47 here too, yet expects the bare 8-byte frame.
    lv::BuildRequestFrame(*device, lv::Integer(c.link), lv::Integer(c.step), reportLength, state);
    EXPECT_EQ(state.RequestFrame.toHex(' '), c.frame.toHex(' '));
    EXPECT_EQ(state.ReplyAddress, c.address == -1 ? 0x1234 : c.address);
    EXPECT_EQ(state.ReplyLength, c.length);
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestFrames, ::testing::ValuesIn(frameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetupFrames, ByLinkKind)
{
    lv::test::TempProgramFolder folder;
    lv::RequestState state;
    auto tcp = makeDevice(hybrid);
    EXPECT_TRUE(lv::BuildSetupFrame(*tcp, 0, 0, state));
    EXPECT_EQ(state.RequestFrame, bytes({0x00, 0x06, 0x17, 0x00, 0x00, 0x03, 0xCD, 0xAE}));

    auto usb = makeDevice(usbInverter);
    EXPECT_TRUE(lv::BuildSetupFrame(*usb, 0, 47, state));
    EXPECT_EQ(state.RequestFrame, usbReport(bytes({0x00, 0x06, 0x19, 0x64, 0x00, 0x03, 0x8E, 0x99}), 1));

    // A serial link gets no set-up frame: nothing is to be sent.
    auto serial = makeDevice({});
    // The state still holds the USB frame from above, so the empty frame below shows that the
    // builder clears it.
    EXPECT_FALSE(lv::BuildSetupFrame(*serial, 0, 0, state));
    EXPECT_TRUE(state.RequestFrame.isEmpty());
}

TEST(SetupFrames, AddressThatDoesNotFitStopsTheBuilding)
{
    lv::test::TempProgramFolder folder;
    auto device = makeDevice({QStringLiteral("VR1020"), QStringLiteral("F"), 300});
    lv::RequestState state;
    EXPECT_ANY_THROW(lv::BuildRequestFrame(*device, 0, 0, 0, state));
    // 300 needs more than one byte; the throw leaves six zero bytes, not a half-built request.
    EXPECT_EQ(state.RequestFrame, QByteArray(6, '\0'));
}

} // namespace
