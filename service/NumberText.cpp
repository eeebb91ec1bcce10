// General number text.
#include "service/NumberText.h"

namespace lv {

QString generalNumberText(double value, int significantDigits)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    return QString::number(value, 'g', significantDigits).toUpper();
}

} // namespace lv
