// Window loading and unloading. The registry sees every close of a loaded window through an event filter
// that hands the close event to the window first and then looks at its answer, so a close by the user,
// by the window itself or by unload() all end the same way.
#include "platform/gui/WindowRegistry.h"

#include "platform/FormOpen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>
#include <map>

namespace lv {

namespace {

struct Entry {
    WindowRegistry::Factory factory;
    int number = 0;
    QWidget* window = nullptr;
    bool loading = false;
    bool closing = false;   // its close handler runs
    bool unloading = false; // unload() closes it
    bool showWhenLoaded = false;
};

// std::map keeps each entry in place while others come and go; handlers that let events run still
// look their entry up again afterwards, since a definition may change meanwhile.
std::map<QString, Entry>& entries()
{
    static std::map<QString, Entry> all;
    return all;
}

Entry* entryOf(const QObject* window)
{
    for (auto& [name, entry] : entries())
        if (entry.window == window)
            return &entry;
    return nullptr;
}

// Qt destroys a deferred-delete object once control is back in an event loop below the level at which
// deleteLater was called, and counts every nested event delivery as a level. So the delete is asked for
// at the level of the code that unloads: unload() asks after the close returned, in its caller's handler;
// only a close that did not come through unload() (the user's close box) asks from the close event.
void forget(Entry& entry, bool destroyNow)
{
    QWidget* window = entry.window;
    entry.window = nullptr;
    if (entry.number > 0)
        FormOpen::set(entry.number, false);
    if (destroyNow)
        window->deleteLater();
}

void present(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

class CloseWatcher : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        Entry* entry = entryOf(watched);
        if (!entry)
            return false;
        entry->closing = true;
        if (entry->number > 0)
            FormOpen::set(entry->number, false);
        // The window's own close handler decides; QObject::event is public, so this reaches the
        // window's override.
        QPointer<QObject> alive(watched);
        static_cast<QObject*>(watched)->event(event);
        if (!alive)
            return true;
        entry = entryOf(watched);
        if (!entry)
            return true;
        entry->closing = false;
        if (event->isAccepted())
            forget(*entry, !entry->unloading);
        else if (entry->number > 0)
            FormOpen::set(entry->number, true);
        return true;
    }
};

QObject* watcher()
{
    static QPointer<CloseWatcher> instance;
    if (!instance)
        instance = new CloseWatcher(QCoreApplication::instance());
    return instance;
}

} // namespace

void WindowRegistry::keepRunningWithoutWindows()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void WindowRegistry::define(const QString& name, Factory factory, int formNumber)
{
    Entry& entry = entries()[name];
    entry.factory = std::move(factory);
    entry.number = formNumber;
}

QWidget* WindowRegistry::load(const QString& name)
{
    auto it = entries().find(name);
    if (it == entries().end() || it->second.loading)
        return nullptr;
    if (it->second.window)
        return it->second.window;
    it->second.loading = true;
    const Factory factory = it->second.factory; // the load may define the name again
    QWidget* window = nullptr;
    try {
        window = factory ? factory() : nullptr;
    } catch (...) {
        entries()[name].loading = false;
        throw;
    }
    Entry& entry = entries()[name];
    entry.loading = false;
    if (!window)
        return nullptr;
    entry.window = window;
    window->installEventFilter(watcher());
    // A window destroyed without being closed (deleted with its parent) is forgotten as well.
    QObject::connect(window, &QObject::destroyed, watcher(), [window] {
        if (Entry* gone = entryOf(window)) {
            gone->window = nullptr;
            if (gone->number > 0)
                FormOpen::set(gone->number, false);
        }
    });
    if (entry.number > 0)
        FormOpen::set(entry.number, true);
    if (entry.showWhenLoaded) {
        entry.showWhenLoaded = false;
        present(window);
    }
    return window;
}

QWidget* WindowRegistry::loaded(const QString& name)
{
    const auto it = entries().find(name);
    return it == entries().end() ? nullptr : it->second.window;
}

QWidget* WindowRegistry::show(const QString& name)
{
    const auto it = entries().find(name);
    if (it != entries().end() && it->second.loading) {
        it->second.showWhenLoaded = true;
        return nullptr;
    }
    QWidget* window = load(name);
    if (window)
        present(window);
    return window;
}

bool WindowRegistry::unload(const QString& name)
{
    const auto it = entries().find(name);
    if (it == entries().end() || !it->second.window)
        return true;
    if (it->second.closing)
        return true; // called from the window's own close handler: the unload is under way
    QPointer<QWidget> window = it->second.window;
    it->second.unloading = true;
    window->close();
    if (const auto again = entries().find(name); again != entries().end())
        again->second.unloading = false;
    if (loaded(name) == window)
        return false;
    if (window)
        window->deleteLater();
    return true;
}

void WindowRegistry::reset()
{
    for (auto& [name, entry] : entries()) {
        if (entry.number > 0)
            FormOpen::set(entry.number, false);
        delete entry.window;
    }
    entries().clear();
}

} // namespace lv
