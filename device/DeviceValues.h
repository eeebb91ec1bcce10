// The latest decoded values of one device, named as the registers and getters name them, and the groups
// of values that each link feeds (cleared together when that link is lost).
#pragma once

#include "platform/Values.h"

#include <QString>
#include <array>

namespace lv {

// Values fed by one link: the inverter's measurements, the first sensor's pair, all three sensor pairs
// (the ASCII reply carries them) or the UPS part of a hybrid.
enum class ValueGroup { Inverter, FirstSensor, AllSensors, Ups };

struct DeviceValues {
    Single Output_power = 0;
    Single AC_voltage_phase_R = 0;
    Single AC_voltage_phase_S = 0;
    Single AC_voltage_phase_T = 0;
    Single AC_output_current_L1 = 0;
    Single AC_output_current_L2 = 0;
    Single AC_frequency = 0;
    Single DC_Bus_Positive_voltage = 0;
    Single DC_Bus_Negative_voltage = 0;
    Single Inverter_internal_temperature = 0;
    Single Inverter_internal_temperature2 = 0;
    Single DC1_input_voltage = 0;
    Single DC2_input_voltage = 0;
    Single DC1_input_current = 0;
    Single DC2_input_current = 0;
    Single Input_power1 = 0;
    Single Input_power2 = 0;
    double Total_power = 0; // energy counter; kept when a link is lost
    Single Battery_Voltage = 0;
    Single Battery_charge_current = 0;
    Single Battery_discharge_current = 0;
    Single Battery_charge_Power = 0;
    double Battery_charge_TotalPower = 0;
    Single UPS_Load = 0;
    Single UPS_Battery_Capacity = 0;
    Single UPS_OutVol = 0;
    Single UPS_OutFrequency = 0;
    QString ModeName;
    std::array<Integer, 3> Illumination{};
    std::array<Single, 3> Temperature{};

    // Sets the values of the group to 0. Total_power and ModeName belong to no group.
    void clear(ValueGroup group);
};

} // namespace lv
