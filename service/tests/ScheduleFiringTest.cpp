// The schedule timer over a real schedule store on a copy of Event.mdb: "T" entries fire to hybrid devices
// only, at their minute, once; the list follows the date across midnight; a failed rebuild is tried again
// at the next tick.
#include "service/ScheduleFiring.h"

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/DeviceTestSupport.h"
#include "device/Machine.h"
#include "schedule/ScheduleStore.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace lv;
using namespace lv::test;

namespace {

class ScheduleFiringTest : public DaoTest {
protected:
    ScheduleFiringTest()
    {
        ship(QStringLiteral("Event.mdb"));
        Clock::setInstance(&clock);
        initHybrid(hybridA);
        initJbus(inverter);
        initHybrid(hybridB);
    }
    ~ScheduleFiringTest() override { Clock::setInstance(nullptr); }

    QString eventDb() const { return folder.file(QStringLiteral("database/Event.mdb")); }

    // A row added as the schedule window adds it.
    void addRow(const char* date, const char* time, const char* event, const char* rept)
    {
        store.openScheduleDb();
        store.addschdeule(QString::fromLatin1(date), QString::fromLatin1(time), QString::fromLatin1(event),
                          QString::fromLatin1(rept), QString());
    }

    void tickAt(const DateTime& t)
    {
        clock.set(t);
        firing.tick();
    }

    // The commands queued on each device: hybrid A, the Modbus inverter, hybrid B.
    std::vector<Integer> commandCounts() const
    {
        return {hybridA.GetCommandNum(), inverter.GetCommandNum(), hybridB.GetCommandNum()};
    }

    ManualClock clock{DateTime(2010, 8, 5, 8, 0, 0)};
    Machine hybridA, inverter, hybridB;
    ScheduleStore store{QStringLiteral("Lumivolta")};
    ScheduleFiring firing{store, [this] { return std::vector<Machine*>{&hybridA, &inverter, &hybridB}; }};
};

using Counts = std::vector<Integer>;

} // namespace

TEST_F(ScheduleFiringTest, DueTimedCommandGoesToEveryHybridOnceAtItsMinute)
{
    addRow("2010/8/1", "08:30", "T", "Day");
    addRow("2010/8/5", "08:30", "L", "Null"); // another kind only stops being pending
    addRow("2010/8/5", "08:29", "T", "Null"); // its minute passed before the list was built

    // Started at 08:30:10: the first tick builds the list and fires the entry of this minute.
    tickAt(DateTime(2010, 8, 5, 8, 30, 40));
    EXPECT_EQ(commandCounts(), (Counts{1, 0, 1}));
    EXPECT_EQ(hybridA.GetCommand(), QStringLiteral("T"));
    tickAt(DateTime(2010, 8, 5, 8, 30, 59));
    tickAt(DateTime(2010, 8, 5, 8, 31, 29));
    EXPECT_EQ(commandCounts(), (Counts{1, 0, 1})) << "an entry fires once";
}

TEST_F(ScheduleFiringTest, TwoEntriesOfOneMinuteGiveTwoCommands)
{
    addRow("2010/8/5", "09:00", "T", "Null");
    addRow("2010/8/5", "09:00", "T", "Null");
    tickAt(DateTime(2010, 8, 5, 8, 59, 45));
    EXPECT_EQ(commandCounts(), (Counts{0, 0, 0}));
    tickAt(DateTime(2010, 8, 5, 9, 0, 15));
    EXPECT_EQ(commandCounts(), (Counts{2, 0, 2}));
}

TEST_F(ScheduleFiringTest, FirstTickAfterMidnightRebuildsAndFiresTheMidnightEntry)
{
    addRow("2010/8/6", "00:00", "T", "Null");
    tickAt(DateTime(2010, 8, 5, 23, 59, 50));
    EXPECT_EQ(store.TodaySchedule.count, 0);
    tickAt(DateTime(2010, 8, 6, 0, 0, 20));
    EXPECT_EQ(commandCounts(), (Counts{1, 0, 1}));
    EXPECT_TRUE(store.LastScheduleDate.isBuiltFor(2010, 8, 6));
}

TEST_F(ScheduleFiringTest, FailedRebuildIsTriedAgainAtTheNextTick)
{
    QFile::rename(eventDb(), eventDb() + QStringLiteral(".away"));
    tickAt(DateTime(2010, 8, 5, 10, 0, 0)); // Event.mdb missing: nothing built
    EXPECT_EQ(store.TodaySchedule.count, 0);

    QFile::rename(eventDb() + QStringLiteral(".away"), eventDb());
    addRow("2010/8/5", "10:00", "T", "Null");
    tickAt(DateTime(2010, 8, 5, 10, 0, 30)); // the same day: built now, not tomorrow
    EXPECT_EQ(store.TodaySchedule.count, 1);
    EXPECT_EQ(commandCounts(), (Counts{1, 0, 1}));
}

TEST_F(ScheduleFiringTest, TimedEntryWithoutHybridDevicesOnlyStopsBeingPending)
{
    addRow("2010/8/5", "08:00", "T", "Null");
    Machine onlyInverter;
    initJbus(onlyInverter);
    ScheduleFiring plain(store, [&] { return std::vector<Machine*>{&onlyInverter}; });
    clock.set(DateTime(2010, 8, 5, 8, 0, 10));
    plain.tick();
    EXPECT_EQ(onlyInverter.GetCommandNum(), 0);
    ASSERT_EQ(store.TodaySchedule.count, 1);
    EXPECT_FALSE(store.TodaySchedule.pending[0]);
}
