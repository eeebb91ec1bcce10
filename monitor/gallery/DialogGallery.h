// The gallery of the monitor window's small windows: the language picker, the About box and the
// add-component dialog, each in a language of the language table, rendered to PNG.
#pragma once

#include <QString>
#include <QStringList>

namespace lv {

// Writes language-<language>.png, about-<language>.png, about-web-<language>.png and
// objectlist-<language>.png into `folder`; the texts come from the language table file `table`
// (LangData.tsv), the language is "en", "de", "ja" or "zh". Returns the paths written.
QStringList renderDialogGallery(const QString& folder, const QString& table, const QString& language);

} // namespace lv
