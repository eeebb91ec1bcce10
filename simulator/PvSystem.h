// The physics behind one simulated inverter: PV strings that follow the sky, the AC side, an energy counter
// that grows with the power delivered, and for battery models a battery that charges from surplus sun and
// carries the house load at night. Counters are integrated in steps of at most a minute of simulated time.
#pragma once

#include "simulator/Weather.h"

#include <cstdint>

namespace lv::sim {

class PvSystem {
public:
    PvSystem(double ratedKw, bool battery, double energyKwh, uint32_t seed);

    // Moves the counters forward to `t` (SimClock::now()) and samples every value at `t`. Time that runs
    // backwards is ignored.
    void advance(double t);

    bool threePhase() const { return ratedKw_ > 10.0; }
    bool twoStrings() const { return ratedKw_ > 3.0; }

    // Values at the last advance.
    Weather weather;
    double dcKw[2] = {0, 0};
    double dcVolts[2] = {0, 0};
    double acKw = 0;
    double acVolts = 230;
    double acHertz = 50;
    double internalTemp = 20;
    double energyKwh = 0;     // delivered energy, counting up
    double batteryVolts = 0;
    double chargeAmps = 0;
    double dischargeAmps = 0;
    double chargedKwh = 0;    // energy put into the battery, counting up
    double stateOfCharge = 0.5;
    double houseLoadKw = 0;

private:
    void sample(double t);

    double ratedKw_;
    bool battery_;
    uint32_t seed_;
    double last_ = -1;
};

} // namespace lv::sim
