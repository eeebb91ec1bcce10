// The array map of a program folder's panel.qcf in a window of its own, fed sample values once a second,
// for real-process checks of the cards under a display server: it prints "map <x> <y>" (the map's screen
// position) and "card <panel> <card> <x> <y> <w> <h>" for every card once shown, and on a line "close" on
// its standard input writes the layout back to panel.qcf and ends.
#pragma once

namespace lv {

int showMap();

} // namespace lv
