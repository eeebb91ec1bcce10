// The model table and the value lists, searched and chosen as Init needs them.
#include "device/ModelTable.h"

#include <array>

namespace lv {

namespace {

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

} // namespace

std::optional<ModelEntry> findModel(const QString& model)
{
    for (const ModelRow& row : kModels)
        if (model == QLatin1String(row.name))
            return row.entry;
    return std::nullopt;
}

QString haveInfoList(Integer machineType, bool haveSensor)
{
    // The ASCII reply always carries the three sensor pairs (20/22, 25/27, 30/32); the Modbus types show
    // the first pair only when a sensor link polls it.
    switch (machineType) {
    case AsciiInverter:
        return QStringLiteral("0,1,11,13,15,17,20,22,25,27,30,32,33,34");
    case AsciiBatteryInverter:
        return QStringLiteral("0,1,11,13,15,17,20,22,25,27,30,32,33,34,36,37,38,39");
    case HybridInverter:
        return haveSensor ? QStringLiteral("0,1,4,6,11,12,13,14,15,16,17,20,22,33,34,35,41,42,43,44")
                          : QStringLiteral("0,1,4,6,11,12,13,14,15,16,17,33,34,35,41,42,43,44");
    default:
        return haveSensor ? QStringLiteral("0,1,4,6,11,12,13,14,15,16,17,20,22,33,34,35")
                          : QStringLiteral("0,1,4,6,11,12,13,14,15,16,17,33,34,35");
    }
}

} // namespace lv
