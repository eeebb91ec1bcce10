// The sensor link of a Modbus device: the temperature sensor's reading, then the irradiance sensor's,
// each at its own address. The readings land in the sensor window of the register image.
#include "device/protocol/ModbusFamily.h"

namespace lv {

const ModbusPart& sensorPart()
{
    static const ModbusPart part{
        {
            {3, 0x0019, 0x0001, 0xD000, 2, Answerer::TemperatureSensor},
            {3, 0x0026, 0x0002, 0xD002, 4, Answerer::IlluminationSensor},
        },
        ValueGroup::FirstSensor,
        {},
    };
    return part;
}

} // namespace lv
