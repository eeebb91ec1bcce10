// Sun height from the hour, a clearness per day from a hash of the day number, and clouds as two slow
// waves multiplied, which gives irregular dips of a few minutes to half an hour.
#include "simulator/Weather.h"

#include <algorithm>
#include <cmath>

namespace lv::sim {

namespace {

double unitHash(int64_t n)
{
    uint64_t x = uint64_t(n) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return double(x % 10000) / 10000.0;
}

} // namespace

Weather weatherAt(double t, uint32_t seed)
{
    constexpr double pi = 3.14159265358979323846;
    const double day = std::floor(t / 86400.0);
    const double hour = (t - day * 86400.0) / 3600.0;
    const double sun = hour > 6.0 && hour < 18.0 ? std::sin(pi * (hour - 6.0) / 12.0) : 0.0;
    const double clearness = 0.7 + 0.3 * unitHash(int64_t(day));
    const double clouds = 1.0 - 0.35 * std::max(0.0, std::sin(2 * pi * t / 2700.0 + day) * std::sin(2 * pi * t / 1100.0 + 1.3 * day));
    const double jitter = 1.0 + 0.01 * std::sin(t / 37.0 + seed);

    Weather w;
    w.irradiance = 1000.0 * std::pow(sun, 1.2) * clearness * clouds * jitter;
    w.ambient = 12.0 + 6.0 * clearness + 6.0 * std::sin(2 * pi * (hour - 9.0) / 24.0);
    w.module = w.ambient + 0.03 * w.irradiance;
    return w;
}

} // namespace lv::sim
