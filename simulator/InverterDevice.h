// A Modbus inverter, or a hybrid inverter with its battery and, at a second address on the same port, its
// UPS part. Register maps (each register two bytes, high byte first):
//
//   inverter 0xC000 + k, k = 0..255     UPS part 0x1000 + k, k = 0..255
//     k 0, 1    alarm flags 0..15, 16..31    k 0x20, 0x21  UPS status bits 0..15, 16..31
//     k 16, 17  error flags 32..47, 48..63   k 0x40, 0x41  UPS alarm bits 0..15, 16..31
//     k 32      output power, kW x 100       k 0x60        load, %
//     k 33..35  AC voltage R, S, T, V        k 0x64        battery capacity, %
//     k 36, 37  AC current L1, L2, A x 10    k 0x69        output voltage, V
//     k 38      AC frequency, Hz x 10        k 0x73        output frequency, Hz x 10
//     k 39, 40  DC bus + and -, V          writable: 0x15B0 (the timed command register)
//     k 41, 42  internal temperatures, C
//     k 43, 44  DC1, DC2 voltage, V
//     k 47, 48  DC1, DC2 power, kW x 100
//     k 49, 50  energy counter, kWh (32 bits, high word first)
//     k 51..53  battery voltage, charge and discharge current, x 10 (hybrid)
//     k 54, 55  battery charge counter, kWh (32 bits, hybrid)
//     k 178..183  model name, 12 characters
//
// Register 0xC000 + k sits at byte 2k of the device model's register image, 0x1000 + k at 1024 + 2k.
#pragma once

#include "simulator/ModbusDevice.h"
#include "simulator/PvSystem.h"

#include <array>

namespace lv::sim {

class InverterDevice : public ModbusDevice {
public:
    explicit InverterDevice(const DeviceSpec& setup);

    bool takesModbus(int address) const override;

    bool hybrid() const { return setup_.kind == DeviceKind::Hybrid; }
    const PvSystem& pv() const { return pv_; }
    // The last value written to the timed command register (hybrid), -1 before any.
    int commandRegister() const { return command_; }

protected:
    void update(double t) override;
    bool readRegister(int address, uint16_t reg, uint16_t& value) override;
    bool writeRegister(int address, uint16_t reg, uint16_t value) override;

private:
    PvSystem pv_;
    std::array<uint16_t, 256> inverter_ {};
    std::array<uint16_t, 256> ups_ {};
    int command_ = -1;
};

} // namespace lv::sim
