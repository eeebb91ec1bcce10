// Renders every board with sample values in one language to PNG files, so anyone can look at them:
// the plant-total board without alarms, the single-inverter board and the hybrid board with raised alarms,
// and the array map with the default layout of a four-device plant; and the same after a change of language
// at run time.
#pragma once

#include "shared/LanguageTexts.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace lv {

// The design size, a larger and a smaller one, and the size the monitor window gives a board on a 1280 x 1024
// screen.
QList<QSize> gallerySizes();

// Writes total-<language>-<w>x<h>.png, single-..., hybrid-... and arraymap-... into `folder` for each
// size, with the texts of the language (`language` is its code: en, de, ja or zh), and returns the paths
// written. Empty when the folder cannot be written.
QStringList renderGallery(const QString& folder, const QString& language, const LangTextArray& texts,
                          const QList<QSize>& sizes);

// Writes <board>-<language>-switched-<w>x<h>.png: the boards laid out at `size` in English, then switched
// to the language as the monitor window switches them at run time, where they stand.
QStringList renderSwitchedGallery(const QString& folder, const QString& language, const LangTextArray& english,
                                  const LangTextArray& texts, QSize size);

} // namespace lv
