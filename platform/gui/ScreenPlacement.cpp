// Window placement on the screen. A window is fitted twice: when it is about to be shown, with the frame
// its program's windows had so far (none before the window manager has decorated one), so it maps in
// place; and at its first exposure, when the window manager has placed it and put its frame around it, with
// that frame (a no-op when the first fit was right).
#include "platform/gui/ScreenPlacement.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace lv {

namespace {

// Windows of these kinds place themselves (menus, drop-down lists, tips) or cover the screen on purpose.
bool fitted(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    return window.isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop
        && !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

void fit(QWidget& window, const QMargins& margins, bool keepPosition)
{
    const QRect frame(window.pos(), window.size().grownBy(margins));
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize minimum = window.minimumSize().grownBy(margins);
    const QRect place = fitIntoArea(frame, area, minimum);
    if (place.size() != frame.size())
        window.resize(place.size().shrunkBy(margins));
    if (!keepPosition && place.topLeft() != frame.topLeft())
        window.move(place.topLeft());
}

class ScreenKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            shown(*static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            awaitingFrame_.remove(static_cast<QWidget*>(watched)->windowHandle()); // hidden before it was exposed
        else if (event->type() == QEvent::Expose && watched->isWindowType())
            exposed(static_cast<QWindow*>(watched));
        return false;
    }

private:
    void shown(QWidget& window)
    {
        if (!fitted(window) || !window.windowHandle())
            return;
        // Until the window manager has placed it, a window that its code did not move keeps the place
        // the manager will choose; only its size is fitted.
        fit(window, margins_, !window.testAttribute(Qt::WA_Moved));
        awaitingFrame_.insert(window.windowHandle(), &window);
    }

    void exposed(QWindow* handle)
    {
        const auto it = awaitingFrame_.find(handle);
        if (it == awaitingFrame_.end() || !handle->isExposed())
            return;
        const QPointer<QWidget> window = it.value();
        awaitingFrame_.erase(it);
        if (!window || !fitted(*window))
            return;
        if (!handle->frameMargins().isNull())
            margins_ = handle->frameMargins();
        fit(*window, handle->frameMargins(), false);
    }

    QMargins margins_; // the frame of the program's windows, once one was decorated
    QHash<QWindow*, QPointer<QWidget>> awaitingFrame_;
};

} // namespace

QRect fitIntoArea(const QRect& frame, const QRect& area, const QSize& minimum)
{
    if (area.isEmpty() || area.contains(frame))
        return frame;
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimum);
    // Moved the least way in; a window still larger than the area keeps its top left corner (title bar
    // and close box) on the screen.
    const int left = std::max(std::min(frame.left(), area.right() + 1 - size.width()), area.left());
    const int top = std::max(std::min(frame.top(), area.bottom() + 1 - size.height()), area.top());
    return QRect(QPoint(left, top), size);
}

void keepWindowsOnScreen()
{
    static QPointer<ScreenKeeper> keeper;
    if (!keeper) {
        keeper = new ScreenKeeper(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(keeper);
    }
}

} // namespace lv
