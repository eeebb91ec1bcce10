// The event log's month model against a small Event table: which rows each day holds, the icon marks,
// the month bounds of the query, the per-day cap, and failed loads that leave nothing on screen.
#include "events/EventMonth.h"
#include "tests/support/DaoFixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace lv {
namespace {

using test::addEvent;

// Checks the month model in two steps: first the calendar arithmetic and the query text without a
// database, then loads from a small Event table. The fixture keeps one EventMonth for a whole
// test, so a second load also shows whether the rows and icon marks of the first are gone. Days
// are indexed from 0, so day(14) is the 15th.
struct FirstDayCase {
    int year, month, weekday, february;
};

TEST(Getfirstday, PlacesDayOneAndFillsTheMonthLengths)
{
    // Weekdays count from Sunday as 0: 1 March 2024 is a Friday, 5. The years 2000 and 2100 cover
    // the century rule, as only the first is a leap year.
    const FirstDayCase cases[] = {
        {1980, 1, 2, 29}, {2000, 2, 2, 29}, {2024, 3, 5, 29}, {2024, 12, 0, 29}, {2080, 12, 0, 29},
        {2024, -1, 1, 29}, {2023, 5, 1, 28}, {2100, 2, 1, 28},
    };
    // Shared by the cases on purpose: going from 2024 to 2023 must set February back from 29 to
    // 28.
    EventMonth m;
    for (const FirstDayCase& c : cases) {
        EXPECT_EQ(m.Getfirstday(Integer(c.year), Integer(c.month)), c.weekday) << c.year << "/" << c.month;
        EXPECT_EQ(m.MonthDays[2], c.february) << c.year;
        EXPECT_EQ(m.MonthDays[1], 31);
        EXPECT_EQ(m.MonthDays[4], 30);
    }
    EXPECT_EQ(test::errorOf([&] { m.Getfirstday(2024, 13); }), 9);
}

// The upper bound is the first day of the next month, excluded, so the last second of a month
// counts without knowing its length. December has to carry into January of the next year.
TEST(EventMonthQuery, BoundsTheCalendarMonth)
{
    EXPECT_EQ(EventMonth::monthQuery(2024, 3),
              QStringLiteral("Select *  From [Event] Where  [DateANDTime] >= #2024/3/01# AND  [DateANDTime] < #2024/4/01#"));
    EXPECT_EQ(EventMonth::monthQuery(2024, 12),
              QStringLiteral("Select *  From [Event] Where  [DateANDTime] >= #2024/12/01# AND  [DateANDTime] < #2025/01/01#"));
}

class EventMonthTest : public test::DaoTest {
protected:
    EventMonth month;

    // reloadmon takes the month from ShownYear and ShownMonth, so both are set first.
    bool load(int year, int m, QString* problem = nullptr)
    {
        month.ShownYear = Integer(year);
        month.ShownMonth = Integer(m);
        return month.reloadmon(problem);
    }
    // Goes through 31 days whatever the month's length, so marks left over from a longer month are
    // found too. A slot of -1 means no icon.
    void expectEmpty()
    {
        for (int d = 0; d < 31; ++d) {
            EXPECT_EQ(month.day(d).Count, 0) << "day " << d + 1;
            for (Integer slot : month.day(d).IconSlot)
                EXPECT_EQ(slot, -1) << "day " << d + 1;
        }
    }
};

TEST_F(EventMonthTest, MarksTheDaysOfTheMonthOnly)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    // This row and the one of 1 April lie just outside March, one second before it starts and at
    // the moment it ends.
    addEvent(db, QStringLiteral("2024/2/29 23:59:59"), 1, QStringLiteral("Before"), 3, true);
    addEvent(db, QStringLiteral("2024/3/1 00:00:00"), 3, QStringLiteral("Roof east"), 31, true);
    addEvent(db, QStringLiteral("2024/3/1 08:07:09"), 3, QStringLiteral("Roof east"), 31, false);
    addEvent(db, QStringLiteral("2024/3/15 10:00:00"), 4, QStringLiteral("Garage"), 5, true);
    addEvent(db, QStringLiteral("2024/3/15 10:00:01"), 4, QStringLiteral("Garage"), 40, true);
    addEvent(db, QStringLiteral("2024/3/31 23:59:59"), 12, QStringLiteral("Hybrid"), 32, true);
    addEvent(db, QStringLiteral("2024/4/1 00:00:00"), 1, QStringLiteral("After"), 3, true);
    db.Close();

