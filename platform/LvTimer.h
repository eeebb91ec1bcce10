// A timer with the classic semantics: an interval of 0 means stopped (a Qt 0 ms timer would spin),
// `setEnabled` switches it on and off, and changing the interval restarts the count. The work of a tick
// lives in a plain method of the owner, which tests call directly; `tick` only triggers it.
#pragma once

#include <QObject>
#include <QTimer>

namespace lv {

class LvTimer : public QObject {
    Q_OBJECT
public:
    explicit LvTimer(QObject* parent = nullptr, int intervalMs = 0, bool enabled = true);

    int interval() const { return interval_; }
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // True while the underlying timer is counting (enabled with a non-zero interval).
    bool isRunning() const { return timer_.isActive(); }

signals:
    void tick();

private:
    void apply();

    QTimer timer_;
    int interval_;
    bool enabled_;
};

} // namespace lv
