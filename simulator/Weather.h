// A plausible day at the plant: the sun rises at 6:00 and sets at 18:00, each day has its own clearness,
// and slow clouds pass over the whole plant. Everything is a pure function of the simulated time, so the
// same moment always gives the same sky and the devices of one plant agree.
#pragma once

#include <cstdint>

namespace lv::sim {

struct Weather {
    double irradiance = 0; // W/m2 on the modules
    double ambient = 0;    // air temperature, degrees C
    double module = 0;     // module temperature, degrees C
};

// The sky at `localSeconds` (SimClock::now()); `seed` adds a small jitter of its own to each device.
Weather weatherAt(double localSeconds, uint32_t seed);

} // namespace lv::sim
