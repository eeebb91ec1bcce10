// The machines the trend viewer offers: table name, model and display name of each machine line of
// Config.qcf, read with the start-up reader's rules (lines split at CR LF, fields at "&", the count on the
// third line).
#pragma once

#include "trends/TrendState.h"

#include <vector>

namespace lv::trend {

struct MachineListResult {
    enum Status { Read, NoMachines, Unreadable } status = Unreadable;
    std::vector<MachineItem> machines;
    QString problem; // why the file could not be read, for the message
};

// Reads "\Config.qcf" under the program folder. A count of 0 is NoMachines; a missing or unreadable file,
// a count that is no 16-bit number or below 0, fewer machine lines than the count, or a machine line with
// fewer than eight fields is Unreadable.
MachineListResult readMachineList();

// True for the models the viewer knows (exact, case-sensitive).
bool isKnownModel(const QString& model);

} // namespace lv::trend
