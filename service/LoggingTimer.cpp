// The logging timer of the main window.
#include "service/LoggingTimer.h"

#include "platform/Clock.h"
#include "service/DataBoard.h"
#include "platform/LvError.h"
#include "device/DeviceLog.h"
#include "device/Machine.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QThread>
#include <algorithm>
#include <cstdlib>

namespace lv {

LoggingTimer::LoggingTimer(MachineList machines, QObject* parent)
    : QObject(parent)
    , Timer2(this, 1000, false)
    , machines_(std::move(machines))
{
    connect(&Timer2, &LvTimer::tick, this, [this] { guardBoundary("Timer2", [this] { tick(); }); });
}

LoggingTimer::Passes LoggingTimer::takeDuePasses(const DateTime& now)
{
    if (TimeSpend_ == 0)
        TimeSpend_ = 5;
    Passes passes;
    // A save slot begins at each second that is a multiple of the save period; its row is due at the first
    // tick in it. The first tick after start-up waits for the next slot to begin.
    const DateTime slot = now.addSeconds(-(now.second() % TimeSpend_));
    if (lastRawSlot_ ? slot != *lastRawSlot_ : slot == now)
        passes.raw = slot;
    lastRawSlot_ = slot;
    // The boundaries count without their sign, so a clock set back by five minutes also makes a pass.
    if (std::llabs(DateTime::minuteBoundaries(Last5MinTime_, now)) >= 5) {
        passes.fiveMinute = Last5MinTime_;
        Last5MinTime_ = now;
    }
    if (std::llabs(DateTime::hourBoundaries(LastHourTime_, now)) >= 1) {
        passes.hour = LastHourTime_;
        LastHourTime_ = now;
    }
    return passes;
}

void LoggingTimer::tick()
{
    const DateTime at = now();
    const Passes passes = takeDuePasses(at);
    const std::vector<Machine*> machines = machines_();
    // The rows of one tick share one transaction, committed as the tick ends, over the kept connection:
    // every logging call of the tick is handed this pass.
    LogPass pass(&Data1);
    // Each device's calls stand alone: a device that fails (one never set up has no link 0) is passed
    // over and the others still log.
    const auto forEachConnected = [&machines](const std::function<void(Machine&)>& call) {
        for (Machine* m : machines)
            passOver([&] {
                if (m->GetIsConnect(0))
                    call(*m);
            });
    };
    // Rows that met another program's write lock go in as soon as it ends, before the newer ones, also
    // those of a device disconnected since: they were measured.
    for (Machine* m : machines)
        passOver([&] { m->RetryRawRow(&pass); });
    // A device logs its row in every save slot, however long the plant's poll cycle: its last good values
    // are its values. Only values known to be wrong are held back: while its replies go bad (garbled,
    // noise, another address), and after a (re)connect until every poll step has answered (the steps not
    // read yet are zeros).
    if (passes.raw)
        forEachConnected([&](Machine& m) {
            if (!m.ValuesKnownWrong())
                m.AddToDataBase(&pass, *passes.raw);
        });
    passOver([&] {
        if (!dataBoardPresent())
            WriteDataBoard(machines);
    });
    forEachConnected([&](Machine& m) { makePostponedAverages(m, pass); });
    if (passes.fiveMinute)
        forEachConnected([&](Machine& m) { averageOrPostpone(m, false, *passes.fiveMinute, at, pass); });
    if (passes.hour)
        forEachConnected([&](Machine& m) { averageOrPostpone(m, true, *passes.hour, at, pass); });
}

void LoggingTimer::finishHeldRows(int waitMs)
{
    const std::vector<Machine*> machines = machines_();
    const auto holding = [&] {
        return std::any_of(machines.begin(), machines.end(), [](const Machine* m) { return m->HoldsRows(); });
    };
    // A try that meets the lock fails at once; the tries come 100 ms apart, and nothing else runs during a
    // stop.
    const QDeadlineTimer deadline(waitMs);
    while (holding() && !deadline.hasExpired()) {
        {
            LogPass pass(&Data1);
            for (Machine* m : machines)
                passOver([&] { m->RetryRawRow(&pass); });
        }
        if (holding())
            QThread::msleep(100);
    }
    for (Machine* m : machines)
        passOver([&] { m->DropHeldRows(QStringLiteral("stopped while Data1.mdb was locked by another program or full")); });
}

void LoggingTimer::averageOrPostpone(Machine& m, bool hourly, const DateTime& handedOver, const DateTime& passTime,
                                     LogPass& pass)
{
    // The averages come from the raw rows of the slot; only the energy counter is the device's value now,
    // and it is not known before every poll step has answered.
    if (m.ValuesUnknown()) {
        postponed_[&m].push_back(PostponedAverage{hourly, handedOver, passTime});
        return;
    }
    if (hourly)
        m.Add1HourS(handedOver, &pass);
    else
        m.Add5Min(handedOver, &pass);
}

void LoggingTimer::makePostponedAverages(Machine& m, LogPass& pass)
{
    const auto found = postponed_.find(&m);
    if (found == postponed_.end())
        return;
    std::vector<PostponedAverage>& waiting = found->second;
    const DateTime oldestKept = now().addMinutes(-DeviceLog::kLockBoundMinutes);
    std::erase_if(waiting, [&](const PostponedAverage& a) {
        if (a.passTime >= oldestKept)
            return false;
        qWarning().noquote() << QStringLiteral("LoggingTimer %1: values unknown for more than %2 minutes after the "
                                               "%3 pass of %4: its average row is lost")
                                    .arg(m.GetTableName())
                                    .arg(DeviceLog::kLockBoundMinutes)
                                    .arg(QLatin1String(a.hourly ? "hourly" : "5-minute"), a.passTime.toDbText());
        return true;
    });
    if (!m.ValuesUnknown()) {
        for (const PostponedAverage& a : waiting)
            averageOrPostpone(m, a.hourly, a.handedOver, a.passTime, pass);
        waiting.clear();
    }
    if (waiting.empty())
        postponed_.erase(found);
}

} // namespace lv
