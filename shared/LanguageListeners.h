// The windows and menus that take the new texts when the language changes: the monitor window, the mail
// settings window and the event log window while they are loaded (FormOpen 1, 5 and 6), the tray menu,
// and the language picker, which closes. Each sets its handler once (when the program defines the window,
// or when the window loads); ApplyLanguage then calls the handlers in the order of Listener, a window's
// only while its FormOpen flag is set. Windows that are not listed take the texts the next time they load.
#pragma once

#include <functional>

namespace lv {

class LanguageListeners {
public:
    enum class Listener {
        MonitorWindow,      // Form1.InitLanguage, while FormOpen(1)
        MailSettingsWindow, // Form5.InitLanguage, while FormOpen(5)
        EventLogWindow,     // Form6.InitLanguage, while FormOpen(6)
        TrayMenu,           // captions of the tray menu items: texts 426 and 427
        LanguagePicker,     // closes the picker when it is open
    };

    static void set(Listener listener, std::function<void()> handler);
    static void clear(Listener listener);
    static bool isSet(Listener listener);

    // Calls the handlers that are set (a window's only while its window is loaded), in order. A handler
    // may clear itself or another one while it runs. A failing handler ends the round: its failure goes to
    // the caller and the later handlers are not called.
    static void notifyAll();
};

} // namespace lv
