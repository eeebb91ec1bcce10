// The device control seen through the monitor window's reader interface.
#pragma once

#include "monitor/MonitorDevice.h"

#include <vector>

namespace lv {

// Adapts a Machine to MonitorDevice, so that the refresh reads a real device through the same
// interface as any other source. The forward declaration is enough here, since Machine is used
// only by reference and pointer; the full class is needed where the calls are made. A whole array
// is wrapped by machineDevices, whose result has the list type that the refresh takes at each run.
class Machine;

// Holds no reading of its own, so several adapters over one machine all answer with what that
// machine says at the moment of the call.
class MachineDevice final : public MonitorDevice {
public:
    // Explicit, so a Machine does not turn into an adapter unasked. The machine must live longer
    // than the adapter, so a temporary must not be passed.
    explicit MachineDevice(const Machine& machine) : m_(machine) {}

    Single GetOutput_power() const override;
    Single GetAC_voltage_phase_R() const override;
    Single GetAC_voltage_phase_S() const override;
    Single GetAC_voltage_phase_T() const override;
    Single GetAC_output_current_L1() const override;
    Single GetAC_output_current_L2() const override;
    Single GetAC_frequency() const override;
    Single GetDC_Bus_Negative_voltage() const override;
    Single GetDC_Bus_Positive_voltage() const override;
    Single GetInverter_internal_temperature() const override;
    Single GetInverter_internal_temperature2() const override;
    Single GetDC1_input_voltage() const override;
    Single GetDC2_input_voltage() const override;
    Single GetDC1_input_current() const override;
    Single GetDC2_input_current() const override;
    Single GetInput_power1() const override;
    Single GetInput_power2() const override;
    double GetTotal_power() const override;
    Single GetIllumination(Integer Index) const override;
    Single GetTemperature(Integer Index) const override;
    double GetSaveMoney() const override;
    double GetSaveCO2() const override;
    Single GetEffect() const override;
    Single GetBattery_Voltage() const override;
    Single GetBattery_charge_current() const override;
    Single GetBattery_discharge_current() const override;
    Single GetBattery_charge_Power() const override;
    double GetBattery_charge_TotalPower() const override;
    Single GetUPS_Load() const override;
    Single GetUPS_Battery_Capacity() const override;
    Single GetUPS_OutVol() const override;
    Single GetUPS_OutFrequency() const override;
    void GetAlarmAndError(std::array<bool, 64>& Err) const override;
    void GetUpsAlarm(std::array<bool, 32>& Err) const override;
    QString GetHumanName() const override;
    QString GetTableName() const override;
    Single GetMachineMun() const override;
    Integer GetMachine_Type() const override;
    Integer AdjunctNum() const override;
    bool HaveSensor() const override;
    bool GetIsConnect(Integer LinkMun) const override;
    Integer GetHealth() const override;

private:
    // Not owned. Being const, it limits the adapter to Machine's const getters; being a reference,
    // it cannot be switched to another machine later.
    const Machine& m_;
};

// The reader list over a Machine array, element 0 first.
MonitorDeviceList machineDevices(const std::vector<Machine*>& machines);

} // namespace lv
