// The logging timer of the main window.
#include "service/LoggingTimer.h"

#include "platform/Clock.h"
#include "service/DataBoard.h"
#include "platform/LvError.h"
#include "device/DeviceLog.h"
#include "device/Machine.h"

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
    passes.raw = now.second() % TimeSpend_ == 0;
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
    const Passes passes = takeDuePasses(now());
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
    // A device logs its row in every save slot, however long the plant's poll cycle: its last good values
    // are its values. Only values known to be wrong are held back: while its replies go bad (garbled,
    // noise, another address), and after a (re)connect until every poll step has answered (the steps not
    // read yet are zeros). Its averages follow the same rule.
    const auto logs = [](Machine& m) { return !m.ValuesKnownWrong(); };
    // Raw rows that met another program's write lock go in as soon as it ends, before the newer ones, also
    // those of a device disconnected since: they were measured.
    for (Machine* m : machines)
        passOver([&] { m->RetryRawRow(&pass); });
    if (passes.raw)
        forEachConnected([&](Machine& m) {
            if (logs(m))
                m.AddToDataBase(&pass);
        });
    passOver([&] {
        if (!dataBoardPresent())
            WriteDataBoard(machines);
    });
    if (passes.fiveMinute)
        forEachConnected([&](Machine& m) {
            if (logs(m))
                m.Add5Min(*passes.fiveMinute, &pass);
        });
    if (passes.hour)
        forEachConnected([&](Machine& m) {
            if (logs(m))
                m.Add1HourS(*passes.hour, &pass);
        });
}

} // namespace lv
