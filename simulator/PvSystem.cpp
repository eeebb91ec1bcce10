// Simple, stable models: DC power from irradiance with a temperature loss, 96 % conversion, a house load
// that is higher in the evening, a battery of two hours of rated power.
#include "simulator/PvSystem.h"

#include <algorithm>
#include <cmath>

namespace lv::sim {

PvSystem::PvSystem(double ratedKw, bool battery, double energyKwh, uint32_t seed)
    : energyKwh(energyKwh), ratedKw_(ratedKw), battery_(battery), seed_(seed)
{
}

void PvSystem::sample(double t)
{
    weather = weatherAt(t, seed_);
    const double hour = std::fmod(t, 86400.0) / 3600.0;
    const double dc = std::clamp(ratedKw_ * weather.irradiance / 1000.0 * (1.0 - 0.004 * (weather.module - 25.0)), 0.0, ratedKw_ * 1.05);
    const double share = twoStrings() ? 0.5 : 1.0;
    for (int s = 0; s < 2; ++s) {
        const bool used = s == 0 || twoStrings();
        dcKw[s] = used ? dc * share : 0.0;
        dcVolts[s] = used && weather.irradiance > 5.0 ? 300.0 + 60.0 * std::min(1.0, weather.irradiance / 400.0) - 0.4 * (weather.module - 25.0) + s * 4.0 : 0.0;
    }
    acKw = dc > 0.01 ? dc * 0.96 : 0.0;
    acVolts = 230.0 + 2.0 * std::sin(t / 97.0 + seed_);
    acHertz = 50.0 + 0.03 * std::sin(t / 53.0 + seed_);
    internalTemp = weather.ambient + 5.0 + 20.0 * acKw / ratedKw_;
    houseLoadKw = (hour > 17.0 && hour < 23.0 ? 1.5 : 0.5) * std::min(ratedKw_, 5.0) / 5.0;

    if (!battery_)
        return;
    batteryVolts = 48.0 + 6.0 * stateOfCharge;
    const double surplus = acKw - houseLoadKw;
    const double limit = 0.5 * ratedKw_;
    const double charge = surplus > 0 && stateOfCharge < 1.0 ? std::min(surplus, limit) : 0.0;
    const double discharge = surplus < 0 && stateOfCharge > 0.1 ? std::min(-surplus, limit) : 0.0;
    chargeAmps = charge * 1000.0 / batteryVolts;
    dischargeAmps = discharge * 1000.0 / batteryVolts;
}

void PvSystem::advance(double t)
{
    if (last_ < 0 || t <= last_) {
        if (last_ < 0)
            last_ = t;
        sample(std::max(t, last_));
        return;
    }
    // Steps of a minute, or coarser after a long jump so a simulated year stays a few thousand steps.
    const double step = std::max(60.0, (t - last_) / 5000.0);
    while (last_ < t) {
        const double dt = std::min(step, t - last_);
        sample(last_ + dt / 2);
        energyKwh += acKw * dt / 3600.0;
        if (battery_) {
            const double capacityKwh = 2.0 * ratedKw_;
            const double chargeKw = chargeAmps * batteryVolts / 1000.0;
            const double dischargeKw = dischargeAmps * batteryVolts / 1000.0;
            chargedKwh += chargeKw * dt / 3600.0;
            stateOfCharge = std::clamp(stateOfCharge + (chargeKw - dischargeKw) * dt / 3600.0 / capacityKwh, 0.0, 1.0);
        }
        last_ += dt;
    }
    sample(t);
}

} // namespace lv::sim
