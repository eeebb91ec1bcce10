// What the web server needs of the main program: its devices, its save period, how many links it opens and
// its shutdown flag. The main window implements this and hands itself to WebServer; tests hand a fake plant.
// The language texts and the currency unit are the program's globals (language(), settings()) and are read
// from there.
#pragma once

#include "platform/Values.h"

#include <vector>

namespace lv {

class Machine;

class WebHost {
public:
    virtual ~WebHost() = default;

    // The main window's Machine array, index 0 to its last index, in Config.qcf order. The pages walk it
    // and address single devices by index; the pointers stay valid while the server runs.
    virtual std::vector<Machine*> Machines() const = 0;

    // The save period in seconds, the time one raw row of a device table stands for (Config.qcf line 1).
    virtual Integer TimeSpend() const = 0;

    // The serial, USB and TCP links of the plant: each holds a descriptor while it is open, which the
    // server keeps back for it.
    virtual int LinkCount() const = 0;

    // Set at the very start of the shutdown; the server agrees to be unloaded only while it is set.
    virtual bool ExitLumivolta() const = 0;
};

} // namespace lv
