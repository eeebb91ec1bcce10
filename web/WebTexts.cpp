// Language texts for the pages.
#include "web/WebTexts.h"

#include "shared/Language.h"
#include "platform/LvError.h"

namespace lv {

QString webText(int number)
{
    if (number < 0 || number >= kTextCount)
        throw LvError(SubscriptOutOfRange, QStringLiteral("text number %1").arg(number));
    return language().LangText[size_t(number)];
}

} // namespace lv
