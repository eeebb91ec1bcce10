// The language picker's and the About box's rules.
#include "monitor/DialogRules.h"

namespace lv {

// Maps an edition name to what the language picker and the About box show. Both lookups compare
// the name exactly, including case, and leave the fallback to the caller by answering nothing.
// Each holds its own list of the same five names, so a new edition must be added to both.
std::optional<std::array<bool, kLanguageButtons>> languageButtonVisibility(const QString& edition)
{
    // Starts with all buttons hidden, so a branch may set just the ones it shows.
    std::array<bool, kLanguageButtons> shown{};
    if (edition == QLatin1String("Quintar") || edition == QLatin1String("DORVALE")) {
        shown.fill(true);
    } else if (edition == QLatin1String("KX-Basic") || edition == QLatin1String("KX-Advance")) {
        shown.fill(true);
        shown[1] = shown[2] = shown[3] = false; // no Chinese, no Korean
    } else if (edition == QLatin1String("Pelda")) {
        shown[0] = shown[1] = shown[2] = shown[10] = true; // English, both Chinese, Japanese
    } else {
        return std::nullopt;
    }
    return shown;
}

std::optional<int> aboutPicture(const QString& edition)
{
    if (edition == QLatin1String("Quintar") || edition == QLatin1String("DORVALE"))
        return 0;
    if (edition == QLatin1String("KX-Basic") || edition == QLatin1String("KX-Advance"))
        return 1;
    if (edition == QLatin1String("Pelda"))
        return 2;
    return std::nullopt;
}

QString aboutCaption(bool webEnabled, const QString& webUrl)
{
    return webEnabled ? webUrl : QStringLiteral("About");
}

} // namespace lv
