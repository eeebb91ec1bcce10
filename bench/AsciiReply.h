// A full ASCII reply of an inverter (31 fields: DC input, AC output, power, energy counter, first sensor),
// as the benchmarks hand it to the Machine of device `number`.
#pragma once

#include "shared/Tools.h"

#include <QByteArray>
#include <QStringList>

namespace lv::bench {

inline QByteArray asciiReply(int number = 1)
{
    QStringList fields(31, QStringLiteral("0"));
    fields[9] = QStringLiteral("3605");
    fields[12] = QStringLiteral("2301");
    fields[14] = QStringLiteral("250");
    fields[16] = QStringLiteral("98765");
    fields[25] = QStringLiteral("2500");
    fields[26] = QStringLiteral("31500");
    QByteArray reply = QByteArray("\x02" "00") + QByteArray::number(number % 100).rightJustified(2, '0') + "Ra" + fields.join(QLatin1Char(',')).toLatin1() + QByteArray("\x03");
    reply.append(char(XorRange(reply, 1, int(reply.size()) - 1)));
    return reply;
}

} // namespace lv::bench
