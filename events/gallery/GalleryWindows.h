// The notification settings windows as the gallery shows them, with sample settings.
#pragma once

#include <QString>
#include <QStringList>

namespace lv {

// Writes mailsettings-<code>.png and smssettings-<code>.png into `folder`; returns the paths written.
QStringList renderNotificationWindows(const QString& folder, const QString& code);

} // namespace lv
