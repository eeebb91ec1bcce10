// Clearing the values of a lost link.
#include "device/DeviceValues.h"

namespace lv {

// Zeroes the readings of one group in place and leaves the remaining fields as they are, so losing
// one link of a device does not disturb what its other links delivered.
void DeviceValues::clear(ValueGroup group)
{
    switch (group) {
    case ValueGroup::Inverter:
        for (Single* v : {&Output_power, &AC_voltage_phase_R, &AC_voltage_phase_S, &AC_voltage_phase_T,
                          &AC_output_current_L1, &AC_output_current_L2, &AC_frequency, &DC_Bus_Positive_voltage,
                          &DC_Bus_Negative_voltage, &Inverter_internal_temperature, &Inverter_internal_temperature2,
                          &DC1_input_voltage, &DC2_input_voltage, &DC1_input_current, &DC2_input_current,
                          &Input_power1, &Input_power2, &Battery_Voltage, &Battery_charge_current,
                          &Battery_discharge_current, &Battery_charge_Power})
            *v = 0;
        // A double, so it cannot stand in the list of Single pointers above.
        Battery_charge_TotalPower = 0;
        break;
    case ValueGroup::FirstSensor:
        // Only the first pair; indexes 1 and 2 keep their values.
        Illumination[0] = 0;
        Temperature[0] = 0;
        break;
    case ValueGroup::AllSensors:
        // Empty braces zero all three elements.
        Illumination = {};
        Temperature = {};
        break;
    case ValueGroup::Ups:
        UPS_Load = UPS_Battery_Capacity = UPS_OutVol = UPS_OutFrequency = 0;
        break;
    }
}

} // namespace lv
