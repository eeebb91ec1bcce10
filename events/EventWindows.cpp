// Registering the event windows.
#include "events/EventWindows.h"

#include "events/DayGridWindow.h"
#include "events/EventLogWindow.h"
#include "events/MailSettingsWindow.h"
#include "events/SmsSettingsWindow.h"
#include "platform/gui/WindowRegistry.h"
#include "shared/LanguageListeners.h"

namespace lv {

void defineEventWindows()
{
    WindowRegistry::define(QStringLiteral("Form6"), [] { return new EventLogWindow; }, 6);
    WindowRegistry::define(MailSettingsWindow::registryName(), [] { return new MailSettingsWindow; },
                           MailSettingsWindow::kFormNumber);
    WindowRegistry::define(SmsSettingsWindow::registryName(), [] { return new SmsSettingsWindow; });
    // A language change re-texts the loaded window (the listeners call these only while its FormOpen flag
    // is set); the event log then redraws its month and day grid in the new language. The handlers look
    // the window up, so a window being replaced cannot take them away.
    LanguageListeners::set(LanguageListeners::Listener::EventLogWindow, [] {
        if (auto* w = qobject_cast<EventLogWindow*>(WindowRegistry::loaded(QStringLiteral("Form6")))) {
            w->InitLanguage();
            w->reloadShownMonth();
        }
    });
    LanguageListeners::set(LanguageListeners::Listener::MailSettingsWindow, [] {
        if (auto* w = qobject_cast<MailSettingsWindow*>(WindowRegistry::loaded(MailSettingsWindow::registryName())))
            w->InitLanguage();
    });
}

} // namespace lv
