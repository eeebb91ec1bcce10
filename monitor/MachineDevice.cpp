// The reader interface forwarded to the device control.
#include "monitor/MachineDevice.h"

#include "device/Machine.h"

namespace lv {

// Passes each reading on to the Machine behind the adapter, one call for one call, so the
// monitor's code can work on devices without knowing Machine. No value is checked, scaled or kept
// here: two calls ask the device control twice, and an exception thrown there goes straight
// through to the caller, where readOr can turn it into the neutral value. The adapters are built
// by machineDevices and hold only a reference to their machine. A getter added to the interface
// needs its forward here too, or MachineDevice stays abstract.
Single MachineDevice::GetOutput_power() const
{
    return m_.GetOutput_power();
}

Single MachineDevice::GetAC_voltage_phase_R() const
{
    return m_.GetAC_voltage_phase_R();
}

Single MachineDevice::GetAC_voltage_phase_S() const
{
    return m_.GetAC_voltage_phase_S();
}

Single MachineDevice::GetAC_voltage_phase_T() const
{
    return m_.GetAC_voltage_phase_T();
}

Single MachineDevice::GetAC_output_current_L1() const
{
    return m_.GetAC_output_current_L1();
}

Single MachineDevice::GetAC_output_current_L2() const
{
    return m_.GetAC_output_current_L2();
}

Single MachineDevice::GetAC_frequency() const
{
    return m_.GetAC_frequency();
}

Single MachineDevice::GetDC_Bus_Negative_voltage() const
{
    return m_.GetDC_Bus_Negative_voltage();
}

Single MachineDevice::GetDC_Bus_Positive_voltage() const
{
    return m_.GetDC_Bus_Positive_voltage();
}

Single MachineDevice::GetInverter_internal_temperature() const
{
    return m_.GetInverter_internal_temperature();
}

Single MachineDevice::GetInverter_internal_temperature2() const
{
    return m_.GetInverter_internal_temperature2();
}

Single MachineDevice::GetDC1_input_voltage() const
{
    return m_.GetDC1_input_voltage();
}

Single MachineDevice::GetDC2_input_voltage() const
{
    return m_.GetDC2_input_voltage();
}

Single MachineDevice::GetDC1_input_current() const
{
    return m_.GetDC1_input_current();
}

Single MachineDevice::GetDC2_input_current() const
{
    return m_.GetDC2_input_current();
}

Single MachineDevice::GetInput_power1() const
{
    return m_.GetInput_power1();
}

Single MachineDevice::GetInput_power2() const
{
    return m_.GetInput_power2();
}

double MachineDevice::GetTotal_power() const
{
    return m_.GetTotal_power();
}

// Index goes on as given, with no range check on this side.
Single MachineDevice::GetIllumination(Integer Index) const
{
    return m_.GetIllumination(Index);
}

Single MachineDevice::GetTemperature(Integer Index) const
{
    return m_.GetTemperature(Index);
}

double MachineDevice::GetSaveMoney() const
{
    return m_.GetSaveMoney();
}

double MachineDevice::GetSaveCO2() const
{
    return m_.GetSaveCO2();
}

Single MachineDevice::GetEffect() const
{
    return m_.GetEffect();
}

Single MachineDevice::GetBattery_Voltage() const
{
    return m_.GetBattery_Voltage();
}

Single MachineDevice::GetBattery_charge_current() const
{
    return m_.GetBattery_charge_current();
}

Single MachineDevice::GetBattery_discharge_current() const
{
    return m_.GetBattery_discharge_current();
}

Single MachineDevice::GetBattery_charge_Power() const
{
    return m_.GetBattery_charge_Power();
}

double MachineDevice::GetBattery_charge_TotalPower() const
{
    return m_.GetBattery_charge_TotalPower();
}

Single MachineDevice::GetUPS_Load() const
{
    return m_.GetUPS_Load();
}

Single MachineDevice::GetUPS_Battery_Capacity() const
{
    return m_.GetUPS_Battery_Capacity();
}

Single MachineDevice::GetUPS_OutVol() const
{
    return m_.GetUPS_OutVol();
}

Single MachineDevice::GetUPS_OutFrequency() const
{
    return m_.GetUPS_OutFrequency();
}

// Err is the caller's own array, handed on by reference, so the flags are read from it after the
// call. Its size is part of the type: an array of any other length does not compile.
void MachineDevice::GetAlarmAndError(std::array<bool, 64>& Err) const
{
    m_.GetAlarmAndError(Err);
}

void MachineDevice::GetUpsAlarm(std::array<bool, 32>& Err) const
{
    m_.GetUpsAlarm(Err);
}

QString MachineDevice::GetHumanName() const
{
    return m_.GetHumanName();
}

QString MachineDevice::GetTableName() const
{
    return m_.GetTableName();
}

Single MachineDevice::GetMachineMun() const
{
    return m_.GetMachineMun();
}

Integer MachineDevice::GetMachine_Type() const
{
    return m_.GetMachine_Type();
}

Integer MachineDevice::AdjunctNum() const
{
    return m_.AdjunctNum();
}

bool MachineDevice::HaveSensor() const
{
    return m_.HaveSensor();
}

// The refresh asks with LinkMun 0 for the connection state it shows on a board.
bool MachineDevice::GetIsConnect(Integer LinkMun) const
{
    return m_.GetIsConnect(LinkMun);
}

Integer MachineDevice::GetHealth() const
{
    return m_.GetHealth();
}

// Null entries are left out, not kept as empty places, so those behind one move down: {A, null, B}
// gives A at 0 and B at 1. The list owns the adapters but not the machines, which must outlive it.
MonitorDeviceList machineDevices(const std::vector<Machine*>& machines)
{
    MonitorDeviceList list;
    // The machine count is the upper bound of the list's length, reached when no entry is null.
    list.reserve(machines.size());
    for (const Machine* machine : machines)
        if (machine)
            list.push_back(std::make_shared<MachineDevice>(*machine));
    return list;
}

} // namespace lv
