// The camera animation; see Animate.h.
#include "trends/Animate.h"

#include "trends/Engine.h"

#include <cmath>

namespace lv::trend {

namespace {

// Degrees to radians for the cosines of ViewPitch and ViewYaw: 45 gives about 0.7854.
constexpr double kRadians = 3.14159 / 180.0;

// One advance of a turn: eye, focal length (unless fixed) and look-at point move one step; the camera
// looks at the look-at point.
void advance(TrendState& s, bool moveFocal)
{
    CameraState& c = s.Camera;
    c.EyeX += s.EyeStep.X;
    c.EyeY += s.EyeStep.Y;
    c.EyeZ += s.EyeStep.Z;
    if (moveFocal)
        c.Focal += s.FocalStep;
    s.LookAt.X += s.LookAtStep.X;
    s.LookAt.Y += s.LookAtStep.Y;
    s.LookAt.Z += s.LookAtStep.Z;
    // Both angles are taken after the eye and the look-at point have moved; computed earlier, they
    // would lag one step behind the position drawn.
    c.Yaw = CalYaw(s.LookAt.X, s.LookAt.Z, c.EyeX, c.EyeZ);
    c.Pitch = CalPitch(s.LookAt.X, s.LookAt.Y, s.LookAt.Z, c.EyeX, c.EyeY, c.EyeZ);
    ++s.AnimCount;
}

// Splits the way from the present eye position, so `ticks` calls of advance() reach the goal apart
// from Single rounding: from X 100 to 250 in 50 ticks is 3 a tick. The caller must set AnimSteps
// to the same count.
void setEyeSteps(TrendState& s, double goalX, double goalY, double goalZ, int ticks)
{
    s.EyeStep.X = Single((goalX - s.Camera.EyeX) / ticks);
    s.EyeStep.Y = Single((goalY - s.Camera.EyeY) / ticks);
    s.EyeStep.Z = Single((goalZ - s.Camera.EyeZ) / ticks);
}

void setLookAtSteps(TrendState& s, double goalX, double goalY, double goalZ, int ticks)
{
    s.LookAtStep.X = Single((goalX - s.LookAt.X) / ticks);
    s.LookAtStep.Y = Single((goalY - s.LookAt.Y) / ticks);
    s.LookAtStep.Z = Single((goalZ - s.LookAt.Z) / ticks);
}

// Ties go to the even number under the default rounding mode: 2.5 gives 2, 3.5 gives 4. The clamp
// comes first because converting a double outside the range of Long is undefined.
Long roundHalfEven(double v)
{
    return Long(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// Each tick covers a tenth of what is left, so the flight slows as it nears the goal: from 0
// towards 100 it passes 10, 19 and 27.1. It would never arrive exactly, hence the tolerances and
// the final snap.
void fly(TrendState& s, TrendHost& host)
{
    const FlightGoal goal = flightGoal(s);
    s.ViewYaw = Single(s.ViewYaw + (goal.yaw - s.ViewYaw) / 10);
    s.ViewPitch = Single(s.ViewPitch + (goal.pitch - s.ViewPitch) / 10);
    const Long before = host.ValueLeft();
    host.MoveToValue(roundHalfEven(before + (goal.scroll - before) / 10));
    ++s.FlightTicks;
    const bool anglesArrived = std::abs(s.ViewPitch - goal.pitch) < 0.1 && std::abs(goal.yaw - s.ViewYaw) < 0.1;
    // A distance of exactly 5 is not an arrival: at 100 with the goal 105, the step to 100.5
    // rounds back to 100, and the stall test has to end the flight.
    const bool scrollArrived = std::abs(goal.scroll - host.ValueLeft()) < 5;
    // A step of the scroll bar below half a unit rounds to no move at all: once the angles are there, a
    // tick that moves nothing ends the flight as well, and so does the tick cap.
    const bool stalled = anglesArrived && host.ValueLeft() == before;
    if ((anglesArrived && scrollArrived) || stalled || s.FlightTicks >= kFlightTickCap) {
        s.ViewYaw = Single(goal.yaw);
        s.ViewPitch = Single(goal.pitch);
        // AnimateStep has no case for 201, so a late timer tick changes nothing.
        s.AnimState = 201;
        host.SetAnimationTimer(false);
        host.MoveToValue(roundHalfEven(goal.scroll));
    }
    CalCamera3D(s);
}

} // namespace

FlightGoal flightGoal(const TrendState& s)
{
    if (s.DType == QLatin1String("D"))
        return {28.6, 35.4, s.SelDay * 50.0 - 20};
    if (s.DType == QLatin1String("M"))
        return {14.8, 45.2, s.SelMonth * 50.0 - 20};
    // The integer division leaves the year's place within its block of five: 2023 gives 3, so the
    // scroll goal is 3 * 50 + 30 = 180.
    if (s.DType == QLatin1String("Y"))
        return {27.2, 45.4, (s.SelYear - s.SelYear / 5 * 5) * 50.0 + 30};
    return {};
}

// Start with 0, 101 or 200. States 1, 2, 102 and 103 rely on steps and counts prepared by the
// state before them.
void StartAnimation(TrendState& s, TrendHost& host, Integer state)
{
    s.AnimState = state;
    s.FlightTicks = 0;
    host.SetAnimationTimer(true);
}

// One call is one timer tick. States 0 to 3 turn the camera to the 2D view, 101 to 103 turn it
// back, and 200 flies to the selected date. 104 and 201 are resting states without a case.
void AnimateStep(TrendState& s, TrendHost& host)
{
    CameraState& c = s.Camera;
    const double width = s.BackWidth, height = s.BackHeight;
    switch (s.AnimState) {
    case 0:
        s.AnimSteps = 50;
        // Taken before the eye moves; states 101 to 103 steer back to these values.
        s.Saved3D = {c.EyeX, c.EyeY, c.EyeZ, c.Pitch, c.Yaw, c.Focal};
        SetPoint3D(s.LookAt, s.SceneWidth / 2, 0, s.ScrollOffset - 300);
        setEyeSteps(s, s.SceneWidth / 2.0, s.SceneHeight / 2.0, s.ViewDistance, 50);
        s.LookAtStep = {};
        // Only the height changes, by SceneHeight / 2.5 over 50 ticks: a scene height of 500 gives
        // 4 a tick.
        s.LookAtStep.Y = Single(s.SceneHeight / 2.5 / 50);
        s.AnimCount = 0;
        s.AnimState = 1;
        break;
    case 1:
        advance(s, false);
        if (s.AnimCount >= s.AnimSteps) {
            s.AnimSteps = 30;
            s.HomeCamera2D.Focal = Single(200 * width);
            const double home = width - 30 == 0 ? 0 : s.SceneWidth / (width - 30) * s.HomeCamera2D.Focal;
            // The integer division drops the part of the scroll position below a whole 50: 130
            // adds 100.
            s.HomeCamera2D.EyeZ = Single(home + 50 * (host.ValueLeft() / 50));
            s.MaxDistance2D = s.HomeCamera2D.EyeZ;
            s.HomeCamera2D.EyeX = s.SceneWidth / 2;
            s.HomeCamera2D.EyeY =
                s.HomeCamera2D.Focal == 0 ? 0 : Single((height / 2 - 15) * s.HomeCamera2D.EyeZ / s.HomeCamera2D.Focal);
            // HomeCamera2D has to be complete by now, as these steps are measured towards it.
            setEyeSteps(s, s.HomeCamera2D.EyeX, s.HomeCamera2D.EyeY, s.HomeCamera2D.EyeZ, 30);
            s.FocalStep = Single((double(s.HomeCamera2D.Focal) - c.Focal) / 30);
            setLookAtSteps(s, s.SceneWidth / 2.0, s.HomeCamera2D.EyeY, s.ScrollOffset - 300.0, 30);
            s.AnimCount = 0;
            s.AnimState = 2;
        }
        host.DrawScene();
        break;
    case 2:
        advance(s, true);
        if (s.AnimCount >= s.AnimSteps)
            s.AnimState = 3;
        host.DrawScene();
        break;
    case 3:
        s.ViewMode = 2;
        s.PanOffset = {};
        host.SetAnimationTimer(false);
        ClampView2D(s);
        host.DrawScene();
        host.TurnEnded(false);
        break;
    case 101:
        s.AnimSteps = 20;
        // Puts the look-at point straight ahead of the eye. It must precede setLookAtSteps, which
        // starts from this point and, given its own Z as the goal, gets a Z step of 0.
        SetPoint3D(s.LookAt, c.EyeX, c.EyeY, s.ScrollOffset - 300);
        s.EyeStep = {};
        s.EyeStep.Z = Single((double(s.ViewDistance) - c.EyeZ) / 20);
        s.FocalStep = Single((double(s.Saved3D.Focal) - c.Focal) / 20);
        setLookAtSteps(s, s.SceneWidth / 2.0, 100, s.LookAt.Z, 20);
        s.AnimState = 102;
        s.ViewMode = 3;
        s.AnimCount = 0;
        break;
    case 102:
        advance(s, true);
        if (s.AnimCount >= s.AnimSteps) {
            s.AnimSteps = 60;
            // X and Y return to the saved eye, but Z is computed anew from the present view angles
            // and scroll offset, which may differ from those at the time of saving.
            const double goalZ = double(s.ViewDistance) * std::cos(s.ViewPitch * kRadians) * std::cos(s.ViewYaw * kRadians) +
                                 s.ScrollOffset - 300;
            setEyeSteps(s, s.Saved3D.EyeX, s.Saved3D.EyeY, goalZ, 60);
            // State 102 has already brought the focal length to the saved one, so this spreads
            // only the rounding remainder.
            s.FocalStep = Single((double(s.Saved3D.Focal) - c.Focal) / 60);
            setLookAtSteps(s, 250, 0, s.ScrollOffset - 300.0, 60);
            s.AnimCount = 0;
            s.AnimState = 103;
        }
        host.DrawScene();
        break;
    case 103:
        advance(s, true);
        if (s.AnimCount >= s.AnimSteps) {
            s.AnimState = 104;
            host.SetAnimationTimer(false);
            host.TurnEnded(true);
            host.MoveToValue(Long(s.FrontRow) * 50);
        }
        host.DrawScene();
        break;
    case 200:
        fly(s, host);
        break;
    default:
        break;
    }
}

} // namespace lv::trend
