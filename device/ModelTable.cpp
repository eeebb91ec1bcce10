// The model table and the families of the machine types.
#include "device/ModelTable.h"

#include "device/protocol/Families.h"

#include <array>

namespace lv {

namespace {

// Turns a model name into a machine type and battery flag, and a machine type into the protocol
// description its links use. Names are looked up in a constant table, and a switch turns the
// number found there into a family, so either step also works alone. The row lookup chains both,
// then falls back to a second list of names that have no table entry. No lookup changes any state.
struct ModelRow {
    const char* name;
    ModelEntry entry;
};

constexpr std::array kModels{
    ModelRow{"VR1020", {JbusInverter, false}},        ModelRow{"VR1030", {JbusInverter, false}},
    ModelRow{"VR1040", {JbusInverter, false}},        ModelRow{"VR1050", {JbusInverter, false}},
    ModelRow{"GMRT21LA", {JbusInverter, false}},      ModelRow{"GMRT31LA", {JbusInverter, false}},
    ModelRow{"GMRT41LA", {JbusInverter, false}},      ModelRow{"GMRT51LA", {JbusInverter, false}},
    ModelRow{"GMRT51LB", {JbusInverter, false}},      ModelRow{"Miravo 2 TL", {JbusInverter, false}},
    ModelRow{"Miravo 3 TL", {JbusInverter, false}},   ModelRow{"Miravo 3.6 TL", {JbusInverter, false}},
    ModelRow{"Miravo 4 TL", {JbusInverter, false}},   ModelRow{"Miravo 5 TL", {JbusInverter, false}},
    ModelRow{"H7 2000", {JbusInverter, false}},       ModelRow{"H7 3000", {JbusInverter, false}},
    ModelRow{"H7 4000", {JbusInverter, false}},       ModelRow{"H7 5000", {JbusInverter, false}},
    ModelRow{"W58A", {AsciiInverter, false}},         ModelRow{"W58F", {AsciiInverter, false}},
    ModelRow{"W69H215M", {AsciiInverter, false}},     ModelRow{"W69H215N", {AsciiInverter, false}},
    ModelRow{"W69H215G", {AsciiBatteryInverter, true}},
    ModelRow{"Hybrid", {HybridInverter, true}},
};

// Names that editions of the settings editor offer but no device model matches.
constexpr std::array kRowOnlyModels{"GMRT41L7A", "2KW JD 2000", "3KW JD 3000", "4KW JD 4000", "5KW JD 5000"};

} // namespace

std::optional<ModelEntry> findModel(const QString& model)
{
    // The first matching row wins, so a repeated name further down is never reached. The
    // comparison is case-sensitive: "vr1020" finds nothing.
    for (const ModelRow& row : kModels)
        if (model == QLatin1String(row.name))
            return row.entry;
    return std::nullopt;
}

const DeviceProtocol& protocolOf(Integer machineType)
{
    switch (machineType) {
    case AsciiInverter:
        return asciiInverter();
    case AsciiBatteryInverter:
        return asciiBatteryInverter();
    case HybridInverter:
        return hybridInverter();
    // Takes JbusInverter as well as unknown numbers, so a new machine type without its own case
    // silently runs as Modbus.
    default:
        return modbusInverter();
    }
}

const DeviceProtocol* rowFamily(const QString& model)
{
    if (const auto entry = findModel(model))
        return &protocolOf(entry->machineType);
    // These names stay out of kModels so that findModel remains empty for them: "3KW JD 3000" gets
    // a family here but no entry there.
    for (const char* name : kRowOnlyModels)
        if (model == QLatin1String(name))
            return &modbusInverter();
    return nullptr;
}

} // namespace lv
