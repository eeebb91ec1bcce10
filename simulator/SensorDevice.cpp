// The sensor box reads the same sky as the inverters.
#include "simulator/SensorDevice.h"

#include <cmath>

namespace lv::sim {

void SensorDevice::update(double t)
{
    const Weather w = weatherAt(t, seed());
    registers_[0x19] = uint16_t(int16_t(std::lround(w.module)));
    const uint32_t irradiance = uint32_t(std::lround(w.irradiance));
    registers_[0x26] = uint16_t(irradiance >> 16);
    registers_[0x27] = uint16_t(irradiance & 0xFFFF);
}

bool SensorDevice::readRegister(int, uint16_t reg, uint16_t& value)
{
    if (reg >= registers_.size())
        return false;
    value = registers_[reg];
    return true;
}

} // namespace lv::sim
