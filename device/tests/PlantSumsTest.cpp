// The plant sums over a device list: the four sums, the two sensor rules, and what a failing getter does
// under each reader's choice.
#include "device/PlantSums.h"

#include "platform/LvError.h"
#include "platform/Values.h"

#include <gtest/gtest.h>
#include <vector>

using namespace lv;

namespace {

// Runs hand-made devices through sumPlant and compares the sums with figures worked out by hand.
// Device offers the getters that sumPlant reads, each answering from a plain field, and list turns
// a vector of devices into the pointers sumPlant takes. The first test crosses both sensor rules
// with both failure choices on readings that succeed; the second makes one money getter throw. The
// tests fill Device by position, so the order of its fields is part of every test row.
struct Device {
    Single output = 0;
    double energy = 0;
    double money = 0;
    bool moneyFails = false;
    bool sensor = false;
    Single illumination = 0;
    Single temperature = 0;

    Single GetOutput_power() const { return output; }
    double GetTotal_power() const { return energy; }
    double GetSaveMoney() const
    {
        if (moneyFails)
            throw LvError(Overflow, QStringLiteral("money"));
        return money;
    }
    double GetSaveCO2() const { return money / 2; }
    bool HaveSensor() const { return sensor; }
    Single GetIllumination(Integer) const { return illumination; }
    Single GetTemperature(Integer) const { return temperature; }
};

// The pointers lead into the caller's vector, which must outlive their use. A temporary such as
// list({}) lasts to the end of the full expression, so it covers the sumPlant call around it.
std::vector<const Device*> list(const std::vector<Device>& devices)
{
    std::vector<const Device*> out;
    for (const Device& d : devices)
        out.push_back(&d);
    return out;
}

TEST(PlantSums, EveryDeviceAddsAndEachReaderKeepsItsSensorRule)
{
    // Five devices; two have a sensor (20 and 25 degrees), device 0 has none but reads 7.
    const std::vector<Device> devices{
        {1.5f, 100, 10, false, false, 300, 7},  {2.25f, 200, 20, false, true, 1000, 20}, {0, 0, 0, false, false, 0, 0},
        {0, 0, 0, false, true, 600, 25},        {0, 0, 0, false, false, 0, 0},
    };
    // No getter throws for these devices, so both choices must give the same figures.
    for (const FailedReading failed : {FailedReading::CountsZero, FailedReading::Fails}) {
        const PlantSums first = sumPlant(list(devices), PlantSensorRule::FirstDevice, failed);
        EXPECT_EQ(first.outputPower.value(), 3.75);
        EXPECT_EQ(first.totalPower.value(), 300);
        EXPECT_EQ(first.saveMoney.value(), 30);
        EXPECT_EQ(first.saveCO2.value(), 15);
        EXPECT_EQ(first.illumination, 300) << "device 0's reading, sensor link or not";
        EXPECT_EQ(first.temperature, 7);

        const PlantSums mean = sumPlant(list(devices), PlantSensorRule::MeanOverSensors, failed);
        // Only the two sensor devices count: (1000 + 600) / 2 = 800 and (20 + 25) / 2 = 22.5.
        EXPECT_EQ(mean.illumination, 800);
        EXPECT_EQ(mean.temperature, 22.5);
    }
    // No reading stands for a plant without devices, or without a sensor under the mean rule.
    EXPECT_FALSE(sumPlant(list({}), PlantSensorRule::FirstDevice, FailedReading::CountsZero).temperature);
    EXPECT_FALSE(sumPlant(list({Device{}}), PlantSensorRule::MeanOverSensors, FailedReading::CountsZero).temperature);
}

TEST(PlantSums, AFailingGetterCountsZeroOrFailsOnlyItsOwnSum)
{
    // The fourth value sets moneyFails, so only the second device's money getter throws.
    const std::vector<Device> devices{{1, 10, 5}, {2, 20, 0, true}};
    const PlantSums zero = sumPlant(list(devices), PlantSensorRule::FirstDevice, FailedReading::CountsZero);
    EXPECT_EQ(zero.saveMoney.value(), 5);

    const PlantSums fails = sumPlant(list(devices), PlantSensorRule::FirstDevice, FailedReading::Fails);
    // The sumPlant call above stands outside the check: the failure is kept in the sum and thrown
    // by value().
    EXPECT_THROW(fails.saveMoney.value(), LvError);
    EXPECT_EQ(fails.outputPower.value(), 3) << "the other sums stand";
    // GetSaveCO2 reads the field, not GetSaveMoney, so it does not throw: 5 / 2 + 0 / 2 = 2.5.
    EXPECT_EQ(fails.saveCO2.value(), 2.5);
}

} // namespace
