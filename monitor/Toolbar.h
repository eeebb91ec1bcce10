// The toolbar of the monitor window, without a screen: which of the nine buttons an edition shows, where
// the shown ones stand, and their hint texts. Buttons by index: 0 language picker, 1 settings editor (and
// close), 2 event log, 3 trend viewer, 4 SMS settings, 5 e-mail settings, 6 About box, 7 CSV export,
// 8 schedule (only while a hybrid device is configured).
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace lv {

constexpr int kToolbarButtons = 9;
constexpr int kToolbarButtonWidth = 75;
constexpr int kToolbarButtonHeight = 65;

// Visibility per button for the edition word; nothing for an edition the window does not know (the
// window then says so and leaves every button shown).
std::optional<std::array<bool, kToolbarButtons>> toolbarVisibility(const QString& edition, bool anyHybrid);

// The lefts of the shown buttons, centred in the client width and abutting in index order; -1 for a
// hidden button. Where the centred row would cover the logo (whose right edge is `logoRight`) and the
// row fits beside it, it starts right of the logo instead.
std::array<int, kToolbarButtons> toolbarLefts(const std::array<bool, kToolbarButtons>& shown, int clientWidth,
                                              int logoRight = 0);

// The language text number of button i's hint.
int toolbarHintText(int button);

// The window a button opens, by the registry's name; empty for buttons 1 and 3, which start programs.
QString toolbarWindow(int button);

} // namespace lv
