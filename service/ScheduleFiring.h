// ScheduleTimer of the main window: every 30 seconds it makes sure that today's run list of the schedule
// store is today's, and fires the entries whose minute has come. An entry whose event begins with "T"
// queues the command "T" on every device whose family writes it (the hybrid), which its next request
// cycle sends; any other entry only stops being pending.
#pragma once

#include "platform/LvTimer.h"
#include "service/MachineList.h"

#include <QObject>

namespace lv {

class ScheduleStore;

class ScheduleFiring : public QObject {
    Q_OBJECT
public:
    // ScheduleTimer is created stopped; start-up enables it at its end, and shutdown leaves it running.
    ScheduleFiring(ScheduleStore& store, MachineList machines, QObject* parent = nullptr);

    // Interval 30000 ms; its ticks run tick() behind the event-loop boundary.
    LvTimer ScheduleTimer;

    // One tick at the current time of the clock. A rebuild of the list that fails (Event.mdb missing or
    // locked) is tried again at the next tick rather than the next day, so one bad moment does not cost
    // the day's commands; until it succeeds the list is empty and nothing fires. A device that refuses
    // the command is passed over.
    void tick();

private:
    ScheduleStore& store_;
    MachineList machines_;
    bool rebuildFailing_ = false; // logs a run of failed rebuilds once
};

} // namespace lv
