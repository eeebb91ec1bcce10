// The schedule store on small Event.mdb files: today's list through the real query, the month model, the
// numbering of new rows, a missing database, and the schedule timer's date check and due entries.
#include "schedule/ScheduleStore.h"

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/DaoFixture.h"
#include "platform/LvError.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// Thursday 5 August 2010.
const DateTime kToday(2010, 8, 5, 8, 0, 0);

using test::errorOf;

// Works on a copy of the shipped Event.mdb, whose table `schedule` is empty.
class ScheduleStoreTest : public test::DaoTest {
protected:
    ScheduleStoreTest()
    {
        ship(QStringLiteral("Event.mdb"));
        Clock::setInstance(&clock);
        Messages::clearShown();
    }
    ~ScheduleStoreTest() override { Clock::setInstance(nullptr); }

    QString eventDb() const { return folder.file(QStringLiteral("database/Event.mdb")); }

    // Takes Event.mdb away with its write-ahead files, which a connection still open on it keeps.
    void removeEventDb()
    {
        writer.Close();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(eventDb() + QLatin1String(suffix));
        ASSERT_FALSE(QFile::exists(eventDb()));
    }

    // Adds a row through one connection kept for the test's writes.
    void addRow(Long munber, const char* date, const char* time, const char* event, const char* rept)
    {
        if (!writer.isOpen())
            writer = Database::OpenDatabase(eventDb());
        Recordset rs = writer.OpenRecordset(QStringLiteral("Select *  From [schedule]"));
        rs.AddNew();
        rs.Fields(QStringLiteral("munber")).setValue(munber);
        rs.Fields(QStringLiteral("date")).setValue(QString::fromLatin1(date));
        rs.Fields(QStringLiteral("time")).setValue(QString::fromLatin1(time));
        rs.Fields(QStringLiteral("event")).setValue(QString::fromLatin1(event));
        rs.Fields(QStringLiteral("rept")).setValue(QString::fromLatin1(rept));
        rs.Fields(QStringLiteral("note")).setValue(QString(""));
        rs.Update();
    }

    std::vector<Long> todayNumbers() const
    {
        const ScheduleDay& list = store.TodaySchedule;
        return std::vector<Long>(list.munber.begin(), list.munber.begin() + list.count);
    }

    Database writer;
    ManualClock clock{kToday};
    ScheduleStore store{QStringLiteral("Lumivolta")};
};

} // namespace

TEST_F(ScheduleStoreTest, TodaysListTakesOneOffAndRepeatingRowsThatHaveStarted)
{
    addRow(1, "2010/8/5", "09:00", "T", "Null");
    addRow(2, "2010/8/6", "09:00", "T", "Null"); // another day
    addRow(3, "2010/8/1", "10:00", "T", "Day");
    addRow(4, "2010/8/6", "10:00", "T", "Day"); // starts tomorrow
    addRow(5, "2010/7/1", "11:00", "T", "W4"); // Thursdays
    addRow(6, "2010/7/1", "11:00", "T", "W3");
    addRow(7, "2010/1/5", "12:00", "T", "M5");
    addRow(8, "2010/9/5", "12:00", "T", "M5"); // starts next month
    addRow(9, "2010/7/1", "13:00", "T", "W4");
    addRow(10, "2010/8/5", "13:00", "D9", "Null"); // cancels today's run of row 9
    addRow(11, "2010/8/5", "14:00", "T", "M6"); // dated today: in, whatever its code

    store.ReNewRunTodayEvent(2010, 8, 5);
    const ScheduleDay& list = store.TodaySchedule;
    ASSERT_EQ(todayNumbers(), (std::vector<Long>{1, 3, 5, 7, -1, 10, 11}));
    EXPECT_EQ(list.time[0], QStringLiteral("09:00"));
    EXPECT_EQ(list.date[0], QStringLiteral("2010/8/5"));
    EXPECT_EQ(list.rept[2], QStringLiteral("W4"));
    EXPECT_TRUE(list.event[4].isEmpty());
    EXPECT_TRUE(list.time[4].isEmpty());
    EXPECT_FALSE(list.pending[4]);
    for (size_t i : {0, 1, 2, 3, 5, 6})
        EXPECT_TRUE(list.pending[i]) << i;
    EXPECT_EQ(list.event[5], QStringLiteral("D9"));
}

