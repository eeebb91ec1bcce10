// Fuzz target of the two reply decoders. One input is a device set-up and a run of calls the poll loop
// makes: replies (with link, address code and expected count), missed polls, lost links and pushed
// commands, on one fresh Machine whose event handlers call back into it as the main program's do.
// The documented failures (LvError to the caller) are expected; anything else is a finding.
//
// Input: byte 0 the device (Modbus, Modbus with sensor, hybrid with sensor, ASCII, ASCII with battery and
// sensor), byte 1 the sensor layout, then records of [call, link, address high, address low, expected
// count (255 = any), length, reply bytes...].
#include "platform/LvError.h"
#include "device/Machine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void setUp(lv::Machine& m, uint8_t device)
{
    const QString model[] = {QStringLiteral("VR1020"), QStringLiteral("VR1020"), QStringLiteral("Hybrid"),
                             QStringLiteral("W58A"), QStringLiteral("W69H215G")};
    const uint8_t kind = device % 5;
    const bool sensor = kind == 1 || kind == 2 || kind == 4;
    m.Init(QStringLiteral("00001"), 1, sensor ? QStringLiteral("T") : QStringLiteral("F"), 2, 3,
           sensor ? QStringLiteral("0,RS232,1,USB") : QStringLiteral("0,RS232"), model[kind]);
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void readEverything(const lv::Machine& m)
{
    check(m.GetHealth() >= 0 && m.GetHealth() <= 2);
    check(m.GetCommandNum() >= 0);
    lv::AlarmFlags flags{};
    m.GetAlarmAndError(flags);
    lv::UpsFlags ups{};
    m.GetUpsSTATUS(ups);
    m.GetUpsAlarm(ups);
    for (lv::Integer i = 0; i < 3; ++i) {
        (void)m.GetIllumination(i);
        (void)m.GetTemperature(i);
    }
    for (lv::Integer link = 0; link <= m.AdjunctNum(); ++link)
        (void)m.GetIsConnect(link);
    try {
        check(m.GetEffect() <= 99);
        (void)m.GetSaveMoney();
        (void)m.GetSaveCO2();
    } catch (const lv::LvError&) {
    }
    (void)m.GetModeName();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    lv::Machine m;
    setUp(m, data[0]);
    m.SetSensorType(lv::Integer(data[1] % 3));

    // Handlers as the main program's: the alarm handler reads health and flags, the disconnect handler
    // resets the poll stage, and a rising flag 16 counts a missed poll on link 0 (may lose it again).
    QObject::connect(&m, &lv::Machine::EventAlarm, [&m](lv::Integer index, bool on) {
        lv::AlarmFlags flags{};
        m.GetAlarmAndError(flags);
        check(flags[size_t(index)] == on);
        (void)m.GetHealth();
        if (index == 16 && on)
            m.AddErrorConnect(0);
    });
    QObject::connect(&m, &lv::Machine::MachineDisConnect, [&m](lv::Integer) { m.Stage = 0; });

    size_t at = 2;
    while (at + 6 <= size) {
        const uint8_t call = data[at];
        const auto link = lv::Integer(int8_t(data[at + 1]));
        const lv::Long address = data[at + 2] << 8 | data[at + 3];
        const lv::Integer anticipate = data[at + 4] == 255 ? lv::Integer(-1) : lv::Integer(data[at + 4]);
        const size_t length = std::min<size_t>(data[at + 5], size - at - 6);
        const QByteArray reply(reinterpret_cast<const char*>(data + at + 6), qsizetype(length));
        at += 6 + length;
        try {
            switch (call % 4) {
            case 0: m.PotocalToData(reply, address, link, anticipate); break;
            case 1: m.AddErrorConnect(link); break;
            case 2: m.DisConnect(link); break;
            case 3: m.AddCommand(QStringLiteral("T")); break;
            }
        } catch (const lv::LvError&) {
        }
        readEverything(m);
    }
    return 0;
}
