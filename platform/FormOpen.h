// FormOpen: which of the suite's numbered windows are loaded (1 monitor window, 5 mail settings, 6 event
// log, 8 web server). Other code asks it before it calls into a window; the windows, or the window
// registry that loads them, set and clear the flags.
#pragma once

namespace lv {

class FormOpen {
public:
    static bool isSet(int number);
    static void set(int number, bool open);
};

} // namespace lv