TEST_F(ScheduleStoreTest, EmptyTableGivesAnEmptyList)
{
    store.TodaySchedule.count = 3;
    store.ReNewRunTodayEvent(2010, 8, 5);
    EXPECT_EQ(store.TodaySchedule.count, 0);
}

// A day with more rows than the list holds: the first 100 are kept and a marker still cancels its run.
TEST_F(ScheduleStoreTest, OverflowingDayStillAppliesItsCancelMarker)
{
    for (Long n = 1; n <= 100; ++n)
        addRow(n, "2010/8/1", "10:00", "T", "Day");
    addRow(101, "2010/8/5", "10:00", "D5", "Null");

    store.ReNewRunTodayEvent(2010, 8, 5);
    ASSERT_EQ(store.TodaySchedule.count, 100);
    EXPECT_EQ(store.TodaySchedule.munber[4], -1);
    EXPECT_FALSE(store.TodaySchedule.pending[4]);
    EXPECT_EQ(store.TodaySchedule.munber[99], 100);
}

TEST_F(ScheduleStoreTest, MissingDatabaseKeepsTheListItHeld)
{
    addRow(1, "2010/8/1", "10:00", "T", "Day");
    addRow(2, "2010/8/1", "11:00", "T", "Day");
    store.ReNewRunTodayEvent(2010, 8, 5);
    store.TodaySchedule.pending[0] = false; // fired

    removeEventDb();
    EXPECT_EQ(errorOf([&] { store.ReNewRunTodayEvent(2010, 8, 6); }), DatabaseNotFound);
    EXPECT_EQ(todayNumbers(), (std::vector<Long>{1, 2}));
    EXPECT_FALSE(store.TodaySchedule.pending[0]);
    EXPECT_TRUE(store.TodaySchedule.pending[1]);
}

TEST_F(ScheduleStoreTest, TimerBuildsOnceADayAndTakesEachDueEntryOnce)
{
    addRow(1, "2010/8/1", "09:00", "T", "Day");
    addRow(2, "2010/8/5", "09:00", "L", "Null");
    addRow(3, "2010/8/1", "09:01", "T", "Day");
    addRow(4, "2010/8/1", "08:59", "T", "Day");

    clock.set(DateTime(2010, 8, 5, 8, 59, 40));
    store.renewIfDateChanged();
    EXPECT_TRUE(store.LastScheduleDate.isBuiltFor(2010, 8, 5));
    EXPECT_EQ(store.TodaySchedule.count, 4);
    EXPECT_EQ(store.takeDueEvents(), std::vector<QString>{QStringLiteral("T")});

    clock.set(DateTime(2010, 8, 5, 9, 0, 10));
    EXPECT_EQ(store.takeDueEvents(), (std::vector<QString>{QStringLiteral("T"), QStringLiteral("L")}));
    clock.advanceSeconds(30);
    EXPECT_TRUE(store.takeDueEvents().empty());

    // Same date: no rebuild, so the new row is not seen and nothing fires again.
    addRow(5, "2010/8/5", "09:00", "T", "Null");
    store.renewIfDateChanged();
    EXPECT_EQ(store.TodaySchedule.count, 4);
    EXPECT_TRUE(store.takeDueEvents().empty());

    // A new date rebuilds with every entry pending.
    clock.set(DateTime(2010, 8, 6, 0, 0, 20));
    store.renewIfDateChanged();
    EXPECT_EQ(todayNumbers(), (std::vector<Long>{1, 3, 4}));
    clock.set(DateTime(2010, 8, 6, 9, 0, 0));
    EXPECT_EQ(store.takeDueEvents(), std::vector<QString>{QStringLiteral("T")});
}

// When the rebuild at a new date fails, the list of the day before must not fire at its times today.
TEST_F(ScheduleStoreTest, FailedRebuildAtANewDateEmptiesTheList)
{
    addRow(1, "2010/8/1", "09:00", "T", "Day");
    clock.set(DateTime(2010, 8, 5, 8, 0, 0));
    store.renewIfDateChanged();
    ASSERT_EQ(store.TodaySchedule.count, 1);

    removeEventDb();
    clock.set(DateTime(2010, 8, 6, 0, 0, 10));
    EXPECT_EQ(errorOf([&] { store.renewIfDateChanged(); }), DatabaseNotFound);
    EXPECT_TRUE(store.LastScheduleDate.isBuiltFor(2010, 8, 6));
    EXPECT_EQ(store.TodaySchedule.count, 0);

    // As designed, the timer does not try again the same day; the editor's next change rebuilds the list.
    ship(QStringLiteral("Event.mdb"));
    addRow(1, "2010/8/1", "09:00", "T", "Day");
    store.renewIfDateChanged();
    EXPECT_EQ(store.TodaySchedule.count, 0);
    store.ReNewRunTodayEvent(2010, 8, 6);
    EXPECT_EQ(store.TodaySchedule.count, 1);
}

