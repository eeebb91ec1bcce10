// Request and set-up frames of the poll loop.
#include "service/RequestFrames.h"

#include "links/UsbReport.h"
#include "shared/Jbus.h"

namespace lv {

namespace {

// The write of 3 to the register at device address 0 that sets a link adapter up.
QByteArray setupWrite(uint16_t reg)
{
    QByteArray frame(6, '\0');
    frame[1] = 6;
    frame[2] = char(reg >> 8);
    frame[3] = char(reg & 0xFF);
    frame[5] = 3;
    JbusAppendCrc(frame);
    return frame;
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
    const DeviceProtocol& protocol = device.Protocol();
    protocol.buildRequest(device.Addresses(), PollLink, PollStep, device.GetCommand(), state);
    state.RequestFrame = usbreport::RequestOnLink(protocol.framesInUsbReport(), reportLength, state.RequestFrame);
}

QByteArray ReplyBodyOf(const Machine& device, int reportLength, const QByteArray& ReplyFrame)
{
    return usbreport::ReplyFromLink(device.Protocol().framesInUsbReport(), reportLength, ReplyFrame);
}

} // namespace lv
