// The schedule window's table work on a copy of the shipped Event.mdb: entries added, edited and deleted
// through the entry box's rules show on the right days of the month model and in the store's today's list;
// rows are found by their number; no impossible date is ever stored.
#include "schedule/ScheduleEditor.h"

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "platform/Messages.h"
#include "schedule/ScheduleCalendar.h"
#include "tests/support/DaoFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace lv;

namespace {

// Changes Event.mdb behind the program's back, as another program or a damaged file would.
void sqliteExec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 2000);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Wednesday 15 May 2024, 08:00.
const DateTime kNow(2024, 5, 15, 8, 0, 0);

class ScheduleEditorTest : public test::DaoTest {
protected:
    ScheduleEditorTest()
    {
        ship(QStringLiteral("Event.mdb"));
        Clock::setInstance(&clock);
        Messages::setMode(Messages::Mode::Scripted);
        store.openScheduleDb();
        editor.ShowYear = 2024;
        editor.ShowMonth = 5;
        editor.reloadmon();
    }
    ~ScheduleEditorTest() override { Clock::setInstance(nullptr); }

    // Clicks day `day` of the shown month.
    void click(int day) { ASSERT_TRUE(editor.selectCell(editor.firstCell() + day - 1)); }

    // New, then OK with the given time and repetition position, then the refresh.
    void add(int day, const char* time, int repetition)
    {
        click(day);
        editor.newEntry();
        ASSERT_TRUE(editor.ok(QString::fromLatin1(time), 0, repetition));
        editor.refresh();
    }

    // The days 1..31 of the model that show entry `munber`.
    std::vector<int> daysOf(Long munber) const
    {
        std::vector<int> days;
        for (int d = 1; d <= 31; ++d) {
            for (const DayEntry& e : editor.dayEntries(d))
                if (e.munber == munber)
                    days.push_back(d);
        }
        return days;
    }

    // The entries of today's list of the store that are still in force (not cancelled), by number.
    std::vector<Long> todayNumbers() const
    {
        std::vector<Long> numbers;
        for (size_t i = 0; i < size_t(store.TodaySchedule.count); ++i)
            if (store.TodaySchedule.munber[i] != -1)
                numbers.push_back(store.TodaySchedule.munber[i]);
        return numbers;
    }

    ManualClock clock{kNow};
    ScheduleStore store{QStringLiteral("Lumivolta")};
    ScheduleEditor editor{store};
};

TEST_F(ScheduleEditorTest, RepetitionPositionsWriteTheirCodesForTheSelectedDay)
{
    const std::pair<int, const char*> cases[] = {{-1, "Null"}, {0, "Null"}, {1, "Day"}, {2, "W3"}, {3, "M15"}};
    Long munber = 0;
    for (const auto& [position, code] : cases) {
        add(15, "09:30", position); // Wednesday the 15th
        const auto row = store.findRow(++munber);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->rept, QString::fromLatin1(code)) << position;
        EXPECT_EQ(row->date, QStringLiteral("2024/5/15"));
        EXPECT_EQ(row->time, QStringLiteral("09:30"));
        EXPECT_EQ(row->event, QStringLiteral("T"));
        EXPECT_EQ(row->note, QString());
    }
}

