// Modbus reply test, register table and flag words of the Modbus machine types.
#include "device/JbusDecoding.h"

#include "shared/Jbus.h"

#include <algorithm>
#include <limits>

namespace lv {

namespace {

// Image offsets of the values (W = 16-bit, L = 32-bit, high byte first).
namespace At {
// Tests Modbus replies and turns a byte image of the device's registers into values and flags.
// isGoodJbusReply judges a raw reply, while decodeImageValues knows only the image and reads the
// whole table from it, whichever part was refreshed last. The decoder and clearImageOf share the
// offsets below: a value added to a group must be cleared in both the values and the image, or the
// next decode brings it back. No state is kept here between calls.
constexpr int Output_power = 64;
constexpr int AC_voltage_phase_R = 66;
constexpr int AC_voltage_phase_S = 68;
constexpr int AC_voltage_phase_T = 70;
constexpr int AC_output_current_L2 = 74;
constexpr int AC_frequency = 76;
constexpr int DC_Bus_Positive_voltage = 78;
constexpr int DC_Bus_Negative_voltage = 80;
constexpr int Inverter_internal_temperature = 82;
constexpr int Inverter_internal_temperature2 = 84;
constexpr int DC1_input_voltage = 86;
constexpr int DC2_input_voltage = 88;
constexpr int Input_power1 = 94;
constexpr int Input_power2 = 96;
// Four bytes, 98..101, so the next value starts at 102.
constexpr int Total_power = 98; // L
constexpr int Battery_Voltage = 102;
constexpr int Battery_charge_current = 104;
constexpr int Battery_discharge_current = 106;
constexpr int Battery_charge_TotalPower = 108; // L
constexpr int UPS_Load = 1216;
constexpr int UPS_Battery_Capacity = 1224;
constexpr int UPS_OutVol = 1234;
constexpr int UPS_OutFrequency = 1254;
constexpr int ModeName = 356;
constexpr int ModeNameLength = 11;
// Start of the sensor block; sensorType decides how the 6 or 8 bytes from here are split.
constexpr int Sensor = 512;
} // namespace At

// Address, function, two bytes of register, two of value and two of CRC.
constexpr int kWriteEchoLength = 8;
constexpr int kShortestReply = 5;

// A current from a power in kW and a voltage: 0 without voltage.
Single currentOf(Single power, Single voltage)
{
    // Without this the division would give infinity or NaN.
    if (voltage == 0)
        return 0;
    // Times 1000 turns kW into W: 5 kW at 230 V is 5000 / 230 = 21.74, returned as 21.7.
    return roundToTenth(Single(double(power) * 1000 / voltage));
}

} // namespace

bool isGoodJbusReply(const QByteArray& reply, Integer anticipateLong)
{
    if (!JbusCheckCrc(reply))
        return false;
    // The size is compared first, so byte 1 is there to read.
    if (reply.size() == kWriteEchoLength && uint8_t(reply[1]) == 6)
        return true;
    if (reply.size() < kShortestReply)
        return false;
    // char may be signed; without the cast a count of 200 would read as -56.
    const int count = uint8_t(reply[2]);
    // Two registers give a count of 4 and a reply of 9 bytes, which passes when 4 or -1 is
    // anticipated.
    return reply.size() == count + kShortestReply && (anticipateLong == -1 || count == anticipateLong);
}

Single roundToTenth(Single value)
{
    // toFloat expects a decimal point and yields 0 for text it cannot parse, so the formatted text
    // must keep to that form.
    return formatNumber(value, QStringLiteral("0.0")).toFloat();
}

// The order matters where a current is computed: its power and voltage must be decoded first. The
// cast to Single before a division keeps the fraction, so a raw 2305 over 10 is 230.5 and not 230.
// A sensorType other than 0 or 1 leaves the sensor pair as it was.
std::optional<Long> decodeImageValues(const RegisterImage& image, Integer sensorType, DeviceValues& v)
{
    std::optional<Long> heldAtLimit;
    const auto illuminance = [&heldAtLimit](Long raw) {
        // A raw 40000 is stored as 32767 and reported to the caller as 40000.
        const Long held = std::clamp<Long>(raw, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max());
        if (held != raw)
            heldAtLimit = raw;
        return Integer(held);
    };
    v.Output_power = Single(image.word(At::Output_power)) / 100;
    v.AC_voltage_phase_R = image.word(At::AC_voltage_phase_R);
    v.AC_voltage_phase_S = image.word(At::AC_voltage_phase_S);
    v.AC_voltage_phase_T = image.word(At::AC_voltage_phase_T);
    // The phase L1 current is always computed; its register (offset 72) is not read.
    v.AC_output_current_L1 = currentOf(v.Output_power, v.AC_voltage_phase_R);
    v.AC_output_current_L2 = Single(image.word(At::AC_output_current_L2)) / 10;
    v.AC_frequency = Single(image.word(At::AC_frequency)) / 10;
    v.DC_Bus_Positive_voltage = image.word(At::DC_Bus_Positive_voltage);
    v.DC_Bus_Negative_voltage = image.word(At::DC_Bus_Negative_voltage);
    v.Inverter_internal_temperature = image.word(At::Inverter_internal_temperature);
    v.Inverter_internal_temperature2 = image.word(At::Inverter_internal_temperature2);
    v.DC1_input_voltage = image.word(At::DC1_input_voltage);
    v.DC2_input_voltage = image.word(At::DC2_input_voltage);
    v.Input_power1 = Single(image.word(At::Input_power1)) / 100;
    v.Input_power2 = Single(image.word(At::Input_power2)) / 100;
    v.DC1_input_current = currentOf(v.Input_power1, v.DC1_input_voltage);
    v.DC2_input_current = currentOf(v.Input_power2, v.DC2_input_voltage);
    v.Total_power = image.longWord(At::Total_power);
    v.Battery_Voltage = Single(image.word(At::Battery_Voltage)) / 10;
    v.Battery_charge_current = Single(image.word(At::Battery_charge_current)) / 10;
    v.Battery_discharge_current = Single(image.word(At::Battery_discharge_current)) / 10;
    // Amperes times volts, so watts and not kW like the powers above: 12.5 A at 48 V gives 600.
    v.Battery_charge_Power = v.Battery_charge_current * v.Battery_Voltage;
    v.Battery_charge_TotalPower = image.longWord(At::Battery_charge_TotalPower);
    v.UPS_Load = image.word(At::UPS_Load);
    v.UPS_Battery_Capacity = image.word(At::UPS_Battery_Capacity);
    v.UPS_OutVol = image.word(At::UPS_OutVol);
    v.UPS_OutFrequency = Single(image.word(At::UPS_OutFrequency)) / 10;
    v.ModeName = image.text(At::ModeName, At::ModeNameLength);
    // Two sensor layouts: a 16-bit temperature then a 32-bit illuminance, or two 32-bit readings.
    if (sensorType == 0) {
        v.Temperature[0] = image.word(At::Sensor);
        // The temperature takes bytes 512..513, the illuminance 514..517.
        v.Illumination[0] = illuminance(image.longWord(At::Sensor + 2));
    } else if (sensorType == 1) {
        v.Temperature[0] = Single(image.longWord(At::Sensor));
        // Here the temperature takes 512..515, the illuminance 516..519.
        v.Illumination[0] = illuminance(image.longWord(At::Sensor + 4));
    }
    return heldAtLimit;
}

// start may be 0 to 16: bits holds 32 flags and the index is not checked.
void WordToBits(const RegisterImage& image, int point, FlagBits& bits, int start)
{
    const auto word = uint16_t(image.word(point));
    for (int k = 0; k < 16; ++k)
        bits[size_t(start + k)] = (word >> k) & 1;
}

void unpackFlagWords(const RegisterImage& image, int point, FlagBits& bits)
{
    WordToBits(image, point, bits, 0);
    // With 0x8001 in this second word, flags 16 and 31 become true.
    WordToBits(image, point + 2, bits, 16);
}

// Computed values need no entry here: once power and voltage are 0, currentOf gives 0 again, and
// the charge power becomes 0 times 0.
void clearImageOf(ValueGroup group, Integer sensorType, RegisterImage& image)
{
    switch (group) {
    case ValueGroup::Inverter:
        // Exactly the words of the values cleared with the link; Total_power (98..101) stays.
        for (int word : {At::Output_power, At::AC_voltage_phase_R, At::AC_voltage_phase_S, At::AC_voltage_phase_T,
                         At::AC_output_current_L2, At::AC_frequency, At::DC_Bus_Positive_voltage,
                         At::DC_Bus_Negative_voltage, At::Inverter_internal_temperature,
                         At::Inverter_internal_temperature2, At::DC1_input_voltage, At::DC2_input_voltage,
                         At::Input_power1, At::Input_power2, At::Battery_Voltage, At::Battery_charge_current,
                         At::Battery_discharge_current})
            image.clear(word, 2);
        image.clear(At::Battery_charge_TotalPower, 4);
        break;
    case ValueGroup::FirstSensor:
    case ValueGroup::AllSensors:
        // The image holds a single sensor pair, so both sensor groups clear the same bytes,
        // exactly those the decoder reads for this type.
        if (sensorType == 0)
            image.clear(At::Sensor, 6);
        else if (sensorType == 1)
            image.clear(At::Sensor, 8);
        break;
    case ValueGroup::Ups:
        for (int word : {At::UPS_Load, At::UPS_Battery_Capacity, At::UPS_OutVol, At::UPS_OutFrequency})
            image.clear(word, 2);
        break;
    }
}

} // namespace lv
