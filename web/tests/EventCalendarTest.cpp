// The month calendar and the day table of the event-log pages against a small Event table.
#include "web/EventCalendar.h"

#include "platform/Clock.h"
#include "web/tests/WebTestSupport.h"

namespace lv {
namespace {

// Each test writes its own events into the Event table and then compares the calendar's HTML or
// its per-day lists. The rows must be written before the build call under test, which reads them
// from the database.
class Calendar : public test::WebTest {
protected:
    // Adds one row to the Event table. `flag` is the event number, and `raised` tells an event
    // that came up from one that cleared; machine and name matter only to the day table, so most
    // tests leave them at their defaults.
    void event(const char* time, int flag, bool raised, int machine = 1, const char* name = "Roof")
    {
        Database db = data1();
        test::addEvent(db, QString::fromUtf8(time), machine, QString::fromUtf8(name), flag, raised);
    }
    // The calendar's rows, each as its cells' day numbers (0 for an empty cell).
    static std::vector<std::vector<int>> days(const QString& calendar)
    {
        // Takes the HTML apart by its separators: a line is a week and each closing cell tag ends
        // a day. The build puts a line break before the first row too, hence SkipEmptyParts.
        std::vector<std::vector<int>> rows;
        const QStringList lines = calendar.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            std::vector<int> row;
            for (const QString& cell : line.split(QStringLiteral("</td>"), Qt::SkipEmptyParts)) {
                // Splitting at the cell ends leaves the row's closing tag as a last piece, which
                // would otherwise count as an eighth, empty day.
                if (cell == QLatin1String("</tr>"))
                    continue;
                // A day's number follows the end of its onclick attribute, four characters long:
                // from "postdata(12);'>12" the text after the marker starts with 12. A cell
                // without onclick has no marker and counts as 0. Icons behind the number do not
                // disturb the reading.
                const qsizetype start = cell.indexOf(QStringLiteral(");'>"));
                row.push_back(start < 0 ? 0 : int(leadingNumber(cell.mid(start + 4))));
            }
            rows.push_back(row);
        }
        return rows;
    }

    EventCalendar calendar;
};

// One month and what is expected of it: the weekday of its 1st, counted from 0 for Sunday to 6 for
// Saturday, and the length of February in that year. `name` becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct WeekdayCase {
    const char* name;
    int year;
    int month;
    int weekday;
    int february;
};

class FirstWeekday : public ::testing::TestWithParam<WeekdayCase> {};

TEST_P(FirstWeekday, AndTheMonthLengthsOfTheYear)
{
    EventCalendar calendar;
    // This call comes first because the month lengths checked below are those of the year passed
    // to it. The lengths are indexed from 0, so [1] is February and [11] December.
    EXPECT_EQ(calendar.FirstWeekday(Integer(GetParam().year), Integer(GetParam().month)), GetParam().weekday);
    EXPECT_EQ(calendar.WebMonthLength()[1], GetParam().february);
    EXPECT_EQ(calendar.WebMonthLength()[11], 31);
}

// The February cases cover the Gregorian leap rule: 2012 is divisible by 4 and has 29 days, 1900
// and 2100 are centuries with 28, and 2000 is divisible by 400 and has 29. Month 13 of 2010 must
// give the weekday of 1 January 2011, a Saturday (6).
INSTANTIATE_TEST_SUITE_P(Cases, FirstWeekday,
                         ::testing::Values(WeekdayCase{"august_2010_sunday", 2010, 8, 0, 28},
                                           WeekdayCase{"year_1_monday", 1, 1, 1, 28},
                                           WeekdayCase{"month_minus_one_is_january", 1, -1, 1, 28},
                                           WeekdayCase{"february_2000", 2000, 2, 2, 29},
                                           WeekdayCase{"february_1900", 1900, 2, 4, 28},
                                           WeekdayCase{"february_2100", 2100, 2, 1, 28},
                                           WeekdayCase{"february_2012", 2012, 2, 3, 29},
                                           WeekdayCase{"march_2014_saturday", 2014, 3, 6, 28},
                                           WeekdayCase{"december_2024", 2024, 12, 0, 29},
                                           WeekdayCase{"month_13_is_january_of_the_next_year", 2010, 13, 6, 28}),
                         [](const ::testing::TestParamInfo<WeekdayCase>& info) { return std::string(info.param.name); });

// Month 13 still works, as the case list above shows; 14 is the first month past the end.
TEST(FirstWeekdayOfMonth, AboveThirteenFails)
{
    EventCalendar calendar;
    EXPECT_EQ(test::errorOf([&] { calendar.FirstWeekday(2010, 14); }), SubscriptOutOfRange);
}

