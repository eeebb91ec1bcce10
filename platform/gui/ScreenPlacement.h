// Keeps the program's windows on the screen. A window opens where its own code placed it (or where the
// window manager puts new windows) and at its own size whenever that fits; a window that would reach past
// the screen's available area (the screen less panels and docks) is moved into it, and shrunk when it is
// larger, down to its minimum size. Each program turns this on once after making its QApplication; from
// then on every window it shows gets it, the named windows of the registry, the windows they open
// themselves and message boxes alike.
#pragma once

#include <QRect>

namespace lv {

// Where a window's frame goes: `frame` itself when it lies inside `area`; else moved the least way into
// it, and shrunk to it first when larger (never below `minimum`, the smallest frame the window takes).
QRect fitIntoArea(const QRect& frame, const QRect& area, const QSize& minimum = {});

// From now on every window of the program is fitted when it is shown, and once more when the window
// manager has put its frame around it. Call once, after the QApplication is made.
void keepWindowsOnScreen();

} // namespace lv
