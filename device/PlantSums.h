// The plant sums, one rule for every reader (the monitor's plant board and array map, the data board
// AUTOLED.txt, the web pages): output power, energy, saved money and saved CO2 added over every device of
// the list, connected or not, in list order, in double precision (the output power as the Single its
// getter gives); and the sensor readings that stand for the plant, by the reader's rule.
//
// Devices is any range of pointers to objects with the Machine getters (Machine*, the monitor's devices).
#pragma once

#include <exception>
#include <iterator>
#include <optional>

namespace lv {

// Which sensor readings stand for the plant.
enum class PlantSensorRule {
    FirstDevice,     // sensor 0 of the list's first device (device 0), with or without a sensor link
    MeanOverSensors, // the mean of sensor 0 over the devices with a sensor link; none without one
};

// What a getter that fails does to its sum.
enum class FailedReading {
    CountsZero, // the reading counts as 0 and the sum goes on
    Fails,      // the sum keeps the failure and raises it when it is read; the other sums stand
};

// One sum over the devices, or the failure of a reading it needed.
class PlantSum {
public:
    double value() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
        return value_;
    }

    template <typename Getter>
    void add(const Getter& getter, FailedReading failed)
    {
        try {
            value_ += double(getter());
        } catch (...) {
            if (failed == FailedReading::Fails && !failure_)
                failure_ = std::current_exception();
        }
    }

private:
    double value_ = 0;
    std::exception_ptr failure_;
};

struct PlantSums {
    PlantSum outputPower;
    PlantSum totalPower;
    PlantSum saveMoney;
    PlantSum saveCO2;
    std::optional<double> illumination; // empty when no device's reading stands for the plant
    std::optional<double> temperature;
};

template <typename Devices>
PlantSums sumPlant(const Devices& devices, PlantSensorRule rule, FailedReading failed)
{
    PlantSums sums;
    for (const auto& d : devices) {
        sums.outputPower.add([&] { return d->GetOutput_power(); }, failed);
        sums.totalPower.add([&] { return d->GetTotal_power(); }, failed);
        sums.saveMoney.add([&] { return d->GetSaveMoney(); }, failed);
        sums.saveCO2.add([&] { return d->GetSaveCO2(); }, failed);
    }
    // A reading that fails counts as 0 here; sensor 0 is always there to be read.
    const auto reading = [](const auto& getter) {
        PlantSum one;
        one.add(getter, FailedReading::CountsZero);
        return one.value();
    };
    if (rule == PlantSensorRule::FirstDevice) {
        if (std::begin(devices) != std::end(devices)) {
            const auto& first = *std::begin(devices);
            sums.illumination = reading([&] { return first->GetIllumination(0); });
            sums.temperature = reading([&] { return first->GetTemperature(0); });
        }
        return sums;
    }
    double illumination = 0;
    double temperature = 0;
    int withSensor = 0;
    for (const auto& d : devices)
        if (d->HaveSensor()) {
            illumination += reading([&] { return d->GetIllumination(0); });
            temperature += reading([&] { return d->GetTemperature(0); });
            ++withSensor;
        }
    if (withSensor > 0) {
        sums.illumination = illumination / withSensor;
        sums.temperature = temperature / withSensor;
    }
    return sums;
}

} // namespace lv
