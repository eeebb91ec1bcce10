// Letting the events that are already waiting run, in the middle of a handler: used only where the design
// yields (shutdown, the monitor window's load and tab layout, the web server's socket handlers, the array
// map's panels). Timer ticks and other handlers can run inside the call, so the caller must expect any
// state to have changed when it returns.
#pragma once

namespace lv {

void letWaitingEventsRun();
// The same, leaving user input (clicks, keys) waiting: for a yield that must not start a second copy of
// the operation the user asked for.
void letWaitingEventsRunWithoutUserInput();

} // namespace lv
