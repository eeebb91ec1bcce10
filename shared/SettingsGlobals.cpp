// The one instance of the settings globals.
#include "shared/SettingsGlobals.h"

namespace lv {

SettingsGlobals& settings()
{
    static SettingsGlobals globals;
    return globals;
}

} // namespace lv
