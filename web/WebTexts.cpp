// Language texts for the pages.
#include "WebTexts.h"

#include "Language.h"
#include "LvError.h"

namespace lv {

QString webText(int number)
{
    if (number < 0 || number >= kTextCount)
        throw LvError(SubscriptOutOfRange, QStringLiteral("text number %1").arg(number));
    return language().LangText[size_t(number)];
}

} // namespace lv