TEST_F(ScheduleStoreTest, MonthModelReadsTheMonthAndTheRepeatingRows)
{
    addRow(1, "2010/8/2", "08:00", "T", "W1");
    addRow(2, "2010/8/16", "08:00", "D1", "W1");
    addRow(3, "2010/9/7", "08:00", "T", "Null"); // another month
    addRow(4, "2010/12/31", "08:00", "T", "Null");
    addRow(5, "2011/1/1", "08:00", "T", "Null");
    auto model = std::make_unique<MonthModel>();

    EXPECT_EQ(errorOf([&] { store.reloadmon(2010, 8, *model); }), ObjectClosed); // the window opens it on load
    store.openScheduleDb();
    store.reloadmon(2010, 8, *model);
    const auto& days = model->MonthSchedule;
    EXPECT_EQ(days[1].count, 1);
    EXPECT_TRUE(days[1].icon[0]);
    EXPECT_EQ(days[15].count, 2);
    EXPECT_EQ(days[15].munber[0], -1);
    EXPECT_FALSE(days[15].icon[0]);
    EXPECT_EQ(days[6].count, 0);

    store.reloadmon(2010, 12, *model);
    EXPECT_EQ(days[30].count, 1);
    EXPECT_EQ(days[30].munber[0], 4);
    EXPECT_EQ(days[0].count, 0);
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(ScheduleStoreTest, FullDayInTheMonthModelShowsTheMessage)
{
    for (Long n = 1; n <= 101; ++n)
        addRow(n, "2010/8/1", "10:00", "T", "Day");
    addRow(102, "2010/9/3", "10:00", "T", "Null");
    addRow(103, "2010/9/3", "10:00", "T", "Null");
    auto model = std::make_unique<MonthModel>();
    store.openScheduleDb();

    store.reloadmon(2010, 8, *model);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, QStringLiteral("DATA EVENT ERROR"));
    EXPECT_EQ(Messages::shown()[0].title, QStringLiteral("Lumivolta"));
    EXPECT_EQ(Messages::shown()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(model->MonthSchedule[0].count, 100);

    // The row that overflows September 3 is a one-time row: the box carries the application's title.
    Messages::clearShown();
    writer.Execute(QStringLiteral("DELETE FROM [schedule] WHERE [munber] = 101"));
    store.reloadmon(2010, 9, *model);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].title, QCoreApplication::applicationName());
}

namespace {

void addToday(ScheduleStore& store, const char* time, const char* event, const char* rept)
{
    store.addschdeule(QStringLiteral("2010/8/5"), QString::fromLatin1(time), QString::fromLatin1(event),
        QString::fromLatin1(rept), QString());
}

} // namespace

TEST_F(ScheduleStoreTest, NewRowsAreNumberedFromTheLastRow)
{
    store.openScheduleDb();
    addToday(store, "09:30", "T", "Null");
    for (int i = 0; i < 4; ++i)
        addToday(store, "10:00", "T", "Day");
    store.ScheduleDb().Execute(QStringLiteral("DELETE FROM [schedule] WHERE [munber] = 5"));
    addToday(store, "11:00", "D1", "Null");

    store.ReNewRunTodayEvent(2010, 8, 5);
    EXPECT_EQ(todayNumbers(), (std::vector<Long>{-1, 2, 3, 4, 5}));
    EXPECT_EQ(store.TodaySchedule.date[4], QStringLiteral("2010/8/5"));
    EXPECT_EQ(store.TodaySchedule.time[4], QStringLiteral("11:00"));
    EXPECT_EQ(store.TodaySchedule.event[4], QStringLiteral("D1"));
    EXPECT_TRUE(store.TodaySchedule.note[4].isEmpty());
}

TEST_F(ScheduleStoreTest, NumberingStopsAtTheLargestLong)
{
    addRow(2147483647, "2010/8/5", "09:30", "T", "Null");
    store.openScheduleDb();
    EXPECT_EQ(errorOf([&] { addToday(store, "09:30", "T", "Null"); }), Overflow);
}
