// The gallery of the monitor window's small windows: the language picker, the About box and the
// add-component dialog, each in a language of the language table, rendered to PNG.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace lv {

// Writes language-<language>-<w>x<h>.png and objectlist-<language>-<w>x<h>.png (resizable: as they open and
// larger), about-<language>.png and about-web-<language>.png (fixed size) into `folder`; the texts come from the language table file `table`
// (LangData.tsv), the language is "en", "de", "ja" or "zh". Returns the paths written.
QStringList renderDialogGallery(const QString& folder, const QString& table, const QString& language);

// Shows `window` and grabs it at the size it opened with and at `larger`, to
// <folder>/<name>-<language>-<w>x<h>.png; returns the paths written.
QStringList saveAtSizes(QWidget& window, const QString& folder, const QString& name, const QString& language,
                        const QSize& larger);

} // namespace lv
