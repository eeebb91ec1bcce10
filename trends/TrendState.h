// The trend viewer's state, one instance per program, shared by its window, its data loaders, its 3D
// engine, its drawing and its camera animation: the window's choices (view, period, date, machine), the bar
// grid, the line data, the camera and the animation. The window owns the instance; every routine of the
// viewer reads and writes the fields of the instance it is given, so tests build their own.
#pragma once

#include "platform/Values.h"
#include "shared/LanguageTexts.h"

#include <QColor>
#include <QString>
#include <array>
#include <vector>

namespace lv::trend {

// One point of a list: world position, a spare value no routine uses, and the screen position the
// projections write.
struct Point3D {
    Single X = 0, Y = 0, Z = 0, Spare = 0, ScreenX = 0, ScreenY = 0;
};

struct CameraState {
    Single EyeX = 0, EyeY = 0, EyeZ = 0;
    Single Pitch = 0; // degrees about the horizontal axis; positive looks down
    Single Yaw = 0;   // degrees about the vertical axis
    Single Spare = 0;
    Single Focal = 0; // screen scale in pixels
    Single CentreX = 0, CentreY = 0;
};

struct ScreenPoint {
    Single x = 0, y = 0;
};

// The screen outline of one drawn bar: six points.
using BarOutline = std::array<ScreenPoint, 6>;

// One row of the bar grid: the eight corner lists of its bars (Corner[k][bar]), the energy of each bar as
// read, and the row's label.
struct BarRow {
    std::array<std::vector<Point3D>, 8> Corner;
    std::vector<Single> Values;
    QString RowLabel;
};

struct MachineItem {
    QString TableName; // the machine's tables in Data1.mdb
    QString Model;
    QString Name; // display name, the text of its entry in the machine choice
};

constexpr int kSeriesCount = 20;
constexpr int kLoadedSeries = 10; // series 0..9 are columns 1..10 of a device table

// The 2D lines: series 0..19, each with one point per time slot of the period.
using LinePointArray = std::vector<std::vector<Point3D>>;

struct TrendState {
    TrendState();

    // Window state.
    Integer ViewMode = 0; // 3 the 3D bar view, 2 the 2D line view, 0 before the start has set 3
    QString DType = QStringLiteral("D");
    Integer SelYear = 2000, SelMonth = 1, SelDay = 1;
    Integer FrontRow = 0;
    Integer SelBar = -1;
    Integer HoverBar = -1;
    Integer HoverSeries = 0;
    Integer AnimState = 0;
    std::array<QColor, kSeriesCount> SeriesColor;
    std::array<bool, kSeriesCount> SeriesTicked{}; // the series boxes; series 0 ticked at start
    LangTextArray LangText;
    std::vector<MachineItem> Machines;
    Integer MachineIndex = -1; // -1 for all machines

    // The bar grid (rebuilt whole by each load).
    std::vector<BarRow> Bars;
    std::vector<BarOutline> BarOutlines;
    std::vector<Point3D> AxisPoints;
    std::vector<Point3D> GridPoints;
    std::vector<Point3D> FloorPoints = std::vector<Point3D>(40);
    Single SceneWidth = 0, SceneHeight = 500;
    Single GridLeft = 20, GridRight = 20;
    Single ScaleMin = 0, ScaleMax = 500;

    // The camera and its projection.
    CameraState Camera;
    Single ViewPitch = 0, ViewYaw = 0;
    Single ViewDistance = 1900;
    Single ScrollOffset = 0;
    CameraState HomeCamera2D;
    Point3D PanOffset;
    Single MinDistance2D = 3000, MaxDistance2D = 0;
    // Size of the back picture in pixels; the 2D transforms and the animation read it.
    int BackWidth = 1, BackHeight = 1;

    // The line data.
    LinePointArray LinePoints;
    std::array<Single, kSeriesCount> SeriesScale;
    Single GridSpan = 0;
    Integer PointStep = 12;

    // The camera animation.
    Integer AnimSteps = 0, AnimCount = 0;
    int FlightTicks = 0; // ticks of the running flight
    Point3D LookAt, EyeStep, LookAtStep;
    Single FocalStep = 0;
    struct Saved {
        Single EyeX = 0, EyeY = 0, EyeZ = 0, Pitch = 0, Yaw = 0, Focal = 0;
    } Saved3D;

    // The last slot of the line grid for the current period kind (0 for another kind).
    int lastSlot() const;
};

// Whole-number division truncating towards zero, as the viewer's arithmetic counts.
inline int idiv(int a, int b) { return b == 0 ? 0 : a / b; }

} // namespace lv::trend
