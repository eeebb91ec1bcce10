// Number texts of the cards.
#include "cards/frame/DisplayText.h"

#include <QLocale>

namespace lv {

// Turns numbers into card text: single-precision values follow the default locale, whole numbers
// keep plain digits whatever the locale.
QString singleDisplayText(Single value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(value), 'g', 7);
}

QString printedNumber(long long value)
{
    return (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value) + QStringLiteral(" ");
}

} // namespace lv
