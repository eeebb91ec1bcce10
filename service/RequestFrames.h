// Every byte the main program sends to a device: the one-time set-up frame of a USB or TCP link, and the
// request of the current step of a device's link (Modbus RTU read or write, or the ASCII request). A
// request also fixes where its reply lands in the register image (ReplyAddress) and how many data bytes
// the reply must carry (ReplyLength, -1 for any); both wait in the poll state until the reply is read.
#pragma once

#include "platform/Values.h"

#include <QByteArray>

namespace lv {

class Machine;

struct RequestState {
    QByteArray RequestFrame;
    Long ReplyAddress = 0;
    Integer ReplyLength = 0;
};

// The set-up frame of link PollLink of the device, by the link's kind: USB a report of `reportLength` bytes
// writing 3 to register 0x1964 at address 0, TCP the frame writing 3 to register 0x1700 at address 0. A serial link
// needs none: the frame is emptied and False returned, and nothing is to be sent. True when the frame is
// to be sent. Failures of the device's getters go to the caller.
bool BuildSetupFrame(const Machine& device, Integer PollLink, int reportLength, RequestState& state);

// The request of step PollStep on link PollLink of the device, by its machine type (table in the .cpp), as
// it goes out on a link whose reports are `reportLength` bytes (0: a link that moves bytes; UsbReport.h).
// A failure (an address that does not fit a byte) ends the building where it happened and goes to the
// caller with the frame as far as it was built.
void BuildRequestFrame(const Machine& device, Integer PollLink, Integer PollStep, int reportLength, RequestState& state);

// The number of requests in one cycle of the link: by machine type and link number, and for the UPS link
// of a hybrid one more (its write of a pending "T" command) while commands are pending. `current` for a
// machine type outside 0..3.
Integer PollStepCount(Integer machineType, Integer link, Integer commandNum, Integer current);

} // namespace lv
