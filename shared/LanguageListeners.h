// The open windows and menus that take the new texts when the language changes. A window sets its
// handler when it loads and clears it when it unloads; ApplyLanguage then calls the handlers that are set,
// in the order of Listener. Windows that are not listed here take the texts the next time they load.
#pragma once

#include <functional>

namespace lv {

class LanguageListeners {
public:
    enum class Listener {
        MonitorWindow,      // Form1.InitLanguage
        MailSettingsWindow, // Form5.InitLanguage
        EventLogWindow,     // Form6.InitLanguage
        TrayMenu,           // captions of the tray menu items: texts 426 and 427
        LanguagePicker,     // the picker closes once a language is applied
    };

    static void set(Listener listener, std::function<void()> handler);
    static void clear(Listener listener);
    static bool isSet(Listener listener);

    // Calls the handlers that are set, in order. A handler may clear itself or another one while it runs.
    // A failing handler ends the round: its failure goes to the caller and the later ones are not called.
    static void notifyAll();
};

} // namespace lv
