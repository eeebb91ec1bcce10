// Timer2 of the main window: the one-second timer of all periodic data keeping. Each tick has every
// connected device (link 0 connected) log a raw row when the clock's seconds are a multiple of the save
// period (a save slot begins), also when the tick of that very second came late, after it (a busy
// machine), and once a slot however close two ticks come; writes the data board AUTOLED.txt when no "AUTOLED" file lies in the program folder, and has
// every connected device average its rows into its 5-minute table once five minute boundaries, and into
// its hourly table once an hour boundary, lie between the previous pass and now. A device whose values
// are known to be wrong (Machine::ValuesKnownWrong) writes no raw row. An average row is made from the raw
// rows of its slot, so only a device whose values are not known yet (Machine::ValuesUnknown, just after a
// (re)connect) makes it later: on the first tick its values are known, with its energy counter then.
// Each pass hands over the time of the previous one (at first the start-up time), so consecutive passes
// average consecutive slots. The rows of a tick go into Data1.mdb in one transaction, over the one
// connection the timer keeps open from tick to tick; rows that met another program's write lock are
// written, in order, on the first tick after the lock ends, and at a stop they get a short wait for it.
#pragma once

#include "device/DeviceLog.h"
#include "platform/DateTime.h"
#include "platform/LvTimer.h"
#include "service/MachineList.h"
#include "platform/Values.h"

#include <QObject>
#include <map>
#include <optional>
#include <vector>

namespace lv {

class LoggingTimer : public QObject {
    Q_OBJECT
public:
    // The passes one tick makes; the times are those to hand over to Add5Min and Add1HourS.
    struct Passes {
        std::optional<DateTime> raw; // the start of the save slot whose raw rows are due
        std::optional<DateTime> fiveMinute;
        std::optional<DateTime> hour;
    };

    // Timer2 is created stopped; start-up enables it at its end.
    explicit LoggingTimer(MachineList machines, QObject* parent = nullptr);

    // The save period in seconds from line 1 of Config.qcf; the first tick turns 0 into 5, and keeps the 5.
    Integer TimeSpend() const { return TimeSpend_; }
    void setTimeSpend(Integer seconds) { TimeSpend_ = seconds; }
    // The times of the previous 5-minute and hourly passes; start-up sets both to the start-up time.
    DateTime Last5MinTime() const { return Last5MinTime_; }
    DateTime LastHourTime() const { return LastHourTime_; }
    void setPassTimes(const DateTime& time) { Last5MinTime_ = LastHourTime_ = time; }

    // Interval 1000 ms; its ticks run tick() behind the event-loop boundary. Shutdown disables it.
    LvTimer Timer2;

    // One tick at the current time of the clock. A device whose calls fail is passed over; the other
    // devices and the later steps still run.
    void tick();

    // The timing part of a tick at `now`: fixes a save period of 0, decides the passes and moves
    // Last5MinTime and LastHourTime on to `now` for the passes it returns.
    Passes takeDuePasses(const DateTime& now);

    // At a stop: the rows the devices hold for another program's write lock are written when it ends
    // within `waitMs`; what is still held then is logged as lost.
    void finishHeldRows(int waitMs);
    // How long a stop waits for the lock.
    static constexpr int kStopWaitMs = 3000;

    // The logging's connection to Data1.mdb, kept open between ticks (start-up makes the devices' tables
    // over it too).
    LogConnection Data1;

private:
    // An average pass a device made while its values were unknown.
    struct PostponedAverage {
        bool hourly;
        DateTime handedOver; // the time the pass hands to Add5Min or Add1HourS
        DateTime passTime;
    };
    void averageOrPostpone(Machine& m, bool hourly, const DateTime& handedOver, const DateTime& passTime, LogPass& pass);
    void makePostponedAverages(Machine& m, LogPass& pass);

    MachineList machines_;
    std::map<const Machine*, std::vector<PostponedAverage>> postponed_;
    Integer TimeSpend_ = 0;
    DateTime Last5MinTime_;
    DateTime LastHourTime_;
    std::optional<DateTime> lastRawSlot_; // the save slot of the last tick
};

} // namespace lv
