// The camera animation of the trend viewer, one step per 20 ms tick: the turn from the 3D bars to the 2D
// lines (states 0..3), the turn back (101..104) and the flight to the chosen period in the 3D view (200,
// resting in 201). The window sets the starting state and switches the timer on; the last step switches it
// off and lets the window enable its buttons again.
#pragma once

#include "trends/TrendHost.h"
#include "trends/TrendState.h"

namespace lv::trend {

void AnimateStep(TrendState& s, TrendHost& host);

// Sets the starting state (0, 101 or 200) and switches the timer on.
void StartAnimation(TrendState& s, TrendHost& host, Integer state);

// A flight ends once the angles are within 0.1 degree and the scroll position within 5 of their goals; it
// also ends when the angles have arrived and a tick no longer moves the scroll bar, or after this many
// ticks, so the 3D mouse is never left dead.
constexpr int kFlightTickCap = 500;

struct FlightGoal {
    double pitch = 0, yaw = 0, scroll = 0;
};
FlightGoal flightGoal(const TrendState& s);

} // namespace lv::trend
