// The schedule timer of the main window.
#include "service/ScheduleFiring.h"

#include "platform/LvError.h"
#include "device/Machine.h"
#include "schedule/ScheduleStore.h"

namespace lv {

ScheduleFiring::ScheduleFiring(ScheduleStore& store, MachineList machines, QObject* parent)
    : QObject(parent)
    , ScheduleTimer(this, 30000, false)
    , store_(store)
    , machines_(std::move(machines))
{
    connect(&ScheduleTimer, &LvTimer::tick, this, [this] { guardBoundary("ScheduleTimer", [this] { tick(); }); });
}

void ScheduleFiring::tick()
{
    try {
        store_.renewIfDateChanged();
        rebuildFailing_ = false;
    } catch (const std::exception& e) {
        // The store has emptied the list; forgetting the date makes the next tick build it again.
        store_.LastScheduleDate = ScheduleDate{};
        if (!rebuildFailing_)
            qWarning("ScheduleTimer: today's run list not built, tried again every tick: %s", e.what());
        rebuildFailing_ = true;
        return;
    }
    for (const QString& event : store_.takeDueEvents()) {
        if (!event.startsWith(QLatin1Char('T')))
            continue;
        for (Machine* m : machines_())
            passOver([m] {
                if (m->Protocol().writesCommand(QStringLiteral("T")))
                    m->AddCommand(QStringLiteral("T"));
            });
    }
}

} // namespace lv
