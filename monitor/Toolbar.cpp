// The toolbar's rules.
#include "monitor/Toolbar.h"

namespace lv {

// Starts from an edition's full or reduced set and then applies the hybrid condition. The result
// goes into toolbarLefts, which closes the gaps of hidden buttons. The comparison is
// case-sensitive.
std::optional<std::array<bool, kToolbarButtons>> toolbarVisibility(const QString& edition, bool anyHybrid)
{
    std::array<bool, kToolbarButtons> shown{};
    if (edition == QLatin1String("Quintar") || edition == QLatin1String("KX-Advance") || edition == QLatin1String("Pelda")
        || edition == QLatin1String("DORVALE")) {
        shown.fill(true);
    } else if (edition == QLatin1String("KX-Basic")) {
        shown.fill(true);
        shown[3] = shown[4] = shown[5] = false;
    } else {
        return std::nullopt;
    }
    // Set last, so it overrides the fill for every known edition.
    shown[8] = anyHybrid;
    return shown;
}

std::array<int, kToolbarButtons> toolbarLefts(const std::array<bool, kToolbarButtons>& shown, int clientWidth,
                                              int logoRight)
{
    std::array<int, kToolbarButtons> lefts{};
    int total = 0;
    for (bool s : shown)
        total += s ? kToolbarButtonWidth : 0;
    int left = clientWidth / 2 - total / 2;
    // Nine buttons take 675 pixels; at width 800 they start at 400 - 337 = 63. A logo ending at
    // 100 moves them to 100, since 775 fits. One ending at 150 would need 825, so they stay at 63.
    if (left < logoRight && logoRight + total <= clientWidth)
        left = logoRight;
    for (int i = 0; i < kToolbarButtons; ++i) {
        lefts[size_t(i)] = shown[size_t(i)] ? left : -1;
        if (shown[size_t(i)])
            left += kToolbarButtonWidth;
    }
    return lefts;
}

int toolbarHintText(int button)
{
    // The last two numbers break the sequence, hence a table in button order; an index outside it
    // gives 0.
    static constexpr int texts[kToolbarButtons] = {410, 411, 412, 413, 414, 415, 416, 483, 468};
    return button >= 0 && button < kToolbarButtons ? texts[button] : 0;
}

QString toolbarWindow(int button)
{
    switch (button) {
    case 0:
        return QStringLiteral("LanguageForm");
    case 2:
        return QStringLiteral("Form6");
    case 4:
        return QStringLiteral("Form9");
    case 5:
        return QStringLiteral("Form5");
    case 6:
        return QStringLiteral("Form16");
    case 7:
        return QStringLiteral("Form2");
    case 8:
        return QStringLiteral("Form4");
    default:
        return {};
    }
}

} // namespace lv
