// How the parts of the main program reach the main window's Machine array: a call that returns the
// elements from index 0 to the last, in Config.qcf order. The array is built at start-up and kept to the
// end, so a part may ask for it at every tick.
#pragma once

#include <functional>
#include <vector>

namespace lv {

class Machine;

using MachineList = std::function<std::vector<Machine*>()>;

} // namespace lv
