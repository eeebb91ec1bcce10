// Input rules of the device row's text boxes.
#include "settings/row/RowInput.h"

namespace lv {

namespace {
// Checks and repairs the text of a row's boxes. The validators only wrap the two plain check
// functions, so other code can apply the same rules without a text box.
bool refusedInName(QChar c)
{
    return c == QLatin1Char('&') || c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
} // namespace

bool isAllowedDeviceName(const QString& name)
{
    return std::none_of(name.begin(), name.end(), refusedInName);
}

QString allowedDeviceName(const QString& name)
{
    QString out = name;
    for (QChar& c : out)
        if (refusedInName(c))
            c = QLatin1Char(' ');
    return out;
}

bool isAllowedOctet(const QString& text)
{
    // The length is tested first, so toInt below sees at most 999 and cannot overflow.
    if (text.size() > 3)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return text.isEmpty() || text.toInt() <= 255;
}

QValidator::State DeviceNameValidator::validate(QString& input, int&) const
{
    return isAllowedDeviceName(input) ? Acceptable : Invalid;
}

QValidator::State OctetValidator::validate(QString& input, int&) const
{
    // Invalid rather than Intermediate makes the box refuse the keystroke at once.
    return isAllowedOctet(input) ? Acceptable : Invalid;
}

} // namespace lv
