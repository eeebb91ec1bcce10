// Fills the two register maps from the PV model and the configured flags at every request.
#include "simulator/InverterDevice.h"

#include <cmath>

namespace lv::sim {

namespace {

// Keeps two register arrays that mirror the PV model, scaled to whole numbers. For each accepted
// request the base class calls update(), which advances the model and refills the arrays, and then
// readRegister() only looks values up by offset. The model name is the exception: the constructor
// writes it once and update() leaves it alone. Negative values are stored in two's complement, so
// -380 becomes 0xFE84.
uint16_t word(double value)
{
    return uint16_t(int16_t(std::lround(value)));
}

// High word first: 70000 is stored as 1 and 4464. Rounding down keeps a kWh from showing before it
// is complete.
void putLong(std::array<uint16_t, 256>& regs, int k, double value)
{
    const uint32_t v = uint32_t(int32_t(std::floor(value)));
    regs[size_t(k)] = uint16_t(v >> 16);
    regs[size_t(k + 1)] = uint16_t(v & 0xFFFF);
}

// Low word first, the reverse of putLong(): flag 17 becomes bit 1 of register k + 1.
void putFlags(std::array<uint16_t, 256>& regs, int k, uint32_t bits)
{
    regs[size_t(k)] = uint16_t(bits & 0xFFFF);
    regs[size_t(k + 1)] = uint16_t(bits >> 16);
}

} // namespace

// A negative energy means none was configured; the counter then starts from the address, 13000 kWh
// for address 3.
InverterDevice::InverterDevice(const DeviceSpec& setup)
    : ModbusDevice(setup),
      pv_(setup.ratedKw, setup.kind == DeviceKind::Hybrid,
          setup.energyKwh >= 0 ? setup.energyKwh : 10000.0 + 1000.0 * setup.address, seed())
{
    QByteArray model = (setup.model.isEmpty() ? (hybrid() ? QStringLiteral("Hybrid") : QStringLiteral("VR1020")) : setup.model).toLatin1();
    // Padding and cutting to exactly twelve bytes keeps the indexes of the loop below in range.
    model = model.leftJustified(12, ' ', true);
    for (int i = 0; i < 6; ++i)
        inverter_[size_t(178 + i)] = uint16_t(uint8_t(model[2 * i]) << 8 | uint8_t(model[2 * i + 1]));
}

bool InverterDevice::takesModbus(int address) const
{
    return address == setup_.address || (hybrid() && address == setup_.upsAddress);
}

void InverterDevice::update(double t)
{
    pv_.advance(t);
    auto& r = inverter_;
    putFlags(r, 0, behaviour_.alarmBits);
    putFlags(r, 16, behaviour_.errorBits);
    r[32] = word(pv_.acKw * 100);
    // Current per phase: 6.9 kW at 230 V on three phases gives 10 A, stored as 100.
    const double phaseAmps = pv_.acKw * 1000.0 / pv_.acVolts / (pv_.threePhase() ? 3.0 : 1.0);
    r[33] = word(pv_.acVolts);
    r[34] = pv_.threePhase() ? word(pv_.acVolts + 1.2) : 0;
    r[35] = pv_.threePhase() ? word(pv_.acVolts - 0.8) : 0;
    r[36] = word(phaseAmps * 10);
    r[37] = pv_.threePhase() ? word(phaseAmps * 10) : 0;
    r[38] = word(pv_.acHertz * 10);
    const bool running = pv_.acKw > 0;
    r[39] = running ? word(380) : 0;
    r[40] = running ? word(-380) : 0;
    r[41] = word(pv_.internalTemp);
    r[42] = word(pv_.internalTemp + 3);
    r[43] = word(pv_.dcVolts[0]);
    r[44] = word(pv_.dcVolts[1]);
    r[47] = word(pv_.dcKw[0] * 100);
    r[48] = word(pv_.dcKw[1] * 100);
    putLong(r, 49, pv_.energyKwh);
    if (hybrid()) {
        r[51] = word(pv_.batteryVolts * 10);
        r[52] = word(pv_.chargeAmps * 10);
        r[53] = word(pv_.dischargeAmps * 10);
        putLong(r, 54, pv_.chargedKwh);

        auto& u = ups_;
        putFlags(u, 0x20, behaviour_.upsStatusBits);
        putFlags(u, 0x40, behaviour_.upsAlarmBits);
        // Full load is 30 % of the rated power: with 10 kW rated, a house load of 1.5 kW reads 50.
        u[0x60] = word(std::min(100.0, pv_.houseLoadKw / (0.3 * setup_.ratedKw) * 100.0));
        u[0x64] = word(pv_.stateOfCharge * 100);
        u[0x69] = word(pv_.acVolts);
        u[0x73] = word(pv_.acHertz * 10);
    }
}

bool InverterDevice::readRegister(int address, uint16_t reg, uint16_t& value)
{
    // Offsets that update() never fills still lie in the map and read as 0.
    if (address == setup_.address && reg >= 0xC000 && reg <= 0xC0FF) {
        value = inverter_[reg - 0xC000];
        return true;
    }
    if (hybrid() && address == setup_.upsAddress && reg >= 0x1000 && reg <= 0x10FF) {
        value = ups_[reg - 0x1000];
        return true;
    }
    return false;
}

bool InverterDevice::writeRegister(int address, uint16_t reg, uint16_t value)
{
    if (hybrid() && address == setup_.upsAddress && reg == 0x15B0) {
        command_ = value;
        return true;
    }
    return false;
}

} // namespace lv::sim
