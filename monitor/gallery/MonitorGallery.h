// The monitor gallery: the whole monitor window over a sample plant of four devices (one hybrid, one with
// an alarm), with each kind of tab selected, in a language of the language table, rendered to PNG.
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace lv {

// "en", "de", "ja", "zh" and their columns of the language table.
QStringList monitorGalleryLanguages();

// Writes monitor-<tab>-<language>-<w>x<h>.png (tab: plant, single, hybrid, map) into `folder` for each
// size; the texts come from the language table file `table` (LangData.tsv). Returns the paths written.
QStringList renderMonitorGallery(const QString& folder, const QString& table, const QString& language,
                                 const QList<QSize>& sizes);

} // namespace lv
