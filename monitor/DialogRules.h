// The rules of the language picker and the About box without a screen: which language buttons and which
// About picture an edition shows, and the About box's caption.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace lv {

constexpr int kLanguageButtons = 11; // one per column of the language table, 0 English .. 10 Japanese

// The language buttons an edition shows; nothing for an edition the picker does not know (it then says so
// and shows all eleven).
std::optional<std::array<bool, kLanguageButtons>> languageButtonVisibility(const QString& edition);

// The About picture of an edition: 0 for Lumivolta, 1 for QLN, 2 for MIRAVO; nothing for an edition the
// About box does not know (it then says so and shows no picture).
std::optional<int> aboutPicture(const QString& edition);

// The About box's caption: the web server's address while the web server is switched on (empty while the
// server has not started listening), else "About".
QString aboutCaption(bool webEnabled, const QString& webUrl);

} // namespace lv