TEST_F(ScheduleEditorTest, WeeklyEntryAndCancelMarkerShowOnTheRightDaysAndInTodaysList)
{
    add(1, "08:02", 2); // weekly on Wednesdays from 1 May
    EXPECT_EQ(daysOf(1), (std::vector<int>{1, 8, 15, 22, 29}));
    EXPECT_TRUE(editor.MonthSchedule.MonthSchedule[7].icon[0]);
    EXPECT_FALSE(editor.MonthSchedule.MonthSchedule[8].icon[0]);
    // The store's today's list (15 May) follows the change at once, and fires at the entry's minute.
    EXPECT_EQ(todayNumbers(), std::vector<Long>{1});

    // This day only: a marker on the 15th cancels that day's run, here and in today's list.
    click(15);
    EXPECT_EQ(editor.remove(1), ScheduleEditor::DeleteResult::ChoicePending);
    editor.deleteChoice(0);
    editor.refresh();
    EXPECT_EQ(daysOf(1), (std::vector<int>{1, 8, 22, 29}));
    EXPECT_FALSE(editor.MonthSchedule.MonthSchedule[14].icon[0]);
    ASSERT_EQ(editor.dayEntries(15).size(), 1u); // the marker itself stays listed
    EXPECT_EQ(editor.dayEntries(15)[0].event, QStringLiteral("D1"));
    EXPECT_EQ(todayNumbers(), std::vector<Long>{2});
    clock.set(DateTime(2024, 5, 15, 8, 2, 10));
    EXPECT_EQ(store.takeDueEvents(), std::vector<QString>{QStringLiteral("D1")}); // the marker sends nothing

    // Deleting the marker brings the run back.
    EXPECT_EQ(editor.remove(2), ScheduleEditor::DeleteResult::Deleted);
    editor.refresh();
    EXPECT_EQ(daysOf(1), (std::vector<int>{1, 8, 15, 22, 29}));
    EXPECT_EQ(store.takeDueEvents(), std::vector<QString>{QStringLiteral("T")});

    // This weekday on, from the 22nd: the 1st, 8th and 15th stay.
    click(22);
    ASSERT_EQ(editor.remove(1), ScheduleEditor::DeleteResult::ChoicePending);
    editor.deleteChoice(2);
    editor.refresh();
    EXPECT_EQ(daysOf(1), (std::vector<int>{1, 8, 15}));
    const auto marker = store.findRow(2); // the number of the deleted marker is given again
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->event, QStringLiteral("D1"));
    EXPECT_EQ(marker->rept, QStringLiteral("W3"));
    EXPECT_EQ(marker->date, QStringLiteral("2024/5/22"));
    EXPECT_EQ(marker->time, QStringLiteral("08:02")); // the time last taken by OK
}

TEST_F(ScheduleEditorTest, MonthlyMarkerCancelsEveryLaterMonth)
{
    add(10, "07:00", 3); // M10 from 10 May
    click(10);
    ASSERT_EQ(editor.remove(1), ScheduleEditor::DeleteResult::ChoicePending);
    editor.deleteChoice(3);
    editor.refresh();
    EXPECT_TRUE(daysOf(1).empty());
    editor.ShowMonth = 9;
    editor.reloadmon();
    EXPECT_TRUE(daysOf(1).empty());
    EXPECT_EQ(editor.dayEntries(10).size(), 1u);
}

TEST_F(ScheduleEditorTest, WholeSeriesIsFoundByItsNumberAfterAnAppend)
{
    add(1, "06:00", 1);  // 1: every day
    add(2, "06:30", 1);  // 2: another daily row
    click(3);
    ASSERT_EQ(editor.remove(1), ScheduleEditor::DeleteResult::ChoicePending);
    editor.deleteChoice(0); // 3: marker of row 1 on the 3rd
    click(4);
    ASSERT_EQ(editor.remove(2), ScheduleEditor::DeleteResult::ChoicePending);
    editor.deleteChoice(0); // 4: marker of row 2 on the 4th
    click(5);
    ASSERT_EQ(editor.remove(1), ScheduleEditor::DeleteResult::ChoicePending);
    // While the choice is open a new entry is appended; the choice still deletes row 1 and its marker.
    editor.newEntry();
    ASSERT_TRUE(editor.ok(QStringLiteral("12:00"), 0, 0)); // 5
    editor.deleteChoice(1);
    editor.refresh();
    EXPECT_FALSE(store.findRow(1));
    EXPECT_FALSE(store.findRow(3));
    for (Long kept : {2, 4, 5})
        EXPECT_TRUE(store.findRow(kept)) << kept;
}

