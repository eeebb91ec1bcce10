// The Modbus inverter (machine type 0): the inverter on link 0 and, with a sensor, the sensor link. On a
// USB link its frames travel inside the adapter's reports.
#include "device/protocol/Families.h"
#include "device/protocol/ModbusFamily.h"

namespace lv {

const ModbusPart& inverterPart()
{
    // Flags, values, energy; each reply lands at the inverter block base + 2 x the register's low byte.
    static const ModbusPart part{
        {
            {3, 0xC000, 0x0014, 0xC000, 40, Answerer::Device},
            {3, 0xC020, 0x0011, 0xC040, 34, Answerer::Device},
            {3, 0xC031, 0x0004, 0xC062, 8, Answerer::Device},
        },
        ValueGroup::Inverter,
        {},
    };
    return part;
}

namespace {

class ModbusInverter : public ModbusFamily {
public:
    ModbusInverter() : ModbusFamily(0, {&inverterPart()}) {}

    QString valueList(bool haveSensor) const override
    {
        // The sensor pair 20/22 only when a sensor link polls it.
        return haveSensor ? QStringLiteral("0,1,4,6,11,12,13,14,15,16,17,20,22,33,34,35")
                          : QStringLiteral("0,1,4,6,11,12,13,14,15,16,17,33,34,35");
    }
    bool framesInUsbReport() const override { return true; }
};

} // namespace

const DeviceProtocol& modbusInverter()
{
    static const ModbusInverter family;
    return family;
}

} // namespace lv
