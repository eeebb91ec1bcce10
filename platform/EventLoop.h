// The event loop a program runs on. Called in main before the application object is made.
#pragma once

namespace lv {

// Qt's own event dispatcher instead of glib's: glib's wakes its loop with a write to a descriptor for
// every event posted from the loop itself, which a server with many short connections pays for on each one,
// while Qt's own gathers the descriptors and timers in one poll. Nothing of the suite needs glib's loop
// (the tray speaks D-Bus or XEmbed, the dialogs are Qt's own). Programs started from this one inherit
// the choice.
void useQtEventLoop();

} // namespace lv