TEST_F(ScheduleEditorTest, EditRewritesTheRowByItsNumberKeepingNumberAndNote)
{
    add(6, "10:00", 2); // 1: weekly on Mondays
    add(7, "11:00", 0); // 2: once
    // A note written by an earlier edition of the table stays through an edit.
    sqliteExec(folder.file(QStringLiteral("database/Event.mdb")), "UPDATE schedule SET note = '0kept' WHERE munber = 1");

    const auto form = editor.edit(1);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->time, QStringLiteral("10:00"));
    EXPECT_EQ(form->action, 0);
    EXPECT_EQ(form->repetition, 2);
    EXPECT_FALSE(editor.edit(99)); // a row no longer there: nothing

    // Another day clicked before OK moves the row there and takes that day's weekday.
    click(9); // Thursday
    ASSERT_TRUE(editor.ok(QStringLiteral("10:45"), -1, 2));
    editor.refresh();
    const auto row = store.findRow(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->date, QStringLiteral("2024/5/9"));
    EXPECT_EQ(row->time, QStringLiteral("10:45"));
    EXPECT_EQ(row->rept, QStringLiteral("W4"));
    EXPECT_EQ(row->event, QStringLiteral("T"));
    EXPECT_EQ(row->note, QStringLiteral("0kept"));
    EXPECT_EQ(store.findRow(2)->time, QStringLiteral("11:00"));
    EXPECT_EQ(daysOf(1), (std::vector<int>{9, 16, 23, 30}));

    // A one-time row is deleted at once.
    EXPECT_EQ(editor.remove(2), ScheduleEditor::DeleteResult::Deleted);
    EXPECT_FALSE(store.findRow(2));
    EXPECT_EQ(editor.remove(2), ScheduleEditor::DeleteResult::Nothing);
}

TEST_F(ScheduleEditorTest, SelectedDateSurvivesAMonthChangeSoNoImpossibleDateIsStored)
{
    click(31); // 31 May
    editor.ShowMonth = 6; // June has no 31st
    editor.reloadmon();
    editor.newEntry();
    ASSERT_TRUE(editor.ok(QStringLiteral("09:00"), 0, 3));
    const auto row = store.findRow(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->date, QStringLiteral("2024/5/31"));
    EXPECT_EQ(row->rept, QStringLiteral("M31"));
    // The refresh shows the month of the entry, with its day still selected.
    editor.refresh();
    EXPECT_EQ(editor.ShowMonth, 5);
    EXPECT_EQ(editor.dayOfCell(editor.SelectCell), 31);
    EXPECT_EQ(daysOf(1), std::vector<int>{31});
}

TEST_F(ScheduleEditorTest, OkRefusesAnythingButAClockTime)
{
    click(15);
    editor.newEntry();
    for (const char* bad : {"", "9:00", "24:00", "12:60", "1200"})
        EXPECT_FALSE(editor.ok(QString::fromLatin1(bad), 0, 0)) << bad;
    EXPECT_FALSE(store.findRow(1));
    ScheduleEditor fresh(store); // no day clicked yet
    fresh.ShowYear = 2024;
    fresh.ShowMonth = 5;
    EXPECT_FALSE(fresh.ok(QStringLiteral("09:00"), 0, 0));
    EXPECT_FALSE(store.findRow(1));
}

TEST_F(ScheduleEditorTest, FailedRebuildOfTodaysListLetsTheTimerTryAgain)
{
    add(15, "09:00", 0);
    store.LastScheduleDate = ScheduleDate{2024, 5, 15};
    sqliteExec(folder.file(QStringLiteral("database/Event.mdb")), "DROP TABLE schedule");
    EXPECT_NE(test::errorOf([&] { editor.refresh(); }), 0);
    EXPECT_FALSE(store.LastScheduleDate.isBuiltFor(2024, 5, 15));
}

} // namespace
