// The handlers of the windows that follow a change of language.
#include "shared/LanguageListeners.h"

#include "platform/FormOpen.h"

#include <array>

namespace lv {

namespace {

constexpr int kListenerCount = int(LanguageListeners::Listener::LanguagePicker) + 1;

std::array<std::function<void()>, kListenerCount>& handlers()
{
    static std::array<std::function<void()>, kListenerCount> all;
    return all;
}

// The FormOpen number of a window that is re-texted only while it is loaded; 0 for the others.
int formNumber(int listener)
{
    switch (LanguageListeners::Listener(listener)) {
    case LanguageListeners::Listener::MonitorWindow: return 1;
    case LanguageListeners::Listener::MailSettingsWindow: return 5;
    case LanguageListeners::Listener::EventLogWindow: return 6;
    default: return 0;
    }
}

} // namespace

void LanguageListeners::set(Listener listener, std::function<void()> handler)
{
    handlers()[int(listener)] = std::move(handler);
}

void LanguageListeners::clear(Listener listener)
{
    handlers()[int(listener)] = nullptr;
}

bool LanguageListeners::isSet(Listener listener)
{
    return bool(handlers()[int(listener)]);
}

void LanguageListeners::notifyAll()
{
    for (int i = 0; i < kListenerCount; ++i) {
        // A copy, so a handler that clears itself (a window that closes) does not destroy what is running.
        const std::function<void()> handler = handlers()[i];
        const int form = formNumber(i);
        if (handler && (form == 0 || FormOpen::isSet(form)))
            handler();
    }
}

} // namespace lv
