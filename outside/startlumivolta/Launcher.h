// The least stand-in for the outside launcher StartLumivolta, which the settings editor starts when it
// closes to bring the main program back: when the main program of this program folder is installed as the
// systemd unit, the unit is started; otherwise Lumivolta of the program folder is started, detached, with
// no arguments and this launcher's environment (a demo's or a test's LUMIVOLTA_HOME among it), so that
// another folder's copy, such as the demo's, never brings back the installed service instead of itself.
#pragma once

#include <QString>

namespace lv {

// The unit the main program runs under when installed as a service (data/lumivolta.service).
inline QString lumivoltaUnit() { return QStringLiteral("lumivolta.service"); }

// True when systemctl (found on PATH) reports the unit as enabled and the program it starts is this program
// folder's Lumivolta; false when it does not or cannot be asked.
bool unitInstalled();

// Starts the main program as described above; the process id of what was started, 0 on failure.
qint64 startLumivolta();

} // namespace lv
