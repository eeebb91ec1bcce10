// Renders the cards with sample values to PNG files, so anyone can look at them: the array map with panels
// of every card kind, and each card on its own at two widths, in one language. The texts come from the
// language table's source (data/lang/LangData.tsv).
#pragma once

#include "platform/Values.h"
#include "shared/LanguageTexts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lv {

QString galleryFont(const QString& language);
// Sample values of a running plant by value index (0..50): numbers and their texts.
QList<Single> galleryNumbers();
QStringList galleryValueTexts();
// The layout the gallery's array map shows: a device with a panel of every card kind, a plain device and
// the plant total.
QString galleryLayout(const LangTextArray& texts);

// Writes arraymap-<language>.png and the cards' own pictures into `folder`, with the texts of the table's
// `column`; returns the files written.
QStringList renderCardGallery(const QString& folder, const QString& tableFile, const QString& language, int column);

// Writes arraymap-<language>-switched.png and value-<language>-switched-<width>.png: shown in English
// first, then switched to the language of the table's `column` where they stand.
QStringList renderSwitchedCardGallery(const QString& folder, const QString& tableFile, const QString& language, int column);

} // namespace lv
