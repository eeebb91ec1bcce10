// The hybrid inverter (machine type 3): the inverter on link 0, its UPS part on link 1 (same line, same
// kind, an address of its own) and, with a sensor, the sensor link as link 2. The UPS part writes the
// schedule's "T" command after its reads. Its frames go to a USB link as they are.
#include "device/protocol/Families.h"
#include "device/protocol/ModbusFamily.h"

namespace lv {

namespace {

const ModbusPart& upsPart()
{
    // Status, alarms, values; each reply lands at the UPS block base 0x1000 + 2 x the register's low byte.
    static const ModbusPart part{
        {
            {3, 0x1020, 0x0004, 0x1040, 8, Answerer::UpsPart},
            {3, 0x1040, 0x0004, 0x1080, 8, Answerer::UpsPart},
            {3, 0x1060, 0x0030, 0x10C0, 96, Answerer::UpsPart},
        },
        ValueGroup::Ups,
        QStringLiteral("T"),
        {6, 0x15B0, 0x0100, 0, 0, Answerer::UpsPart},
    };
    return part;
}

class HybridInverter : public ModbusFamily {
public:
    HybridInverter() : ModbusFamily(3, {&inverterPart(), &upsPart()}) {}

    QString valueList(bool haveSensor) const override
    {
        return haveSensor ? QStringLiteral("0,1,4,6,11,12,13,14,15,16,17,20,22,33,34,35,41,42,43,44")
                          : QStringLiteral("0,1,4,6,11,12,13,14,15,16,17,33,34,35,41,42,43,44");
    }
};

} // namespace

const DeviceProtocol& hybridInverter()
{
    static const HybridInverter family;
    return family;
}

} // namespace lv
