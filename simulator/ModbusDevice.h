// A Modbus RTU slave: function 3 reads holding registers, function 6 writes one register and echoes the
// request; a register outside the device's map gives exception 2, a count outside 1..125 exception 3 and
// any other function exception 1. Subclasses supply the registers.
#pragma once

#include "simulator/SimDevice.h"

#include <cstdint>

namespace lv::sim {

class ModbusDevice : public SimDevice {
public:
    using SimDevice::SimDevice;

    bool takesModbus(int address) const override { return address == setup_.address; }
    QByteArray answer(const QByteArray& request, double t) override;

protected:
    // Brings the registers up to simulated time `t`; called once per request before any register is read.
    virtual void update(double t) = 0;
    // The value of register `reg` of the unit at `address`; false when the register is not in its map.
    virtual bool readRegister(int address, uint16_t reg, uint16_t& value) = 0;
    // Takes a write; false when the register is not writable.
    virtual bool writeRegister(int address, uint16_t reg, uint16_t value);
};

// Modbus helpers shared by the devices and the ports.
QByteArray exceptionReply(uint8_t address, uint8_t function, uint8_t code);

} // namespace lv::sim
