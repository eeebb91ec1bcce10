// Reply builders, fixtures and an event recorder shared by the device tests.
#pragma once

#include "tests/support/FrameBytes.h"
#include "shared/Jbus.h"
#include "platform/LvError.h"
#include "device/Machine.h"
#include "shared/Tools.h"

#include <QFile>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace lv::test {

// 16-bit words, high byte first, as registers travel.
inline QByteArray words(std::initializer_list<int> values)
{
    QByteArray a;
    for (int v : values) {
        a.append(char((v >> 8) & 0xFF));
        a.append(char(v & 0xFF));
    }
    return a;
}

// A function-3 reply carrying `data`.
inline QByteArray readReply(const QByteArray& data, int address = 1)
{
    return withCrc(bytes({address, 3, int(data.size())}) + data);
}

// An ASCII reply of device `number`: STX, the two reply characters, the number's last two digits, "Ra",
// the fields, ETX and the check byte.
inline QByteArray asciiReply(const QStringList& fields, const char* header = "00", int number = 1)
{
    QByteArray frame = bytes({0x02}) + QByteArray(header) + QByteArray::number(number % 100).rightJustified(2, '0') + "Ra"
                       + fields.join(QLatin1Char(',')).toLatin1() + bytes({0x03});
    frame.append(char(XorRange(frame, 1, int(frame.size()) - 1)));
    return frame;
}

// The same Modbus reply as sent from `address`, its CRC anew.
inline QByteArray modbusFrom(const QByteArray& reply, int address)
{
    QByteArray frame = reply.left(reply.size() - 2);
    frame[0] = char(address);
    return withCrc(frame);
}

// The same ASCII reply as sent by device `number`: its two digits in the header and the check byte anew.
inline QByteArray asciiFrom(QByteArray reply, int number)
{
    const QByteArray digits = QByteArray::number(number % 100).rightJustified(2, '0');
    reply[3] = digits[0];
    reply[4] = digits[1];
    reply[reply.size() - 1] = char(XorRange(reply, 1, int(reply.size()) - 2));
    return reply;
}

// 31 fields, all "0" but the status field and the ones given.
inline QStringList asciiFields(const QString& status, std::initializer_list<std::pair<int, QString>> set = {})
{
    QStringList fields(31, QStringLiteral("0"));
    fields[0] = status;
    for (const auto& [index, text] : set)
        fields[index] = text;
    return fields;
}

// The error number a call fails with, 0 when it completes.
inline int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const LvError& e) {
        return e.number();
    }
    return 0;
}

inline QByteArray fixture(const char* name)
{
    QFile file(qEnvironmentVariable("LV_TEST_DATA") + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

// Records every event of a Machine as a short text: "connect 0", "noise 1", "disconnect 0", "alarm 16 on".
struct EventLog {
    explicit EventLog(Machine& m)
    {
        QObject::connect(&m, &Machine::MachineConnect, [this](Integer l) { events << QStringLiteral("connect %1").arg(l); });
        QObject::connect(&m, &Machine::MachineDisConnect, [this](Integer l) { events << QStringLiteral("disconnect %1").arg(l); });
        QObject::connect(&m, &Machine::MachineNoise, [this](Integer l) { events << QStringLiteral("noise %1").arg(l); });
        QObject::connect(&m, &Machine::EventAlarm, [this](Integer i, bool on) {
            events << QStringLiteral("alarm %1 %2").arg(i).arg(on ? "on" : "off");
        });
    }
    QStringList take()
    {
        QStringList taken = events;
        events.clear();
        return taken;
    }
    QStringList events;
};

// Set-ups used across the tests.
inline void initJbus(Machine& m, bool sensor = false)
{
    m.Init(QStringLiteral("00001"), 1, sensor ? QStringLiteral("T") : QStringLiteral("F"), 2, 3,
           sensor ? QStringLiteral("0,RS232,1,RS232") : QStringLiteral("0,RS232"));
}
inline void initHybrid(Machine& m, bool sensor = false)
{
    m.Init(QStringLiteral("00002"), 4, sensor ? QStringLiteral("T") : QStringLiteral("F"), 2, 3,
           sensor ? QStringLiteral("3,RS232,4,USB") : QStringLiteral("3,RS232"), QStringLiteral("Hybrid"));
}
inline void initAscii(Machine& m, const char* model = "W58A", bool sensor = false)
{
    m.Init(QStringLiteral("00003"), 1, sensor ? QStringLiteral("T") : QStringLiteral("F"), 2, 3,
           sensor ? QStringLiteral("0,RS232,1,RJ45") : QStringLiteral("0,RS232"), QString::fromLatin1(model));
}

// The Modbus address that the poll loop asks on `link` for the reply landing at `replyAddress`.
inline int polledAddress(const Machine& m, Integer link, Long replyAddress)
{
    return m.Protocol().polledAddress(m.Addresses(), {link, replyAddress, -1}).value_or(0);
}

// Writes words into the register image through a good reply on `link` (offset = image byte offset of
// the inverter or UPS window).
inline void putImage(Machine& m, int offset, const QByteArray& data, Integer link = 0)
{
    const Long address = offset >= 1024 ? 0x1000 + offset - 1024 : offset >= 512 ? 0xD000 + offset - 512 : 0xC000 + offset;
    m.PotocalToData(readReply(data, polledAddress(m, link, address)), address, link, -1);
}

// One poll cycle of a Modbus inverter with a sensor link: the value block on link 0 (power 12.34 kW),
// then temperature 25 and illuminance 1000 on link 1.
inline void answerInverterAndSensor(Machine& m)
{
    m.PotocalToData(fixture("jbus-inverter-values-c040-34-bytes.bin"), 0xC040, 0, 34);
    m.PotocalToData(fixture("sensor-temperature-d000-2-bytes.bin"), 0xD000, 1, 2);
    m.PotocalToData(fixture("sensor-illumination-d002-4-bytes.bin"), 0xD002, 1, 4);
}

inline AlarmFlags alarmFlags(const Machine& m)
{
    AlarmFlags flags{};
    m.GetAlarmAndError(flags);
    return flags;
}

} // namespace lv::test
