// One simulated device on a port of the plant: which requests it takes, and its answer to one of them. The
// port checks the frame (CRC or check byte) and applies the chosen misbehaviours; the device only answers.
#pragma once

#include "simulator/PlantConfig.h"

#include <QByteArray>
#include <random>

namespace lv::sim {

class SimDevice {
public:
    explicit SimDevice(const DeviceSpec& setup) : setup_(setup), behaviour_(setup.behaviour) {}
    virtual ~SimDevice() = default;
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    const DeviceSpec& setup() const { return setup_; }
    // The behaviour in force: the configured one, as the control file changes it.
    Behaviour& behaviour() { return behaviour_; }
    void resetBehaviour() { behaviour_ = setup_.behaviour; }
    // Counts one reply made; true when the behaviour in force loses it (every n-th with lose=n).
    bool losesReply() { return behaviour_.loseEvery > 0 && ++replies_ % behaviour_.loseEvery == 0; }
    // The delay of the next reply in milliseconds: the behaviour's delay, or one drawn from its range by the
    // device's own seeded generator, so that a run repeats.
    int replyDelayMs()
    {
        if (behaviour_.slowMaxMs <= behaviour_.slowMs)
            return behaviour_.slowMs;
        return std::uniform_int_distribution<int>(behaviour_.slowMs, behaviour_.slowMaxMs)(delays_);
    }

    // True when a Modbus request to `address` (an ASCII request for device `number`) is this device's.
    virtual bool takesModbus(int /*address*/) const { return false; }
    virtual bool takesAscii(int /*number*/) const { return false; }
    // The reply to a well-formed request that this device takes, at simulated time `t`; empty for none.
    virtual QByteArray answer(const QByteArray& request, double t) = 0;

protected:
    // A per-device number that keeps devices of one plant from moving in lockstep.
    uint32_t seed() const { return uint32_t(setup_.address) * 7919u + 17u; }

    DeviceSpec setup_;
    Behaviour behaviour_;

private:
    int replies_ = 0;
    std::mt19937 delays_{seed()};
};

} // namespace lv::sim