    ASSERT_TRUE(load(2024, 3));
    const EventDay& first = month.day(0);
    ASSERT_EQ(first.Count, 2);
    EXPECT_EQ(first.DateANDTime[0], QStringLiteral("2024/3/1 00:00:00"));
    EXPECT_EQ(first.DateANDTime[1], QStringLiteral("2024/3/1 08:07:09"));
    EXPECT_EQ(first.MachineMun[1], 3);
    EXPECT_EQ(first.MachineName[1], QStringLiteral("Roof east"));
    EXPECT_EQ(first.EventMun[1], 31);
    EXPECT_TRUE(first.Type[0]);
    EXPECT_FALSE(first.Type[1]);
    EXPECT_EQ(first.IconSlot[0], 0) << "31 is an alarm";
    EXPECT_EQ(first.IconSlot[1], -1);

    EXPECT_EQ(month.day(14).Count, 2);
    // Event 5 marks slot 0 and event 40 slot 1, so a day can carry both icons.
    EXPECT_EQ(month.day(14).IconSlot[0], 0);
    EXPECT_EQ(month.day(14).IconSlot[1], 1);

    const EventDay& last = month.day(30);
    ASSERT_EQ(last.Count, 1);
    EXPECT_EQ(last.IconSlot[0], -1);
    EXPECT_EQ(last.IconSlot[1], 1) << "32 is an error";
    EXPECT_EQ(last.MachineName[0], QStringLiteral("Hybrid"));

    int total = 0;
    for (int d = 0; d < 31; ++d) {
        total += month.day(d).Count;
        for (int k = 2; k < EventDay::kIconSlots; ++k)
            EXPECT_EQ(month.day(d).IconSlot[size_t(k)], -1);
    }
    // Two rows on the 1st, two on the 15th and one on the 31st.
    EXPECT_EQ(total, 5) << "rows of February and April stay out";

    // May has no rows, so whatever remains here would come from the March load.
    ASSERT_TRUE(load(2024, 5));
    expectEmpty();
}

TEST_F(EventMonthTest, DecemberEndsAtTheYearsEnd)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    addEvent(db, QStringLiteral("2024/12/31 23:59:59"), 1, QStringLiteral("A"), 0, true);
    addEvent(db, QStringLiteral("2025/1/1 00:00:00"), 1, QStringLiteral("A"), 0, false);
    db.Close();
    ASSERT_TRUE(load(2024, 12));
    EXPECT_EQ(month.day(30).Count, 1);
    ASSERT_TRUE(load(2025, 1));
    EXPECT_EQ(month.day(0).Count, 1);
    // The January row is the one with a false flag, which tells it from the December row.
    EXPECT_FALSE(month.day(0).Type[0]);
}

TEST_F(EventMonthTest, ADayKeepsItsFirst2000Rows)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from Event"));
    // The bound is inclusive, so one row more than the cap is written.
    for (int i = 0; i <= EventDay::kMaxRows; ++i) {
        rs.AddNew();
        // One second per row keeps the times distinct and rising: i = 2000 gives 0:33:20.
        rs.Fields(0).setValue(QStringLiteral("2024/3/9 %1:%2:%3").arg(i / 3600).arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')));
        rs.Fields(1).setValue(i % 100);
        rs.Fields(2).setValue(QStringLiteral("D"));
        rs.Fields(3).setValue(i == EventDay::kMaxRows ? 40 : 1); // the dropped row is the only error
        rs.Fields(4).setValue(true);
        rs.Update();
    }
    rs.Close();
    db.Close();
    ASSERT_TRUE(load(2024, 3));
    const EventDay& day = month.day(8);
    EXPECT_EQ(day.Count, EventDay::kMaxRows);
    // The last kept row has number 99; the dropped one would have 0, so this shows that the end is
    // cut and not the start.
    EXPECT_EQ(day.MachineMun[1999], 1999 % 100);
    EXPECT_EQ(day.IconSlot[1], -1) << "the 2001st row is dropped";
}

TEST_F(EventMonthTest, AFailedLoadLeavesAnEmptyMonth)
{
    const QString path = ship(QStringLiteral("Data1.mdb"));
    {
        Database db = Database::OpenDatabase(path);
        addEvent(db, QStringLiteral("2024/3/1 10:00:00"), 1, QStringLiteral("A"), 0, true);
        db.Close();
    }
    // The month must hold a row and a mark first, or the empty check after the failed load would
    // prove nothing.
    ASSERT_TRUE(load(2024, 3));
    ASSERT_EQ(month.day(0).IconSlot[0], 0);

    // Locked by a program that holds the file for itself past the busy timeout.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM base;", nullptr, nullptr, nullptr), SQLITE_OK);
    QString problem;
    EXPECT_FALSE(load(2024, 3, &problem));
    EXPECT_FALSE(problem.isEmpty());
    expectEmpty();
    // Undoes the DELETE, so the later load finds the table whole. In exclusive locking mode SQLite
    // keeps the file lock after the transaction ends, so the connection must be closed as well.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);

    // Fills the month again, which shows that a load works after a failed one and gives the
    // missing-file case something to clear.
    ASSERT_TRUE(load(2024, 3));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(load(2024, 3));
    expectEmpty();
}

} // namespace
} // namespace lv
