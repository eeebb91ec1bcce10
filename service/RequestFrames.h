// Every byte the main program sends to a device: the one-time set-up frame of a USB or TCP link, and the
// request of the current step of a device's link as its family describes it (device/protocol/), in the
// form the link carries it. A request also fixes where its reply lands in the register image
// (ReplyAddress) and how many data bytes the reply must carry (ReplyLength, -1 for any); both wait in the
// poll state until the reply is read.
#pragma once

#include "device/Machine.h"
#include "platform/Values.h"

#include <QByteArray>

namespace lv {

// The set-up frame of link PollLink of the device, by the link's kind: USB a report of `reportLength` bytes
// writing 3 to register 0x1964 at address 0, TCP the frame writing 3 to register 0x1700 at address 0. A serial link
// needs none: the frame is emptied and False returned, and nothing is to be sent. True when the frame is
// to be sent. Failures of the device's getters go to the caller.
bool BuildSetupFrame(const Machine& device, Integer PollLink, int reportLength, RequestState& state);

// The request of step PollStep on link PollLink of the device, as it goes out on a link whose reports are
// `reportLength` bytes (0: a link that moves bytes; UsbReport.h). A failure (an address that does not fit
// a byte) ends the building where it happened and goes to the caller with the frame as far as it was built.
void BuildRequestFrame(const Machine& device, Integer PollLink, Integer PollStep, int reportLength, RequestState& state);

// The reply read from a link of `reportLength` as the device's decoder is to see it: out of its USB report
// where the device's frames travel in one.
QByteArray ReplyBodyOf(const Machine& device, int reportLength, const QByteArray& ReplyFrame);

} // namespace lv
