// CRC-16 of a request-sized and a reply-sized frame, table-driven against the bitwise definition.
#include "shared/Jbus.h"

#include <benchmark/benchmark.h>
#include <vector>

// Both benchmarks build the same repeatable bytes before their timed loop and run one CRC function
// over them, so their byte rates can be compared size by size.
static std::vector<uint8_t> frame(size_t size)
{
    std::vector<uint8_t> f(size);
    // Values wrap at 256: i = 7 gives 270, stored as 14.
    for (size_t i = 0; i < size; ++i)
        f[i] = uint8_t(i * 37 + 11);
    return f;
}

static void CrcTable(benchmark::State& state)
{
    const auto f = frame(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(lv::JbusCrc16(f.data(), f.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

static void CrcBitwise(benchmark::State& state)
{
    const auto f = frame(size_t(state.range(0)));
    // DoNotOptimize keeps the otherwise unused checksum from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(lv::JbusCrc16Bitwise(f.data(), f.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(CrcTable)->Arg(8)->Arg(256);
BENCHMARK(CrcBitwise)->Arg(8)->Arg(256);
