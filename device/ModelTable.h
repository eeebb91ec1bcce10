// The models the suite knows: machine type and battery by exact model name, and the description of each
// machine type's conversation (device/protocol/). The settings editor reads the same table for its rows.
#pragma once

#include "device/protocol/DeviceProtocol.h"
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

// The family of a machine type; a number outside the types gives the Modbus inverter, as a device set up
// without a known model works.
const DeviceProtocol& protocolOf(Integer machineType);

// The family a device row of the settings editor offers for the model: that of its machine type, or for
// the names some editions offer that no device model matches, the Modbus inverter (the main program runs
// them as one, after saying that it does not know the model). Empty for any other text.
const DeviceProtocol* rowFamily(const QString& model);

} // namespace lv
