// The fill rules of the value index.
#include "monitor/ValueIndex.h"

#include <functional>

namespace lv {

namespace {

// How one entry of TxtData is written for a kind of tab.
enum class Form { Text, Fixed2, Fixed1, Whole, TwoDigits1, Zero };

// Text needs no pattern: textOf handles it before coming here.
QString patternOf(Form form)
{
    switch (form) {
    case Form::Fixed2:
        return QStringLiteral("0.00");
    case Form::Fixed1:
        return QStringLiteral("0.0");
    case Form::Whole:
        return QStringLiteral("0");
    case Form::TwoDigits1:
        return QStringLiteral("00.0");
    default:
        return {};
    }
}

// A value source: a single-precision getter or a double-precision one (the counters and savings).
struct Source {
    int index;
    std::function<double(const MonitorDevice&)> read;
    bool isDouble = false;
};

// Both macros deliver a double; the last field remembers the getter's own precision, which textOf
// needs. The getter's name is pasted in as a member call.
#define LV_SINGLE(n, getter) Source{n, [](const MonitorDevice& d) { return double(d.getter()); }, false}
#define LV_DOUBLE(n, getter) Source{n, [](const MonitorDevice& d) { return d.getter(); }, true}

// The one table behind all device fills, built on first use. Each number is a place in TxtData and
// MunData, so it must stay below kValues. The sensor getters take a sensor number, which the
// macros cannot pass, so they are written out; their blocks lie five apart (20, 25, 30).
const std::vector<Source>& sources()
{
    static const std::vector<Source> list = {
        LV_SINGLE(0, GetOutput_power),
        LV_SINGLE(1, GetAC_voltage_phase_R),
        LV_SINGLE(2, GetAC_voltage_phase_S),
        LV_SINGLE(3, GetAC_voltage_phase_T),
        LV_SINGLE(4, GetAC_output_current_L1),
        LV_SINGLE(5, GetAC_output_current_L2),
        LV_SINGLE(6, GetAC_frequency),
        LV_SINGLE(7, GetDC_Bus_Negative_voltage),
        LV_SINGLE(8, GetDC_Bus_Positive_voltage),
        LV_SINGLE(9, GetInverter_internal_temperature),
        LV_SINGLE(10, GetInverter_internal_temperature2),
        LV_SINGLE(11, GetDC1_input_voltage),
        LV_SINGLE(12, GetDC2_input_voltage),
        LV_SINGLE(13, GetDC1_input_current),
        LV_SINGLE(14, GetDC2_input_current),
        LV_SINGLE(15, GetInput_power1),
        LV_SINGLE(16, GetInput_power2),
        LV_DOUBLE(17, GetTotal_power),
        Source{20, [](const MonitorDevice& d) { return double(d.GetIllumination(0)); }},
        Source{22, [](const MonitorDevice& d) { return double(d.GetTemperature(0)); }},
        Source{25, [](const MonitorDevice& d) { return double(d.GetIllumination(1)); }},
        Source{27, [](const MonitorDevice& d) { return double(d.GetTemperature(1)); }},
        Source{30, [](const MonitorDevice& d) { return double(d.GetIllumination(2)); }},
        Source{32, [](const MonitorDevice& d) { return double(d.GetTemperature(2)); }},
        LV_DOUBLE(33, GetSaveMoney),
        LV_DOUBLE(34, GetSaveCO2),
        LV_SINGLE(35, GetEffect),
        LV_SINGLE(36, GetBattery_Voltage),
        LV_SINGLE(37, GetBattery_charge_current),
        LV_SINGLE(38, GetBattery_discharge_current),
        LV_SINGLE(39, GetBattery_charge_Power),
        LV_DOUBLE(40, GetBattery_charge_TotalPower),
        LV_SINGLE(41, GetUPS_Load),
        LV_SINGLE(42, GetUPS_Battery_Capacity),
        LV_SINGLE(43, GetUPS_OutVol),
        LV_SINGLE(44, GetUPS_OutFrequency),
    };
    return list;
}

#undef LV_SINGLE
#undef LV_DOUBLE

// The fixed zeros of the sensor blocks.
constexpr int kFixedZeros[] = {21, 26, 31};

QString textOf(const Source& source, double value, Form form)
{
    // A single is narrowed back before it becomes text. 0.1 held as a single widens to about
    // 0.10000000149, and 15 digits would show that tail.
    if (form == Form::Text)
        return source.isDouble ? generalText(value) : generalText(Single(value));
    return formatNumber(value, patternOf(form));
}

// formOf picks the form for each index, which is how the kinds of tab differ while sharing one
// table. With numbers false, MunData is left as it was.
template <typename FormOf>
void fillTexts(const MonitorDevice& device, ValueArrays& values, FormOf formOf, bool numbers)
{
    for (const Source& source : sources()) {
        // Each getter is guarded by itself, so a failed reading becomes 0 and the rest are still
        // read. The 0 is then formatted like any value, for example as 0.00 under Fixed2.
        const double value = readOr<double>([&] { return source.read(device); });
        const Form form = formOf(source.index);
        values.TxtData[source.index] = textOf(source, value, form);
        if (numbers)
            values.MunData[source.index] = Single(value);
    }
    for (int n : kFixedZeros) {
        values.TxtData[n] = QStringLiteral("0");
        if (numbers)
            values.MunData[n] = 0;
    }
}

void readFlags(const MonitorDevice& device, ValueArrays& values)
{
    std::array<bool, 64> flags{};
    try {
        device.GetAlarmAndError(flags);
    } catch (...) {
        // A call that fails midway may have set some flags already; clearing them all keeps a
        // half-read set from showing.
        flags.fill(false);
    }
    for (int i = 0; i < 64; ++i)
        values.ErrorOut[i] = flags[size_t(i)];
}

} // namespace

// Sizes the arrays once. The fill functions write by index and never grow them.
ValueArrays::ValueArrays()
    : TxtData(kValues), MunData(kValues, 0), ErrorOut(kFlags, false), UPSError(kFlags, false)
{
}

QString generalText(Single value)
{
    // A single holds about seven significant digits, a double about fifteen; the two overloads
    // pass the matching count.
    return generalNumberText(double(value), 7);
}

QString generalText(double value)
{
    return generalNumberText(value, 15);
}

// Fills texts and numbers, then overwrites some of the numbers, so those steps must stay after
// fillTexts.
void fillMapDevice(const MonitorDevice& device, ValueArrays& values)
{
    fillTexts(device, values, [](int n) {
        switch (n) {
        case 0:
            return Form::Fixed2;
        case 17:
        case 34:
            return Form::Whole;
        case 33:
            return Form::Fixed1;
        case 35:
            return Form::TwoDigits1;
        default:
            return Form::Text;
        }
    }, true);
    // The counters and savings reach the cards only as text; the efficiency as the number its text reads.
    for (int n : {17, 33, 34, 40})
        values.MunData[n] = 1;
    // An efficiency of 96.27 has the text 96.3, so the number becomes 96.3 too and agrees with
    // what is shown. A value below ten is padded, as in 05.5, and still reads as 5.5.
    values.MunData[35] = Single(leadingNumber(values.TxtData[35]));
}

void fillSingleDevice(const MonitorDevice& device, ValueArrays& values)
{
    // No source has the numbers 46 to 49, so fillTexts leaves these zeros alone. fillPlantSumTexts
    // writes the same four places and must run after this function if its sums are to stay.
    values.TxtData[46] = QStringLiteral("0.00");
    values.TxtData[47] = QStringLiteral("0");
    values.TxtData[48] = QStringLiteral("0.0");
    values.TxtData[49] = QStringLiteral("0.0");
    readFlags(device, values);
    fillTexts(device, values, [](int n) {
        switch (n) {
        case 0:
        case 15:
        case 16:
            return Form::Fixed2;
        case 4:
            return Form::Fixed1;
        case 34:
            return Form::Whole;
        default:
            return Form::Text;
        }
    }, false);
}

void fillHybridDevice(const MonitorDevice& device, ValueArrays& values)
{
    readFlags(device, values);
    std::array<bool, 32> ups{};
    try {
        device.GetUpsAlarm(ups);
    } catch (...) {
        ups.fill(false);
    }
    // Only the first 32 places of UPSError are written; later ones keep what they held.
    for (int i = 0; i < 32; ++i)
        values.UPSError[i] = ups[size_t(i)];
    fillTexts(device, values, [](int n) { return n == 34 ? Form::Whole : Form::Text; }, false);
}

PlantSums monitorPlantSums(const MonitorDeviceList& devices)
{
    // Fixes the sensor rule and the treatment of failed readings in one place, so callers get sums
    // made the same way.
    return sumPlant(devices, PlantSensorRule::FirstDevice, FailedReading::CountsZero);
}

void fillPlantSumTexts(const PlantSums& sums, ValueArrays& values)
{
    values.TxtData[46] = formatNumber(sums.outputPower.value(), QStringLiteral("0.00"));
    values.TxtData[47] = formatNumber(sums.totalPower.value(), QStringLiteral("0"));
    values.TxtData[48] = formatNumber(sums.saveMoney.value(), QStringLiteral("0.0"));
    values.TxtData[49] = formatNumber(sums.saveCO2.value(), QStringLiteral("0"));
}

// Writes only the places the plant board uses; the other texts and MunData keep their contents.
// Means are taken before the currents, which divide a summed power by a mean voltage.
void fillPlantTotal(const MonitorDeviceList& devices, ValueArrays& values)
{
    const PlantSums sums = monitorPlantSums(devices);
    // Besides the plant sums, the board shows the mean AC and DC voltages and the summed DC powers.
    double phaseR = 0, inputPower1 = 0, inputPower2 = 0, dc1Voltage = 0, dc2Voltage = 0;
    for (const auto& device : devices) {
        // A failed reading adds 0, but its device still counts in n: 230 from one device and a
        // failure from another give a mean of 115.
        phaseR += readOr<double>([&] { return double(device->GetAC_voltage_phase_R()); });
        inputPower1 += readOr<double>([&] { return double(device->GetInput_power1()); });
        inputPower2 += readOr<double>([&] { return double(device->GetInput_power2()); });
        dc1Voltage += readOr<double>([&] { return double(device->GetDC1_input_voltage()); });
        dc2Voltage += readOr<double>([&] { return double(device->GetDC2_input_voltage()); });
    }
    // The list always holds device 0; an empty one still divides by one.
    const double n = double(std::max<size_t>(devices.size(), 1));
    const QString fixed1 = QStringLiteral("0.0");
    auto current = [&](double power, double voltage) {
        // Power 4.6 at voltage 230 gives 4600 / 230 = 20.0. A voltage of 0, as with an empty list
        // or all readings failed, gives 0.0 instead of a division by zero.
        return formatNumber(voltage != 0 ? power * 1000 / voltage : 0, fixed1);
    };

    const double outputPower = sums.outputPower.value();
    values.TxtData[0] = formatNumber(outputPower, QStringLiteral("0.00"));
    // Has to come before the current at place 4, which needs the mean; the sum over several
    // devices would make it too small.
    phaseR /= n;
    values.TxtData[1] = formatNumber(phaseR, QStringLiteral("0"));
    values.TxtData[4] = current(outputPower, phaseR);
    values.TxtData[15] = formatNumber(inputPower1, QStringLiteral("0.00"));
    dc1Voltage /= n;
    values.TxtData[11] = formatNumber(dc1Voltage, QStringLiteral("0"));
    values.TxtData[13] = current(inputPower1, dc1Voltage);
    values.TxtData[16] = formatNumber(inputPower2, QStringLiteral("0.00"));
    dc2Voltage /= n;
    values.TxtData[12] = formatNumber(dc2Voltage, QStringLiteral("0"));
    values.TxtData[14] = current(inputPower2, dc2Voltage);
    // Without a sensor reading the place is not written, so an earlier text there remains.
    if (sums.illumination)
        values.TxtData[20] = generalText(Single(*sums.illumination));
    if (sums.temperature)
        values.TxtData[22] = generalText(Single(*sums.temperature));
    fillPlantSumTexts(sums, values);
}

} // namespace lv
