// Mouse events sent straight to a widget, as the window system would deliver them.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace lv::test {

// Each helper builds its event on the stack and sends it synchronously, so the widget's handlers
// have finished when the call returns.
inline void mousePress(QWidget& w, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseButtonPress, pos, w.mapToGlobal(pos), button, button, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

inline void mouseMove(QWidget& w, QPointF pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    // A move has no causing button; `buttons` names those held, so the default is a left drag.
    QMouseEvent e(QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

inline void mouseRelease(QWidget& w, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    // The held buttons are those left after the release, hence none.
    QMouseEvent e(QEvent::MouseButtonRelease, pos, w.mapToGlobal(pos), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace lv::test
