// The monitor gallery: the whole monitor window over a sample plant of four devices (one hybrid, one with
// an alarm), with each kind of tab selected, in a language of the language table, rendered to PNG.
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace lv {

// "en", "de", "ja", "zh" and their columns of the language table.
QStringList monitorGalleryLanguages();

// Fills the language texts (and the language's font) of one of those languages from the language table's
// source file `table` (LangData.tsv); false when it cannot be read.
bool loadGalleryTexts(const QString& table, const QString& languageCode);

// Writes monitor-<tab>-<language>-<w>x<h>.png (tab: plant, single, hybrid, map) into `folder` for each
// size; the texts come from the language table file `table` (LangData.tsv). Returns the paths written.
QStringList renderMonitorGallery(const QString& folder, const QString& table, const QString& language,
                                 const QList<QSize>& sizes);

// One window of the monitor in the gallery: renders it in `language` into `folder` (at `sizes` where the
// window can be resized; a fixed dialog once) and returns the paths written, named
// <window>-<...>-<language>[-...].png.
using MonitorGalleryRender = QStringList (*)(const QString& folder, const QString& table, const QString& language,
                                             const QList<QSize>& sizes);
struct MonitorGalleryWindow {
    const char* name;
    MonitorGalleryRender render;
};
// Every window the monitor gallery renders, in order: a new window adds its row here.
const std::vector<MonitorGalleryWindow>& monitorGalleryWindows();

} // namespace lv
