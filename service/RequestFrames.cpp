// Request and set-up frames of the poll loop.
#include "service/RequestFrames.h"

#include "shared/Jbus.h"
#include "device/Machine.h"
#include "links/UsbReport.h"
#include "shared/Tools.h"

#include <array>
#include <cmath>

namespace lv {

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

// One Modbus row: function, register, count or value; address and length of the reply (function 3 only).
struct ModbusRow {
    uint8_t function;
    uint16_t reg;
    uint16_t value;
    Long replyAddress;
    Integer replyLength;
};

// Link 0 of a Modbus inverter or hybrid: flags, values, energy.
constexpr std::array<ModbusRow, 3> kInverterRows{{
    {3, 0xC000, 0x0014, 0xC000, 40},
    {3, 0xC020, 0x0011, 0xC040, 34},
    {3, 0xC031, 0x0004, 0xC062, 8},
}};
// Sensor links: temperature, then irradiance.
constexpr std::array<ModbusRow, 2> kSensorRows{{
    {3, 0x0019, 0x0001, 0xD000, 2},
    {3, 0x0026, 0x0002, 0xD002, 4},
}};
// Link 1 of a hybrid, the UPS part: status, alarms, values, and the write of a pending "T" command.
constexpr std::array<ModbusRow, 3> kUpsRows{{
    {3, 0x1020, 0x0004, 0x1040, 8},
    {3, 0x1040, 0x0004, 0x1080, 8},
    {3, 0x1060, 0x0030, 0x10C0, 96},
}};
constexpr ModbusRow kUpsCommandT{6, 0x15B0, 0x0100, 0, 0};

void fillRow(QByteArray& frame, const ModbusRow& row)
{
    frame[1] = char(row.function);
    frame[2] = char(row.reg >> 8);
    frame[3] = char(row.reg & 0xFF);
    frame[4] = char(row.value >> 8);
    frame[5] = char(row.value & 0xFF);
}

QByteArray setupWrite(uint16_t reg)
{
    QByteArray frame(6, '\0');
    fillRow(frame, {6, reg, 0x0003, 0, 0});
    JbusAppendCrc(frame);
    return frame;
}

void buildAscii(const Machine& device, RequestState& state)
{
    state.RequestFrame = QByteArray(1, kStx);
    // At least two digits: device 1 is "01", device 123 "123".
    const long number = std::lround(device.GetMachineMun());
    AppendTextBytes(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')), state.RequestFrame);
    AppendTextBytes(QStringLiteral("31Ra"), state.RequestFrame);
    state.RequestFrame.append(kEtx);
    state.RequestFrame.append(char(XorRange(state.RequestFrame, 1, int(state.RequestFrame.size() - 1))));
    state.ReplyLength = -1;
}

void buildModbus(const Machine& device, Integer link, Integer step, RequestState& state)
{
    state.RequestFrame = QByteArray(6, '\0');
    const bool hybrid = device.GetMachine_Type() == HybridInverter;
    const ModbusRow* row = nullptr;
    double address = 0;
    if (link == 0) {
        address = device.GetMachineMun();
        if (step >= 0 && step < Integer(kInverterRows.size()))
            row = &kInverterRows[size_t(step)];
    } else if (hybrid && link == 1) {
        address = device.UPSNum();
        if (step >= 0 && step < Integer(kUpsRows.size()))
            row = &kUpsRows[size_t(step)];
        else if (step == 3 && device.GetCommand() == QLatin1String("T"))
            row = &kUpsCommandT;
    } else {
        if (step == 0)
            address = device.TempatureNum();
        else if (step == 1)
            address = device.IlluminationNum();
        if (step >= 0 && step < Integer(kSensorRows.size()))
            row = &kSensorRows[size_t(step)];
    }
    // A step beyond its table keeps the six zero bytes without a CRC, as does a command other than "T".
    if (!row)
        return;
    state.RequestFrame[0] = char(toByte(address)); // error 6 for an address outside 0..255
    fillRow(state.RequestFrame, *row);
    JbusAppendCrc(state.RequestFrame);
    if (row->function == 3) {
        state.ReplyAddress = row->replyAddress;
        state.ReplyLength = row->replyLength;
    }
}

void buildFrame(const Machine& device, Integer PollLink, Integer PollStep, RequestState& state)
{
    switch (device.GetMachine_Type()) {
    case AsciiInverter:
    case AsciiBatteryInverter:
        buildAscii(device, state);
        return;
    case JbusInverter:
    case HybridInverter:
        buildModbus(device, PollLink, PollStep, state);
        return;
    default:
        return;
    }
}

} // namespace

bool BuildSetupFrame(const Machine& device, Integer PollLink, int reportLength, RequestState& state)
{
    switch (device.GetConnectType(PollLink)) {
    case USB:
        state.RequestFrame = usbreport::WrapSetup(setupWrite(0x1964), reportLength);
        return true;
    case RJ45:
        state.RequestFrame = setupWrite(0x1700);
        return true;
    case RS232:
        break;
    }
    state.RequestFrame.clear();
    return false;
}

void BuildRequestFrame(const Machine& device, Integer PollLink, Integer PollStep, int reportLength, RequestState& state)
{
    buildFrame(device, PollLink, PollStep, state);
    state.RequestFrame = usbreport::RequestOnLink(device.GetMachine_Type(), reportLength, state.RequestFrame);
}

Integer PollStepCount(Integer machineType, Integer link, Integer commandNum, Integer current)
{
    switch (machineType) {
    case JbusInverter:
        return link == 0 ? 3 : 2;
    case AsciiInverter:
    case AsciiBatteryInverter:
        return 1;
    case HybridInverter:
        if (link == 0)
            return 3;
        if (link == 1)
            return commandNum > 0 ? 4 : 3;
        return 2;
    default:
        return current;
    }
}

} // namespace lv
