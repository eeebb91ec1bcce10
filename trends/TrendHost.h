// What the viewer's loaders and its camera animation need of the window: the scroll bar that picks the
// front row, the drawing, the animation timer and the buttons that a finished turn enables again. The
// window implements it; tests give a fake.
#pragma once

#include "platform/Values.h"

#include <QString>

namespace lv::trend {

class TrendHost {
public:
    virtual ~TrendHost() = default;

    // The scroll bar's offset (the value at the top of its thumb).
    virtual Long ValueLeft() const = 0;
    // A plain write of the offset: no thumb moves, no change event.
    virtual void WriteValueLeft(Long value) = 0;
    // The scroll bar's SetValue and MoveToValue; both may run the window's scroll handler inside the call.
    virtual void SetValue(Long max, Long width) = 0;
    virtual void MoveToValue(Long value) = 0;

    // Draws the scene into the back picture and shows it.
    virtual void DrawScene() = 0;
    // Redraws the overview map after new line data.
    virtual void DrawBrowseMap() = 0;
    // Switches the 20 ms animation timer.
    virtual void SetAnimationTimer(bool on) = 0;
    // The turn to 2D (to3D false) or to 3D (true) has ended: the window enables its buttons again.
    virtual void TurnEnded(bool to3D) = 0;
    // The bar loader's opening of the database at `path`: `problem` is empty when it opened, else why not
    // (the bars are then 0, and the window tells the user).
    virtual void DatabaseOpened(const QString& path, const QString& problem) = 0;
};

} // namespace lv::trend
