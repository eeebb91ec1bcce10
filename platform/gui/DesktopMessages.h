// Installs the real message boxes and file dialogs behind lv::Messages. Programs call it once after
// creating their QApplication; it installs nothing when there is no desktop to show them on (the
// offscreen or minimal platform) or when the program runs as a service, so those runs log their messages
// instead of blocking on a box nobody sees. When the program stops (Messages::setStopping), the open boxes,
// dialogs and modal windows close as cancelled.
#pragma once

#include <QString>

namespace lv {

class DesktopMessages {
public:
    // True when the dialogs were installed.
    static bool install();
    // "Text (*.txt)|*.txt|All (*.*)|*.*", the classic dialog's filter, as Qt's "Text (*.txt);;All (*.*)";
    // a filter without "|" is taken as Qt's form already.
    static QString qtFilter(const QString& filter);
};

} // namespace lv
