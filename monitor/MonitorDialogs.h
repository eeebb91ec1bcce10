// The small windows of the monitor window in the window registry: the language picker (LanguageForm), the
// About box (Form16) and the add-component dialog (ObjectLIst), with what each reads of the program.
// The main program defines them with its other windows; tests define them over fakes.
#pragma once

#include "monitor/AddComponentRules.h"

#include <QString>
#include <functional>

namespace lv {

class Machine;

struct MonitorDialogSources {
    QString edition;                     // the edition word compiled into the program
    std::function<QString()> programName;
    std::function<QString()> webUrl;     // the web server's address; empty while it does not listen
    // What the add-component dialog reads of device `index` of the device list.
    std::function<ComponentDevice(Integer index)> device;
};

// Defines the three windows, and has a change of language close the language picker.
void defineMonitorDialogs(MonitorDialogSources sources);

// What the add-component dialog reads of a device control (nullptr: nothing delivered, empty names).
ComponentDevice componentDeviceOf(const Machine* machine);

} // namespace lv
