// The ASCII protocol: request parsing, the field list and the check byte.
#include "simulator/AsciiDevice.h"
#include "simulator/FrameCheck.h"


#include <cmath>

namespace lv::sim {

namespace {
constexpr char STX = 0x02;
constexpr char ETX = 0x03;

// Rounds to the nearest whole number, so callers scale first: 23.46 V times 10 becomes "235".
QByteArray number(double value)
{
    return QByteArray::number(qint64(std::llround(value)));
}
} // namespace

// A negative energyKwh selects a starting counter that differs by address, for example 13000 kWh
// for address 3.
AsciiDevice::AsciiDevice(const DeviceSpec& setup)
    : SimDevice(setup),
      pv_(setup.ratedKw, setup.kind == DeviceKind::AsciiBattery,
          setup.energyKwh >= 0 ? setup.energyKwh : 10000.0 + 1000.0 * setup.address, seed())
{
}

int AsciiDevice::requestedNumber(const QByteArray& request)
{
    // STX, at least two digits, "31Ra", ETX, check byte.
    const qsizetype n = request.size();
    // Nine bytes is the shortest request: STX, two digits, four letters and digits of the command,
    // ETX and the check byte. Testing the length first keeps the indexes below in range.
    if (n < 9 || request[0] != STX || request[n - 2] != ETX || !request.mid(n - 6, 4).startsWith("31Ra"))
        return -1;
    const QByteArray digits = request.mid(1, n - 7);
    if (digits.size() < 2 || digits.size() > 4)
        return -1;
    // Checked by hand because toInt would also take a sign or surrounding spaces.
    for (char c : digits)
        if (c < '0' || c > '9')
            return -1;
    if (uint8_t(request[n - 1]) != asciiCheckByte(request, 1, n - 2))
        return -1;
    return digits.toInt();
}

QByteArray AsciiDevice::frame(int number, AsciiHeader header, const QByteArray& fields)
{
    // Number 123 becomes "23" and 7 becomes "07"; the fixed width keeps the positions given by
    // numberAt valid.
    const QByteArray digits = QByteArray::number(number % 100).rightJustified(2, '0');
    QByteArray reply;
    reply.append(STX);
    if (header == AsciiHeader::Request)
        reply.append(digits).append("31Ra");
    else
        reply.append("00").append(digits).append("Ra");
    reply.append(fields).append(ETX);
    // At this point the last index is that of ETX, so the check covers it but not itself.
    reply.append(char(asciiCheckByte(reply, 1, reply.size() - 1)));
    return reply;
}

QByteArray AsciiDevice::answer(const QByteArray&, double t)
{
    // The model moves to time t before any field is read, so all values belong to the same moment.
    pv_.advance(t);
    const PvSystem& p = pv_;
    const Weather& w = p.weather;
    int status = 0;
    if (behaviour_.errorBits & (1u << 1))
        status |= 0x04;
    if (behaviour_.alarmBits & (1u << 15))
        status |= 0x10;

    // Fields not set below stay "0", which keeps every later field at its index, also without a
    // battery.
    QList<QByteArray> f(31, QByteArray("0"));
    f[0] = QByteArray::number(status, 16).rightJustified(2, '0').toUpper();
    f[9] = number(p.dcVolts[0] * 10);
    // Current is derived from power and voltage: 3 kW at 600 V is 5 A, sent as 500. Zero voltage
    // gives 0 instead of a division by zero.
    f[10] = number(p.dcVolts[0] > 0 ? p.dcKw[0] * 1000.0 / p.dcVolts[0] * 100 : 0);
    f[11] = number(p.dcKw[0] * 100);
    f[12] = number(p.acVolts * 10);
    f[13] = number(p.acKw * 1000.0 / p.acVolts * 100);
    f[14] = number(p.acKw * 100);
    f[15] = number(p.acHertz * 100);
    // The counter is cut, not rounded, so 12.9 kWh still reads 12.
    f[16] = number(std::floor(p.energyKwh));
    if (battery()) {
        f[17] = number(std::floor(p.chargedKwh));
        f[22] = number(p.batteryVolts * 10);
        f[23] = number(p.chargeAmps * 100);
        f[24] = number(p.dischargeAmps * 100);
    }
    f[25] = number(w.irradiance * 1000);
    f[26] = number(w.module * 1000);
    f[27] = number(w.irradiance * 0.97 * 1000);
    f[28] = number(w.ambient * 10);
    f[29] = number(w.irradiance * 0.9 * 1000);
    f[30] = number(p.internalTemp * 1000);
    return frame(setup_.address, setup_.header, f.join(','));
}

} // namespace lv::sim
