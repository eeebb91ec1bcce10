// What the monitor window reads of one device: the getters of the device control, as an interface, so
// that the value index, the refresh and the tab bar work over real devices and over test fakes alike.
// Any getter may fail by throwing (a device never set up has no link to ask about); the readers trap
// every failure and take the neutral value (empty text, 0, False).
#pragma once

#include "platform/Values.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace lv {

class MonitorDevice {
public:
    virtual ~MonitorDevice() = default;

    virtual Single GetOutput_power() const = 0;
    virtual Single GetAC_voltage_phase_R() const = 0;
    virtual Single GetAC_voltage_phase_S() const = 0;
    virtual Single GetAC_voltage_phase_T() const = 0;
    virtual Single GetAC_output_current_L1() const = 0;
    virtual Single GetAC_output_current_L2() const = 0;
    virtual Single GetAC_frequency() const = 0;
    virtual Single GetDC_Bus_Negative_voltage() const = 0;
    virtual Single GetDC_Bus_Positive_voltage() const = 0;
    virtual Single GetInverter_internal_temperature() const = 0;
    virtual Single GetInverter_internal_temperature2() const = 0;
    virtual Single GetDC1_input_voltage() const = 0;
    virtual Single GetDC2_input_voltage() const = 0;
    virtual Single GetDC1_input_current() const = 0;
    virtual Single GetDC2_input_current() const = 0;
    virtual Single GetInput_power1() const = 0;
    virtual Single GetInput_power2() const = 0;
    virtual double GetTotal_power() const = 0;
    virtual Single GetIllumination(Integer Index) const = 0;
    virtual Single GetTemperature(Integer Index) const = 0;
    virtual double GetSaveMoney() const = 0;
    virtual double GetSaveCO2() const = 0;
    virtual Single GetEffect() const = 0;
    virtual Single GetBattery_Voltage() const = 0;
    virtual Single GetBattery_charge_current() const = 0;
    virtual Single GetBattery_discharge_current() const = 0;
    virtual Single GetBattery_charge_Power() const = 0;
    virtual double GetBattery_charge_TotalPower() const = 0;
    virtual Single GetUPS_Load() const = 0;
    virtual Single GetUPS_Battery_Capacity() const = 0;
    virtual Single GetUPS_OutVol() const = 0;
    virtual Single GetUPS_OutFrequency() const = 0;

    // Flags of AlarmWord: 0..31 alarms, 32..63 errors; the 32 UPS alarm bits of a hybrid.
    virtual void GetAlarmAndError(std::array<bool, 64>& Err) const = 0;
    virtual void GetUpsAlarm(std::array<bool, 32>& Err) const = 0;

    virtual QString GetHumanName() const = 0;
    virtual QString GetTableName() const = 0;
    virtual Single GetMachineMun() const = 0;
    virtual Integer GetMachine_Type() const = 0;
    virtual Integer AdjunctNum() const = 0;
    virtual bool HaveSensor() const = 0;
    virtual bool GetIsConnect(Integer LinkMun) const = 0;
    virtual Integer GetHealth() const = 0;
};

// The device list as the windows see it: element 0 first. The main program's list always holds element 0.
using MonitorDeviceList = std::vector<std::shared_ptr<const MonitorDevice>>;

// Runs a getter; its failure gives the neutral value of its type.
template <typename T, typename F>
T readOr(F&& getter, T neutral = T{})
{
    try {
        return getter();
    } catch (...) {
        return neutral;
    }
}

} // namespace lv
