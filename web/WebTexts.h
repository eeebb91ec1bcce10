// The texts of the current language as the pages take them: by text number, with a number outside the
// table failing (error 9) as the page engine expects.
#pragma once

#include <QString>

namespace lv {

// Text `number` of the current language (LangText). Error 9 outside 0..500.
QString webText(int number);

} // namespace lv
