// A sensor box on the sensor link: registers 0x0000..0x003F, of which 0x0019 holds the module temperature
// in whole degrees C and 0x0026..0x0027 the irradiance in W/m2 (32 bits, high word first). One box can
// serve as both the temperature and the irradiance sensor of a device, or two boxes at two addresses.
#pragma once

#include "simulator/ModbusDevice.h"
#include "simulator/Weather.h"

#include <array>

namespace lv::sim {

class SensorDevice : public ModbusDevice {
public:
    using ModbusDevice::ModbusDevice;

protected:
    void update(double t) override;
    bool readRegister(int address, uint16_t reg, uint16_t& value) override;

private:
    std::array<uint16_t, 64> registers_ {};
};

} // namespace lv::sim
