// ASCII reply check, fields and status byte.
#include "device/AsciiDecoding.h"

#include "platform/LvError.h"
#include "shared/Tools.h"
#include "platform/Values.h"

#include <cmath>
#include <limits>

namespace lv {

namespace {

// Checks an ASCII reply, cuts its text into fields and scales them into DeviceValues. The
// functions share no state and rely on the caller's order: isGoodAsciiReply first, since the
// header tests index bytes 1 and 2 unchecked, then asciiFields, whose list decodeAsciiFields reads
// by fixed positions.
constexpr int kFieldTextStart = 7;
constexpr int kShortestReply = 4; // start byte, the two tested characters, check byte

double field(const QStringList& fields, int index)
{
    if (index >= fields.size())
        throw LvError(SubscriptOutOfRange, QStringLiteral("ASCII reply has %1 fields, field %2 needed").arg(fields.size()).arg(index));
    return leadingNumber(fields[index]);
}

// A field value as a 32-bit float; error 6 when it does not fit.
Single single(double value)
{
    // Converting a double beyond the float range is undefined in C++, so the range is tested
    // before the cast.
    if (std::fabs(value) > double(std::numeric_limits<Single>::max()))
        throw LvError(Overflow, QStringLiteral("%1 as single").arg(value));
    return Single(value);
}

} // namespace

bool isGoodAsciiReply(const QByteArray& reply)
{
    if (reply.size() < kShortestReply)
        return false;
    // In a reply of 4 bytes the check byte is at index 3 and the XOR runs over bytes 1 and 2.
    const int last = int(reply.size()) - 1;
    return XorRange(reply, 1, last - 1) == uint8_t(reply[last]);
}

bool isAsciiNoiseReply(const QByteArray& reply)
{
    return reply[1] == '3' && reply[2] == '1';
}

bool asciiStatusPresent(const QByteArray& reply)
{
    // A noise reply also starts with "3", so it never counts as having a status.
    return reply[1] != '3';
}

QStringList asciiFields(const QByteArray& reply)
{
    const int endByte = int(reply.size()) - 2;
    // A reply of 20 bytes has its end byte at 18 and gives the 11 bytes from 7 to 17. A reply too
    // short for text gives one empty field, on which decodeAsciiFields fails at field 9.
    const QByteArray text = endByte > kFieldTextStart ? reply.mid(kFieldTextStart, endByte - kFieldTextStart) : QByteArray();
    return QString::fromLatin1(text).split(QLatin1Char(','));
}

void decodeAsciiFields(const QStringList& fields, DeviceValues& v)
{
    // The divisors undo the scaling of the integer fields: "512" in field 22 is 51.2.
    v.DC1_input_voltage = single(field(fields, 9) / 10);
    v.DC1_input_current = single(field(fields, 10) / 100);
    v.Input_power1 = single(field(fields, 11) / 100);
    v.AC_voltage_phase_R = single(field(fields, 12) / 10);
    v.AC_output_current_L1 = single(field(fields, 13) / 100);
    v.Output_power = single(field(fields, 14) / 100);
    v.Total_power = field(fields, 16);
    v.Battery_charge_TotalPower = field(fields, 17);
    v.Battery_Voltage = single(field(fields, 22) / 10);
    v.Battery_charge_current = single(field(fields, 23) / 100);
    v.Battery_discharge_current = single(field(fields, 24) / 100);
    v.Illumination[0] = toInteger(field(fields, 25) / 1000);
    v.Temperature[0] = single(field(fields, 26) / 1000);
    v.Illumination[1] = toInteger(field(fields, 27) / 1000);
    v.Temperature[1] = single(field(fields, 28) / 10); // the second sensor reports tenths
    v.Illumination[2] = toInteger(field(fields, 29) / 1000);
    v.Temperature[2] = single(field(fields, 30) / 1000);

    // Multiplied as double, so a product too large for a float reaches the check in single: 10.5
    // times 51.2 gives about 537.6.
    v.Battery_charge_Power = single(double(v.Battery_charge_current) * v.Battery_Voltage);
    for (Single* none : {&v.AC_voltage_phase_S, &v.AC_voltage_phase_T, &v.AC_output_current_L2, &v.AC_frequency,
                         &v.DC_Bus_Positive_voltage, &v.DC_Bus_Negative_voltage, &v.Inverter_internal_temperature,
                         &v.Inverter_internal_temperature2, &v.DC2_input_voltage, &v.DC2_input_current, &v.Input_power2})
        *none = 0;
}

std::array<bool, 2> HexToBits(const QString& hexText)
{
    // The "&H" prefix marks the digits as hexadecimal: "14" is 0x14 and sets both flags, "10" only
    // the second.
    const uint8_t status = toByte(leadingNumber(QStringLiteral("&H") + hexText));
    return {bool(status & 0x04), bool(status & 0x10)};
}

} // namespace lv
