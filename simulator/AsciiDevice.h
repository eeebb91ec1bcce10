// An ASCII inverter (with a battery for the kind ascii-battery). It takes the request
//   STX, device number (two digits or more), "31", "R", "a", ETX, check byte (XOR of the bytes after STX)
// and answers
//   STX, "00", the device number in two digits, "Ra", 31 decimal fields joined by commas, ETX, check byte
// or, with header=request, STX, the device number in two digits, "31Ra", the fields, ETX, check byte,
// where the check byte is the XOR of every byte after STX up to and including ETX. Fields:
//    0 status byte in two hexadecimal digits (bit 2: error flag 33, bit 4: alarm flag 15)
//    9 DC1 voltage, V x 10     10 DC1 current, A x 100     11 DC1 power, kW x 100
//   12 AC voltage, V x 10      13 AC current, A x 100      14 output power, kW x 100
//   15 AC frequency, Hz x 100  16 energy counter, kWh      17 battery charge counter, kWh
//   22 battery voltage, V x 10 23 charge current, A x 100  24 discharge current, A x 100
//   25, 27, 29 irradiance of three sensors, W/m2 x 1000
//   26, 30 temperatures, C x 1000; 28 temperature, C x 10
// Fields 1..8 and 18..21 are 0. The device model reads the two characters after STX and nothing else of
// the header: it reads the status field only when the first is not "3", and takes "31" for a noise
// reply, which the "noise" misbehaviour puts there.
#pragma once

#include "simulator/PvSystem.h"
#include "simulator/SimDevice.h"

namespace lv::sim {

class AsciiDevice : public SimDevice {
public:
    explicit AsciiDevice(const DeviceSpec& setup);

    bool takesAscii(int number) const override { return number == setup_.address; }
    QByteArray answer(const QByteArray& request, double t) override;

    // The device number in an ASCII request, -1 when the frame is not a well-formed request.
    static int requestedNumber(const QByteArray& request);
    // Builds a reply frame around the field text, with the device number's last two digits placed as
    // `header` has it.
    static QByteArray frame(int number, AsciiHeader header, const QByteArray& fields);
    // The index of the number's two digits in a reply with this header.
    static int numberAt(AsciiHeader header) { return header == AsciiHeader::Request ? 1 : 3; }

private:
    bool battery() const { return setup_.kind == DeviceKind::AsciiBattery; }

    PvSystem pv_;
};

} // namespace lv::sim
