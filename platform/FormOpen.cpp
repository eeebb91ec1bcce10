// The FormOpen flags; any window number may be used, unknown numbers read as not loaded.
#include "platform/FormOpen.h"

#include <set>

namespace lv {

namespace {
std::set<int>& openWindows()
{
    static std::set<int> numbers;
    return numbers;
}
} // namespace

bool FormOpen::isSet(int number)
{
    return openWindows().count(number) != 0;
}

void FormOpen::set(int number, bool open)
{
    if (open)
        openWindows().insert(number);
    else
        openWindows().erase(number);
}

} // namespace lv
