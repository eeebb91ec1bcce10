// Byte arrays written as lists of numbers, and the request frames that link and simulator tests send.
// Needs lvshared (CRC and XOR helpers) in the test executable that includes it.
#pragma once

#include "shared/Jbus.h"
#include "shared/Tools.h"

#include <QByteArray>
#include <initializer_list>

namespace lv::test {

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray a;
    for (int v : values)
        a.append(char(v));
    return a;
}

// The frame followed by its Modbus CRC.
inline QByteArray withCrc(QByteArray frame)
{
    JbusAppendCrc(frame);
    return frame;
}

// The ASCII request for a device number written as digits: STX, digits, "31Ra", ETX, check byte.
inline QByteArray asciiRequest(const QByteArray& digits)
{
    QByteArray a;
    a.append('\x02').append(digits).append("31Ra").append('\x03');
    a.append(char(XorRange(a, 1, int(a.size() - 1))));
    return a;
}

} // namespace lv::test
