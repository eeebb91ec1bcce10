// The suite's windows by name ("Form1", "Form5", "LanguageForm", ...): each is loaded (built) on first use
// and unloaded (closed and destroyed) on request or when the user closes it, after which the next use
// builds a fresh one, as the classic forms behaved.
//
// - A window with a number keeps FormOpen(number) set from the end of its load until its unload begins:
//   the flag is cleared before the window's close handler runs, and set again when the handler refuses.
// - Unloading is safe from inside the window's own handlers: the window is hidden and forgotten at once,
//   and destroyed only once control is back in the event loop (deleteLater), also when the handler lets
//   waiting events run after the unload. Windows unload themselves through unload(), not QWidget::close():
//   a plain close is taken as the user's close box, whose window may go at the next pass of events.
// - A window that is still being built (its load lets waiting events run) is not built a second time:
//   load() answers nullptr meanwhile, and show() shows it once its load is done.
// - The program does not end when its last window closes (setQuitOnLastWindowClosed(false)): the
//   main program lives in the tray and ends only through its shutdown.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lv {

class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;

    // Makes the application outlive its windows. Called once by each program after its QApplication.
    static void keepRunningWithoutWindows();

    // Names a window and how it is built; `formNumber` > 0 gives it a FormOpen flag. A name defined again
    // gets the new factory for its next load.
    static void define(const QString& name, Factory factory, int formNumber = 0);

    // The window, built first when it is not loaded (hidden; the factory does the load's work). nullptr
    // while it is being built, or when the name is not defined.
    static QWidget* load(const QString& name);
    // The loaded window, or nullptr; never builds one.
    static QWidget* loaded(const QString& name);
    // Loads the window when needed, shows it, brings it to the front and gives it the focus.
    static QWidget* show(const QString& name);
    // Closes the window through its close handler, which may refuse. True when it is unloaded afterwards,
    // also when it was not loaded at all.
    static bool unload(const QString& name);

    // Forgets every definition and window (tests).
    static void reset();
};

} // namespace lv
