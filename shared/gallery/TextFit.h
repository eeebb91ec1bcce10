// Finds the texts a window cuts off: every shown label, button, check box and drop-down box under a widget
// whose text, in the font it is drawn with, needs more room than the control gives it, and every label whose
// text runs past the edge of one of its parents. The galleries list
// what they find beside each picture, and window tests assert that a window's texts fit in every language,
// without a look at the picture.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace lv::gallery {

// One line per cut text: "<object name or class> \"<text>\" needs <w>x<h>, has <w>x<h>". Empty when every
// text fits. Hidden controls, controls without text, rich texts and scrolling views (tables, lists) are
// passed over; a word-wrapped label fits when its wrapped height does.
QStringList clippedTexts(const QWidget& root);

// Writes each cut text of `root` to stderr as "clipped: <picture>: <line>", for the gallery's log.
void reportClippedTexts(const QWidget& root, const QString& picture);

} // namespace lv::gallery
