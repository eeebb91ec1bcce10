// The question the programs asked of the system version: is this the Windows 9x family? Never here, so
// the branches written for it run only when a test fakes the answer.
#pragma once

namespace lv {

class SystemVersion {
public:
    static bool isWindows9x();
    // Tests answer the question themselves until they reset it with false.
    static void fakeWindows9x(bool answer);
};

} // namespace lv
