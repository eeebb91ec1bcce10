// The rules every tray icon keeps, whatever shows it.
#include "platform/system/TrayIcon.h"

namespace lv {

QString TrayIcon::fitTip(const QString& tip)
{
    if (tip.size() <= MaxTipLength)
        return tip;
    // Never leave half of a surrogate pair at the end.
    int length = MaxTipLength;
    if (tip[length - 1].isHighSurrogate())
        --length;
    return tip.left(length);
}

bool TrayIcon::add(const QString& pictureFile, const QString& tip)
{
    if (!shown_)
        shown_ = hostAvailable() && showIcon(pictureFile, fitTip(tip));
    return shown_;
}

void TrayIcon::modify(const QString& pictureFile, const QString& tip)
{
    if (shown_)
        changeIcon(pictureFile, fitTip(tip));
}

void TrayIcon::remove()
{
    if (!shown_)
        return;
    hideIcon();
    shown_ = false;
}

} // namespace lv
