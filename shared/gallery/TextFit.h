// Finds the texts a window cuts off or runs together: every shown label, button, check box and drop-down box
// under a widget whose text, in the font it is drawn with, needs more room than the control gives it, every
// label whose text runs past the edge of one of its parents, and every text whose ink runs into the text of
// another control, the texts printed on drawing surfaces (a dial's scale numbers) included. The galleries
// list what they find beside each picture, and window tests assert that a window's texts fit in every
// language, without a look at the picture.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace lv::gallery {

// One line per cut text: "<object name or class> \"<text>\" needs <w>x<h>, has <w>x<h>", then one per pair
// of texts that overlap: "<name> \"<text>\" runs into <name> \"<text>\"". Empty when every text fits.
// Hidden controls, controls without text, rich texts and scrolling views (tables, lists) are passed over;
// a word-wrapped label fits when its wrapped height does.
QStringList clippedTexts(const QWidget& root);

// Writes each cut text of `root` to stderr as "clipped: <picture>: <line>", for the gallery's log.
void reportClippedTexts(const QWidget& root, const QString& picture);

} // namespace lv::gallery
