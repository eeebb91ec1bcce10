// Decoding of one reply by a Machine: a Modbus register read of the inverter block and a full ASCII reply,
// each through PotocalToData as the poll loop hands them on (check, copy, decode of every value, flags).
#include "bench/AsciiReply.h"
#include "shared/Jbus.h"
#include "device/Machine.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray modbusReply()
{
    // 34 data bytes for image 64..97: power, voltages, currents, frequency, bus, temperatures, DC side.
    const int words[] = {1234, 230, 231, 229, 0, 535, 500, 380, -375, 45, 41, 360, 355, 0, 0, 650, 620};
    QByteArray reply("\x01\x03\x22", 3);
    for (int w : words) {
        reply.append(char((w >> 8) & 0xFF));
        reply.append(char(w & 0xFF));
    }
    lv::JbusAppendCrc(reply);
    return reply;
}

void DecodeModbusReply(benchmark::State& state)
{
    lv::Machine m;
    m.Init(QStringLiteral("00001"), 1, QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"));
    const QByteArray reply = modbusReply();
    for (auto _ : state)
        m.PotocalToData(reply, 0xC040, 0, 34);
    benchmark::DoNotOptimize(m.GetOutput_power());
    state.SetBytesProcessed(int64_t(state.iterations()) * reply.size());
}

void DecodeAsciiReply(benchmark::State& state)
{
    lv::Machine m;
    m.Init(QStringLiteral("00001"), 1, QStringLiteral("F"), 0, 0, QStringLiteral("0,RS232"), QStringLiteral("W58A"));
    const QByteArray reply = lv::bench::asciiReply();
    for (auto _ : state)
        m.PotocalToData(reply, 0, 0, -1);
    benchmark::DoNotOptimize(m.GetOutput_power());
    state.SetBytesProcessed(int64_t(state.iterations()) * reply.size());
}

} // namespace

BENCHMARK(DecodeModbusReply);
BENCHMARK(DecodeAsciiReply);
