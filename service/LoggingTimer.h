// Timer2 of the main window: the one-second timer of all periodic data keeping. Each tick has every
// connected device (link 0 connected) log a raw row when the clock's seconds are a multiple of the save
// period, writes the data board AUTOLED.txt when no "AUTOLED" file lies in the program folder, and has
// every connected device average its rows into its 5-minute table once five minute boundaries, and into
// its hourly table once an hour boundary, lie between the previous pass and now. Each pass hands over the
// time of the previous one (at first the start-up time), so consecutive passes average consecutive slots.
#pragma once

#include "platform/DateTime.h"
#include "platform/LvTimer.h"
#include "service/MachineList.h"
#include "platform/Values.h"

#include <QObject>
#include <optional>

namespace lv {

class LoggingTimer : public QObject {
    Q_OBJECT
public:
    // The passes one tick makes; the times are those to hand over to Add5Min and Add1HourS.
    struct Passes {
        bool raw = false;
        std::optional<DateTime> fiveMinute;
        std::optional<DateTime> hour;
    };

    // The three fields are the main window's: the save period in seconds from line 1 of Config.qcf (the
    // first tick turns 0 into 5, and the field keeps the 5), and the times of the previous 5-minute and
    // hourly passes, which start-up sets to the start-up time. Timer2 is created stopped; start-up enables
    // it at its end.
    LoggingTimer(MachineList machines, Integer& TimeSpend, DateTime& Last5MinTime, DateTime& LastHourTime,
                 QObject* parent = nullptr);

    // Interval 1000 ms; its ticks run tick() behind the event-loop boundary. Shutdown disables it.
    LvTimer Timer2;

    // One tick at the current time of the clock. A device whose calls fail is passed over; the other
    // devices and the later steps still run.
    void tick();

    // The timing part of a tick at `now`: fixes a save period of 0, decides the passes and moves
    // Last5MinTime and LastHourTime on to `now` for the passes it returns.
    Passes takeDuePasses(const DateTime& now);

private:
    MachineList machines_;
    Integer& TimeSpend_;
    DateTime& Last5MinTime_;
    DateTime& LastHourTime_;
};

} // namespace lv
