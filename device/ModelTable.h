// The models a Machine knows: machine type and battery by exact model name, and the list of displayed
// values (ValueIndex numbers) that each machine type provides.
#pragma once

#include "platform/Values.h"

#include <QString>
#include <optional>

namespace lv {

// The machine types; replies of 0 and 3 are Modbus, of 1 and 2 ASCII.
enum MachineKind : Integer {
    JbusInverter = 0,
    AsciiInverter = 1,
    AsciiBatteryInverter = 2,
    HybridInverter = 3 // link 1 is the UPS part, on the same line as link 0
};

struct ModelEntry {
    MachineKind machineType;
    bool haveBattery;
};

// The entry of a model name; names match exactly, letter case included. Empty for an unknown model.
std::optional<ModelEntry> findModel(const QString& model);

// The ValueIndex numbers the machine type provides, as a comma-separated text ("0,1,4,6,...").
QString haveInfoList(Integer machineType, bool haveSensor);

} // namespace lv
