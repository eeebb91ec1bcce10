// Registering the event windows.
#include "events/EventWindows.h"

#include "events/DayGridWindow.h"
#include "events/EventLogWindow.h"
#include "events/MailSettingsWindow.h"
#include "events/SmsSettingsWindow.h"
#include "platform/gui/WindowRegistry.h"

namespace lv {

void defineEventWindows()
{
    WindowRegistry::define(QStringLiteral("Form6"), [] { return new EventLogWindow; }, 6);
    WindowRegistry::define(MailSettingsWindow::registryName(), [] { return new MailSettingsWindow; },
                           MailSettingsWindow::kFormNumber);
    WindowRegistry::define(SmsSettingsWindow::registryName(), [] { return new SmsSettingsWindow; });
}

} // namespace lv
