// The system version query; Linux is never Windows 9x.
#include "platform/system/SystemVersion.h"

namespace lv {

namespace {
bool g_fakedWindows9x = false;
}

bool SystemVersion::isWindows9x()
{
    return g_fakedWindows9x;
}

void SystemVersion::fakeWindows9x(bool answer)
{
    g_fakedWindows9x = answer;
}

} // namespace lv