TEST_F(Calendar, AugustTwentyTenStartsOnSunday)
{
    const QString rows = calendar.BuildMonthCalendar(2010, 8);
    EXPECT_TRUE(rows.startsWith(QStringLiteral("\r\n<tr><td onclick = 'postdata(1);'>1<br></td><td onclick")));
    const auto grid = days(rows);
    // August 2010 fills only five weeks, yet a sixth row of empty cells is expected. ASSERT stops
    // the test here on a shorter grid, before the indexing below would read past its end.
    ASSERT_EQ(grid.size(), 6u);
    EXPECT_EQ(grid[0], (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(grid[4], (std::vector<int>{29, 30, 31, 0, 0, 0, 0}));
    EXPECT_EQ(grid[5], (std::vector<int>(7, 0)));
    EXPECT_TRUE(rows.endsWith(QStringLiteral("<tr><td></td><td></td><td></td><td></td><td></td><td></td><td></td></tr>\r\n")));
}

// The longest layout: 6 empty cells and 31 days make 37, more than five rows of 7 hold. The 30th
// lands in cell 35 counted from 0, the first of the sixth row.
TEST_F(Calendar, MonthStartingOnSaturdayFillsSixRows)
{
    const auto grid = days(calendar.BuildMonthCalendar(2014, 3));
    EXPECT_EQ(grid[0], (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(grid[5], (std::vector<int>{30, 31, 0, 0, 0, 0, 0}));
}

// The clock is fixed at 12 August 2010, so the result does not hang on the day the test runs.
// August 2011 has the same month and day but must stay uncoloured, which shows that the year is
// compared too.
TEST_F(Calendar, TodayIsColouredOnlyInItsOwnYear)
{
    const InstalledManualClock clock(DateTime(2010, 8, 12, 9, 0, 0));
    EXPECT_TRUE(calendar.BuildMonthCalendar(2010, 8).contains(QStringLiteral("<td bgcolor=#99CCFF onclick = 'postdata(12);'>12<br></td>")));
    EXPECT_FALSE(calendar.BuildMonthCalendar(2011, 8).contains(QStringLiteral("#99CCFF")));
}

TEST_F(Calendar, DaysWithEventsGetTheirIcons)
{
    event("2010/8/3 10:00:00", 3, true);
    event("2010/8/3 11:00:00", 40, true);
    // A cleared event must bring its icon just as a raised one does.
    event("2010/8/4 11:00:00", 40, false);
    // This event and the next lie just outside August, at the first second after it and the last
    // before it. The count of 3 images below, two on the 3rd and one on the 4th, shows that
    // neither is taken in.
    event("2010/9/1 00:00:00", 3, true);
    event("2010/7/31 23:59:59", 3, true);
    const QString alarm = QStringLiteral("<img border=0 src=EventPic0.jpg width=24 height=24 alt=\"text 218\" >");
    const QString error = QStringLiteral("<img border=0 src=EventPic1.jpg width=24 height=24 alt=\"text 219\" >");
    const QString rows = calendar.BuildMonthCalendar(2010, 8);
    EXPECT_TRUE(rows.contains(QStringLiteral("'postdata(3);'>3<br>") + alarm + error + QStringLiteral("</td>")));
    EXPECT_TRUE(rows.contains(QStringLiteral("'postdata(4);'>4<br>") + error + QStringLiteral("</td>")));
    EXPECT_TRUE(rows.contains(QStringLiteral("'postdata(1);'>1<br></td>")));
    EXPECT_EQ(rows.count(QStringLiteral("<img")), 3);
    // The list is indexed by day - 1, so [2] is the 3rd.
    EXPECT_EQ(calendar.WebDayEvents()[2].numbers, (std::vector<Integer>{3, 40}));
}

// The end of December is midnight of 1 January of the next year, itself excluded: event 33 in the
// last second gives the one error icon, and event 3 at midnight must not add an alarm icon.
TEST_F(Calendar, DecemberRunsToTheEndOfTheYear)
{
    event("2010/12/31 23:59:59", 33, true);
    event("2011/1/1 00:00:00", 3, true);
    EXPECT_EQ(calendar.BuildMonthCalendar(2010, 12).count(QStringLiteral("EventPic1")), 1);
    EXPECT_EQ(calendar.BuildMonthCalendar(2010, 12).count(QStringLiteral("EventPic0")), 0);
}

TEST_F(Calendar, ADayKeepsItsFirstTwoThousandEvents)
{
    Database db = data1();
    // All rows go through one open recordset, since calling event() would open the database 2500
    // times.
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from Event"));
    for (int i = 0; i < 2500; ++i) {
        rs.AddNew();
        rs.Fields(0).setValue(QStringLiteral("2010/8/9 10:00:00"));
        // The first 2000 rows carry an alarm number (5) and the last 500 an error number (50). If
        // reading went past the limit, the error mark would be set, so its absence proves the cut.
        rs.Fields(3).setValue(i < 2000 ? 5 : 50);
        rs.Fields(4).setValue(true);
        rs.Update();
    }
    rs.Close();
    db.Close();
    calendar.GetMonthEvents(2010, 8);
    const EventCalendar::DayEvents& day = calendar.WebDayEvents()[8];
    EXPECT_EQ(day.count, 2000);
    EXPECT_EQ(day.numbers.size(), 2000u);
    EXPECT_TRUE(day.alarm);
    EXPECT_FALSE(day.error) << "the icons rest on the first 2000 events";
}

TEST_F(Calendar, BadMonthsAndMissingDatabaseFail)
{
    // Only month 0 has its error number fixed; the others need just some failure. The month
    // calendar refuses month 13, although FirstWeekday and the day table accept it.
    EXPECT_EQ(test::errorOf([&] { calendar.BuildMonthCalendar(2010, 0); }), 3420);
    EXPECT_NE(test::errorOf([&] { calendar.BuildMonthCalendar(2010, 13); }), 0);
    EXPECT_NE(test::errorOf([&] { calendar.BuildDayEventTable(2010, 0, 5); }), 0);
    // Removed last, because the calls above must fail on their month and not on a missing
    // database.
    QFile::remove(folder.file(QStringLiteral("database/Data1.mdb")));
    EXPECT_NE(test::errorOf([&] { calendar.BuildMonthCalendar(2010, 8); }), 0);
}

TEST_F(Calendar, DayTable)
{
    EXPECT_EQ(calendar.BuildDayEventTable(2010, 8, 5), QStringLiteral("<tr><td>NoData</td></tr>"));
    // The name holds angle brackets to show that it is escaped before it enters the page. Both
    // events have number 5 but differ in `raised`, so they must show different texts, and the
    // event at the next midnight must stay out.
    event("2010/8/5 08:07:09", 5, true, 2, "Roof <East>");
    event("2010/8/5 23:59:59", 5, false, 3, "Barn");
    event("2010/8/6 00:00:00", 7, true);
    const QString cell = QStringLiteral("<td align='center'>%1</td>");
    EXPECT_EQ(calendar.BuildDayEventTable(2010, 8, 5),
              QStringLiteral("<tr>") + cell.arg(QStringLiteral("2010/8/5 08:07:09")) + cell.arg(2) +
                  cell.arg(QStringLiteral("Roof &lt;East&gt;")) + cell.arg(QStringLiteral("text 105")) + QStringLiteral("</tr>") +
                  QStringLiteral("<tr>") + cell.arg(QStringLiteral("2010/8/5 23:59:59")) + cell.arg(3) +
                  cell.arg(QStringLiteral("Barn")) + cell.arg(QStringLiteral("text 283")) + QStringLiteral("</tr>"));
}

// Day 0 of August is 31 July, while month 13 and 32 December both reach 1 January 2011. Month 0 is
// no such case: it fails, as tested above.
TEST_F(Calendar, DayTableDatesCarryOverAsACalendarDoes)
{
    event("2010/7/31 12:00:00", 1, true);
    event("2011/1/1 12:00:00", 2, true);
    EXPECT_TRUE(calendar.BuildDayEventTable(2010, 8, 0).contains(QStringLiteral("2010/7/31 12:00:00")));
    EXPECT_TRUE(calendar.BuildDayEventTable(2010, 13, 1).contains(QStringLiteral("2011/1/1 12:00:00")));
    EXPECT_TRUE(calendar.BuildDayEventTable(2010, 12, 32).contains(QStringLiteral("2011/1/1 12:00:00")));
}

TEST_F(Calendar, EventNumberBeyondTheTextsFails)
{
    // A raised event 5 shows text 105, so 401 asks for text 501, one past the last text, 500.
    event("2010/8/5 08:00:00", 401, true);
    EXPECT_EQ(test::errorOf([&] { calendar.BuildDayEventTable(2010, 8, 5); }), SubscriptOutOfRange);
}

} // namespace
} // namespace lv
