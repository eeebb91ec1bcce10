// Finds the texts a window cuts off or runs together: every shown label, button, check box and drop-down box
// under a widget whose text, in the font it is drawn with, needs more room than the control gives it, every
// label whose text runs past the edge of one of its parents, and every text whose ink runs into the text of
// another control, the texts printed on drawing surfaces (a dial's scale numbers) included; every text that
// crosses the edge of a picture or filled box painted on the surface it lies on, or (a label) an edge drawn
// into such a picture; and every check box or radio button whose box and mark, in the style it is shown in,
// do not fit its size (with or without a caption). The galleries
// list what they find beside each picture, and window tests assert that a window's texts fit in every
// language, without a look at the picture.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace lv::gallery {

// One line per cut text: "<object name or class> \"<text>\" needs <w>x<h>, has <w>x<h>", then one per pair
// of texts that overlap: "<name> \"<text>\" runs into <name> \"<text>\"", one per text across an edge
// ("... crosses the edge of ...", "... crosses an edge drawn on ...") and one per box drawn beyond its
// control ("<name> draws its box in ..., has <w>x<h>"). Empty when every text fits.
// Hidden controls, controls without text, rich texts and scrolling views (tables, lists) are passed over;
// a word-wrapped label fits when its wrapped height does.
QStringList clippedTexts(const QWidget& root);

// Writes each cut text of `root` to stderr as "clipped: <picture>: <line>", for the gallery's log.
void reportClippedTexts(const QWidget& root, const QString& picture);

} // namespace lv::gallery
