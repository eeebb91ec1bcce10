// The state of one link of a device (a ConnectObj) and the kind of link that carries it.
#pragma once

#include "platform/Values.h"

#include <cstdint>

namespace lv {

// Kind of a link, as written in the link texts of Config.qcf ("RS232", "USB", "RJ45").
enum EnumConnectType : int32_t {
    RS232 = 0, // serial link SerialLinkObj
    USB = 1,   // USB HID link HidLinkObj
    RJ45 = 2   // TCP link RJ45
};

struct ConnectObj {
    bool ClickNoise = false;   // MachineNoise has been raised for the current run of bad replies
    bool IsConnect = false;    // a good reply came since the link was last lost
    Integer ErrorTime = 0;     // missed polls since the last good reply, 0..100
    Integer CRCErrorTime = 0;  // bad replies in a row, 0..100
    EnumConnectType MyConnectType = RS232;
    Integer MyLineMun = 0;     // index of the link control in the main window's array of that kind
};

} // namespace lv
