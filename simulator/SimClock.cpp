// Simulated local time from a real monotonic clock.
#include "simulator/SimClock.h"

#include <QTime>

namespace lv::sim {

SimClock::SimClock()
{
    setStart(QDateTime::currentDateTime());
}

void SimClock::setStart(const QDateTime& start)
{
    startSeconds_ = double(start.toMSecsSinceEpoch()) / 1000.0 + start.offsetFromUtc();
    elapsed_.start();
}

void SimClock::setSpeed(double speed)
{
    // Keep the simulated present where it is; only the rate changes from here on.
    startSeconds_ = now();
    elapsed_.start();
    speed_ = speed < 0 ? 0 : speed;
}

double SimClock::now() const
{
    return startSeconds_ + speed_ * double(elapsed_.elapsed()) / 1000.0;
}

QDateTime parseStartTime(const QString& text)
{
    for (const char* format : {"HH:mm", "HH:mm:ss"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid())
            return QDateTime(QDate::currentDate(), time);
    }
    QString joined = text;
    joined.replace(QLatin1Char('T'), QLatin1Char(' '));
    for (const char* format : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime at = QDateTime::fromString(joined, QLatin1String(format));
        if (at.isValid())
            return at;
    }
    return {};
}

} // namespace lv::sim
