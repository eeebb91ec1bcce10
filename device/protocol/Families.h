// The device families the model table names, one description each.
#pragma once

#include "device/protocol/DeviceProtocol.h"

namespace lv {

const DeviceProtocol& modbusInverter();       // ModbusInverter.cpp
const DeviceProtocol& asciiInverter();        // AsciiInverter.cpp
const DeviceProtocol& asciiBatteryInverter(); // AsciiInverter.cpp
const DeviceProtocol& hybridInverter();       // HybridInverter.cpp

} // namespace lv
