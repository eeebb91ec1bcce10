// A device for the monitor tests: every getter answers a value set by the test (0 by default, value n at
// index n of `values` for the getters of the value index); getters named in `failing` throw.
#pragma once

#include "monitor/MonitorDevice.h"
#include "platform/LvError.h"

#include <QSet>
#include <QString>
#include <map>

namespace lv::test {

// Stands in for a real device by answering from plain public fields, which a test may change at
// any time, also while a window holds the device. Measured values run through v(), which looks up
// the value index and throws when the getter's name is listed in `failing`. Getters with a field
// of their own return that field, and some of them call v() with index -1 just to be able to fail.
// awkwardDevice() builds a device whose values are hard to format.
class FakeDevice : public MonitorDevice {
public:
    std::map<int, double> values; // by value index: 0..17, 20, 22, 25, 27, 30, 32..44
    QString name;
    QString table;
    // GetMachineMun adds this to v(-1), so it comes out unchanged as long as `values` has no entry
    // -1.
    Single machineMun = 0;
    Integer machineType = 0;
    Integer adjunct = 0;
    bool connected = true;
    Integer health = 0;
    std::array<bool, 64> flags{};
    std::array<bool, 32> ups{};
    // Holds bare getter names such as "GetEffect". A name works just for a getter that passes it
    // to v(): GetTableName, GetMachine_Type, AdjunctNum, HaveSensor and GetHealth never fail.
    QSet<QString> failing;

    // The failure check comes before the lookup, so a listed getter throws even when its value is
    // set.
    double v(int n, const char* getter) const
    {
        if (failing.contains(QLatin1String(getter)))
            throw LvError(SubscriptOutOfRange, QLatin1String(getter));
        // find() leaves the map as it is, which this const method needs; operator[] would insert
        // the missing index.
        const auto it = values.find(n);
        return it == values.end() ? 0 : it->second;
    }

    // The Single getters narrow the stored double, so a test must expect single precision from
    // them.
    Single GetOutput_power() const override { return Single(v(0, "GetOutput_power")); }
    Single GetAC_voltage_phase_R() const override { return Single(v(1, "GetAC_voltage_phase_R")); }
    Single GetAC_voltage_phase_S() const override { return Single(v(2, "GetAC_voltage_phase_S")); }
    Single GetAC_voltage_phase_T() const override { return Single(v(3, "GetAC_voltage_phase_T")); }
    Single GetAC_output_current_L1() const override { return Single(v(4, "GetAC_output_current_L1")); }
    Single GetAC_output_current_L2() const override { return Single(v(5, "GetAC_output_current_L2")); }
    Single GetAC_frequency() const override { return Single(v(6, "GetAC_frequency")); }
    Single GetDC_Bus_Negative_voltage() const override { return Single(v(7, "GetDC_Bus_Negative_voltage")); }
    Single GetDC_Bus_Positive_voltage() const override { return Single(v(8, "GetDC_Bus_Positive_voltage")); }
    Single GetInverter_internal_temperature() const override { return Single(v(9, "GetInverter_internal_temperature")); }
    Single GetInverter_internal_temperature2() const override { return Single(v(10, "GetInverter_internal_temperature2")); }
    Single GetDC1_input_voltage() const override { return Single(v(11, "GetDC1_input_voltage")); }
    Single GetDC2_input_voltage() const override { return Single(v(12, "GetDC2_input_voltage")); }
    Single GetDC1_input_current() const override { return Single(v(13, "GetDC1_input_current")); }
    Single GetDC2_input_current() const override { return Single(v(14, "GetDC2_input_current")); }
    Single GetInput_power1() const override { return Single(v(15, "GetInput_power1")); }
    Single GetInput_power2() const override { return Single(v(16, "GetInput_power2")); }
    // Returned as a double without narrowing, so a large counter such as 123456.789 keeps its
    // decimals.
    double GetTotal_power() const override { return v(17, "GetTotal_power"); }
    // Each sensor takes five indexes: k = 0, 1, 2 read 20, 25 and 30. k is not checked, and 3
    // would land on 35, the value of GetEffect.
    Single GetIllumination(Integer k) const override { return Single(v(20 + 5 * k, "GetIllumination")); }
    // Two above the illumination of the same sensor: k = 0, 1, 2 read 22, 27 and 32.
    Single GetTemperature(Integer k) const override { return Single(v(22 + 5 * k, "GetTemperature")); }
    double GetSaveMoney() const override { return v(33, "GetSaveMoney"); }
    double GetSaveCO2() const override { return v(34, "GetSaveCO2"); }
    Single GetEffect() const override { return Single(v(35, "GetEffect")); }
    Single GetBattery_Voltage() const override { return Single(v(36, "GetBattery_Voltage")); }
    Single GetBattery_charge_current() const override { return Single(v(37, "GetBattery_charge_current")); }
    Single GetBattery_discharge_current() const override { return Single(v(38, "GetBattery_discharge_current")); }
    Single GetBattery_charge_Power() const override { return Single(v(39, "GetBattery_charge_Power")); }
    double GetBattery_charge_TotalPower() const override { return v(40, "GetBattery_charge_TotalPower"); }
    Single GetUPS_Load() const override { return Single(v(41, "GetUPS_Load")); }
    Single GetUPS_Battery_Capacity() const override { return Single(v(42, "GetUPS_Battery_Capacity")); }
    Single GetUPS_OutVol() const override { return Single(v(43, "GetUPS_OutVol")); }
    Single GetUPS_OutFrequency() const override { return Single(v(44, "GetUPS_OutFrequency")); }
    void GetAlarmAndError(std::array<bool, 64>& Err) const override
    {
        // The result is dropped; the call is there to throw. It stands before the assignment, so
        // on failure the caller's array keeps its contents.
        v(-1, "GetAlarmAndError");
        Err = flags;
    }
    void GetUpsAlarm(std::array<bool, 32>& Err) const override
    {
        v(-1, "GetUpsAlarm");
        Err = ups;
    }
    QString GetHumanName() const override
    {
        v(-1, "GetHumanName");
        return name;
    }
    QString GetTableName() const override { return table; }
    Single GetMachineMun() const override { return Single(v(-1, "GetMachineMun")) + machineMun; }
    Integer GetMachine_Type() const override { return machineType; }
    Integer AdjunctNum() const override { return adjunct; }
    // Follows from `adjunct`, so the two answers cannot contradict each other.
    bool HaveSensor() const override { return adjunct > 0; }
    // The argument is ignored: one flag answers for whatever index is asked.
    bool GetIsConnect(Integer) const override
    {
        v(-1, "GetIsConnect");
        return connected;
    }
    Integer GetHealth() const override { return health; }
};

// Every value of the index set to an awkward number: n + 0.456 (so general texts, patterns and rounding
// all show), with the counters and savings large.
inline std::shared_ptr<FakeDevice> awkwardDevice(const QString& name, Single machineMun)
{
    auto d = std::make_shared<FakeDevice>();
    d->name = name;
    d->machineMun = machineMun;
    // Leaves out 17, 33, 34, 35 and 40, which get their own numbers below. An index set in neither
    // place reads as 0.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 22, 25, 27, 30, 32, 36, 37, 38, 39, 41, 42, 43, 44})
        d->values[n] = n + 0.456;
    // The counters and savings among these (17, 33, 34 and 40) have double getters, so their
    // decimals reach the code under test.
    d->values[17] = 123456.789;
    d->values[33] = 9876.54321;
    d->values[34] = 4321.5;
    d->values[35] = 5.27;
    d->values[40] = 777.125;
    return d;
}

} // namespace lv::test
