// Every SQL text the suite sends, run through the database layer against small fixtures, with the result
// its caller relies on. Case names say who sends the statement.
#include "tests/support/DaoFixture.h"

using namespace lv;
using lv::test::addEvent;
using lv::test::addRow;
using lv::test::addSchedule;
using lv::test::columnTexts;
using lv::test::createDeviceTables;

namespace {

// One case: a named database, a seed that fills it, the statement text and a check. The test body
// does not run sql itself; check decides how to use it, so the field may also hold just a search
// criterion. Both function pointers take plain functions or lambdas without captures.
struct SuiteStatement {
    const char* name;
    const char* database;
    void (*seed)(Database&);
    const char* sql;
    void (*check)(Database&, const QString& sql);
};

// GoogleTest finds this overload through the parameter's namespace and uses it in its messages;
// without it a failing case would be shown as raw bytes.
void PrintTo(const SuiteStatement& s, std::ostream* out)
{
    *out << s.name;
}

// DaoTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class SuiteSql : public lv::test::DaoTest, public ::testing::WithParamInterface<SuiteStatement> {};

// The order matters: the seed needs the open database, and the check needs the seeded rows.
TEST_P(SuiteSql, GivesTheResultItsCallerExpects)
{
    Database db = open(QString::fromLatin1(GetParam().database));
    GetParam().seed(db);
    GetParam().check(db, QString::fromUtf8(GetParam().sql));
}

// For cases that need only what the opened database already holds, such as the base table the
// copies are made from, or the Event table.
void noSeed(Database&) {}

// Gives the raw table 00001 and its companions 00001SpeedN and 00001SpeedH, which the averages and
// hourly cases open.
void device00001(Database& db)
{
    createDeviceTables(db, QStringLiteral("00001"));
}

// Raw rows around two days, and a 5-minute slot 12:05:00..12:10:00 with rows on both of its edges.
void rawRows(Database& db)
{
    device00001(db);
    // The oldest row is not the first one written, so a minimum taken from the first row would be
    // noticed. The two values of 1000 lie one second outside the slot: letting 12:04:59 in would
    // lift the average from 20 to 1060 / 4 = 265.
    for (const auto& [time, value] : {std::pair{"2024/3/4 00:00:00", 300.0}, {"2024/3/3 10:00:00", 100.0},
                                      {"2024/3/3 23:59:59", 200.0}, {"2024/3/5 12:04:59", 1000.0},
                                      {"2024/3/5 12:05:00", 10.0}, {"2024/3/5 12:07:30", 20.0},
                                      {"2024/3/5 12:10:00", 30.0}, {"2024/3/5 12:10:01", 1000.0}})
        addRow(db, QStringLiteral("00001"), QString::fromLatin1(time), value);
}

void hourlyRows(Database& db)
{
    device00001(db);
    // The first and last rows lie just outside the export's days: 23:00 on the evening before and
    // midnight after the end. The two between them are the only ones it may return.
    for (const char* time : {"2009/1/4 23:00:00", "2009/1/5 00:00:00", "2009/1/7 23:00:00", "2009/1/8 00:00:00"})
        addRow(db, QStringLiteral("00001SpeedH"), QString::fromLatin1(time), 1.5);
}

void chartRows(Database& db)
{
    // The chart query names only T1, so one copy of base is enough and no device tables are made.
    db.Execute(QStringLiteral("SELECT * Into [T1] From [base]"));
    // Two rows sit exactly on the window's limits and two lie one second inside, which tells
    // exclusive limits from inclusive ones.
    for (const char* time : {"2024/5/6 09:00:00", "2024/5/6 09:00:01", "2024/5/6 18:59:59", "2024/5/6 19:00:00"})
        addRow(db, QStringLiteral("T1"), QString::fromLatin1(time), 1);
}

void eventRows(Database& db)
{
    // Rows stand in pairs on both sides of the month limits, one second apart. A limit that is off
    // by one second, or inclusive where it should be exclusive, changes the result of the March or
    // December case.
    for (const char* time : {"2024/2/29 23:59:59", "2024/3/1 00:00:00", "2024/3/31 23:59:59", "2024/4/1 00:00:00",
                             "2024/12/1 00:00:00", "2024/12/31 23:59:59", "2025/1/1 00:00:00"})
        addEvent(db, QString::fromLatin1(time), 3, QStringLiteral("Roof east"), 35, false);
}

void scheduleRows(Database& db)
{
    addSchedule(db, 1, QStringLiteral("2010/8/5"), QStringLiteral("T"), QStringLiteral("Null"));  // today
    addSchedule(db, 2, QStringLiteral("2010/8/6"), QStringLiteral("T"), QStringLiteral("Null"));  // other day
    addSchedule(db, 3, QStringLiteral("2010/7/1"), QStringLiteral("T"), QStringLiteral("W4"));    // Thursdays
    // Rows 4 and 6 carry repeat codes that the month query lists but the query for 5 August does
    // not, so they tell the two apart.
    addSchedule(db, 4, QStringLiteral("2010/7/1"), QStringLiteral("T"), QStringLiteral("W3"));
    addSchedule(db, 5, QStringLiteral("2010/7/1"), QStringLiteral("T"), QStringLiteral("M5"));
    addSchedule(db, 6, QStringLiteral("2010/7/1"), QStringLiteral("T"), QStringLiteral("M15"));
    // The date lies after every queried range, so this row can come back only through its repeat
    // code.
    addSchedule(db, 7, QStringLiteral("2011/1/1"), QStringLiteral("T"), QStringLiteral("Day"));
    addSchedule(db, 8, QStringLiteral("2010/8/5"), QStringLiteral("D3"), QStringLiteral("Null")); // marker
    // Exactly on the month query's exclusive upper limit, with the text Null in the repeat column,
    // so neither half of that condition takes it.
    addSchedule(db, 9, QStringLiteral("2010/9/1"), QStringLiteral("D3"), QStringLiteral("Null"));
    // The last day of August, to be found by the month query, and the last row written, which the
    // numbering case reads. Its lower-case marker tests text comparison in the delete case.
    addSchedule(db, 10, QStringLiteral("2010/8/31"), QStringLiteral("d3"), QStringLiteral("Null"));
}

void trendRows(Database& db)
{
    createDeviceTables(db, QStringLiteral("Inv1"));
    // Only 13:00:00 and 13:55:00 fall in the summed hour, and each row holds 3. The month line
    // reads the same table and expects all four rows.
    for (const char* time : {"2010/3/7 12:55:00", "2010/3/7 13:00:00", "2010/3/7 13:55:00", "2010/3/7 14:00:00"})
        addRow(db, QStringLiteral("Inv1SpeedN"), QString::fromLatin1(time), 3);
    // Each row holds 2, so a sum divided by 2 tells how many rows were taken. All seven lie within
    // the year line's limits, the last one exactly on its inclusive end, 2011/1/1 00:00:00.
    for (const char* time : {"2010/2/28 23:00:00", "2010/3/1 00:00:00", "2010/3/7 00:00:00", "2010/3/7 23:59:59",
                             "2010/4/1 00:00:00", "2010/4/1 00:00:01", "2011/1/1 00:00:00"})
        addRow(db, QStringLiteral("Inv1SpeedH"), QString::fromLatin1(time), 2);
    // The day line excludes both of its limits, so the first and last of these must drop out and
    // the two a second inside must stay.
    for (const char* time : {"2010/3/7 00:00:00", "2010/3/7 00:00:01", "2010/3/7 23:59:58", "2010/3/7 23:59:59"})
        addRow(db, QStringLiteral("Inv1"), QString::fromLatin1(time), 1);
}

// Every row of the query, first to last, as the text of field 0.
QStringList times(Database& db, const QString& sql)
{
    // Meant for select * on tables whose field 0 is the date and time; the statement is run anew
    // on each call, so it sees rows stored since.
    return columnTexts(db.OpenRecordset(sql), 0);
}

// A failed ASSERT here leaves only this helper, not the calling check. That still keeps the loop
// below from reading fields that one of the two sets lacks.
void expectCopyOfBase(Database& db, const QString& table)
{
    ASSERT_TRUE(db.HasTable(table));
    // The name goes in without brackets, so this also covers a table name that begins with digits,
    // such as 00001.
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table);
    Recordset base = db.OpenRecordset(QStringLiteral("select * from base"));
    ASSERT_EQ(rs.FieldCount(), base.FieldCount());
    for (int i = 0; i < rs.FieldCount(); ++i)
        EXPECT_EQ(rs.Fields(i).Name(), base.Fields(i).Name());
    // The declared types came along: the counter column rounds half to even, as a 32-bit column does.
    rs.AddNew();
    // The value is read back before any Update, so the rounding has to happen when the field is
    // set. 12.5 lies halfway between 12 and 13 and goes to the even 12.
    rs.Fields(11).setValue(12.5);
    EXPECT_EQ(rs.Fields(11).Value(), QVariant(12));
}

void checkCopy(Database& db, const QString& sql)
{
    db.Execute(sql);
    // Takes the text between the first pair of brackets: from "SELECT * Into [00001] From [base]"
    // the first cut leaves "00001] From " and the second leaves "00001". The statement must
    // therefore bracket its target and name it first.
    const QString table = sql.section(QLatin1Char('['), 1, 1).section(QLatin1Char(']'), 0, 0);
    expectCopyOfBase(db, table);
}

void checkIndex(Database& db, const QString& sql)
{
    // Counts words from 0 at single blanks: CREATE, INDEX, MYINDEX, on, 00001. A doubled blank in
    // the statement would shift the count and give the wrong table.
    const QString table = sql.section(QLatin1Char(' '), 4, 4);
    db.Execute(QStringLiteral("SELECT * Into [%1] From [base]").arg(table));
    db.Execute(QStringLiteral("SELECT * Into [Other] From [base]"));
    db.Execute(QStringLiteral("CREATE INDEX MYINDEX on Other (DateAndTime)"));
    // The same index name on a second table is no clash; on the same table it is.
    db.Execute(sql);
    // Any error number passes; the check asks only that the second run is refused and not silently
    // accepted.
    EXPECT_NE(lv::test::errorOf([&] { db.Execute(sql); }), 0);
}

// Spacing and letter case are part of what is tested, such as the double blanks around Between and
// the name DateANDTime. Tidying the texts would take that coverage away, and the index check also
// counts on the blanks.
const SuiteStatement kStatements[] = {
    // Device tables, created by the device model at start and by the settings editor for a new row.
    {"device_tables_copy_raw", "Data1.mdb", noSeed, "SELECT * Into [00001] From [base]", checkCopy},
    {"device_tables_copy_five_minute", "Data1.mdb", noSeed, "SELECT * Into [00001SpeedN] From [base]", checkCopy},
    {"device_tables_copy_hourly", "Data1.mdb", noSeed, "SELECT * Into [00001SpeedH] From [base]", checkCopy},
    {"device_tables_index_raw", "Data1.mdb", noSeed, "CREATE INDEX MYINDEX on 00001 (DateAndTime)", checkIndex},
    {"device_tables_index_five_minute", "Data1.mdb", noSeed, "CREATE INDEX MYINDEX on 00001SpeedN (DateAndTime)",
     checkIndex},
    {"device_tables_index_hourly", "Data1.mdb", noSeed, "CREATE INDEX MYINDEX on 00001SpeedH (DateAndTime)",
     checkIndex},

    // Raw logging: the updatable set the row is added to, the purge's oldest time and its day delete.
    {"raw_logging_open_raw_table", "Data1.mdb", rawRows, "select * from 00001",
     [](Database& db, const QString& sql) {
         Recordset rs = db.OpenRecordset(sql);
         rs.AddNew();
         rs.Fields(0).setValue(QStringLiteral("2024/3/5 08:07:09"));
         rs.Fields(11).setValue(13.5);
         rs.Update();
         rs.Close();
         // Both limits are the same second, so the query can return only the row just added; none
         // of the seeded rows has that time.
         rs = db.OpenRecordset(
             QStringLiteral("Select * From [00001] Where [DateAndTime] Between #2024/3/5 08:07:09# And #2024/3/5 08:07:09#"));
         ASSERT_FALSE(rs.Eof());
         EXPECT_EQ(rs.Fields(0).Text(), QStringLiteral("2024/3/5 08:07:09"));
         // 13.5 becomes the even 14, where the copy check takes 12.5 down to 12; together they
         // rule out plain rounding up or cutting off.
         EXPECT_EQ(rs.Fields(11).Value(), QVariant(14));
         // A field that was not set before Update is stored as empty, not as 0.
         EXPECT_TRUE(rs.Fields(1).IsNull());
     }},
    {"raw_logging_oldest_time", "Data1.mdb", rawRows, "SELECT  MIN(DateAndTime) FROM 00001",
     [](Database& db, const QString& sql) {
         Recordset rs = db.OpenRecordset(sql);
         ASSERT_EQ(rs.RecordCount(), 1);
         // The row of 3 March was written after the one of 4 March, so this is a true minimum and
         // not the first row found.
         EXPECT_EQ(rs.Fields(0).DateValue(), DateTime(2024, 3, 3, 10, 0, 0));
     }},
    {"raw_logging_oldest_time_of_empty_table", "Data1.mdb", device00001, "SELECT  MIN(DateAndTime) FROM 00001",
     [](Database& db, const QString& sql) {
         // One record holding an empty minimum, whose conversion to a date fails.
         Recordset rs = db.OpenRecordset(sql);
         ASSERT_EQ(rs.RecordCount(), 1);
         EXPECT_TRUE(rs.Fields(0).IsNull());
         EXPECT_EQ(lv::test::errorOf([&] { rs.Fields(0).DateValue(); }), TypeMismatch);
     }},
    {"raw_logging_purge_oldest_day", "Data1.mdb", rawRows,
     "DELETE FROM 00001 WHERE [DateAndTime]  Between #2024/3/3  00:00:00# And #2024/3/3 23:59:59#",
     [](Database& db, const QString& sql) {
         db.Execute(sql);
         const QStringList left = times(db, QStringLiteral("select * from 00001"));
         // Eight rows were seeded and two fall on 3 March, which leaves six.
         EXPECT_EQ(left.size(), 6);
         EXPECT_FALSE(left.contains(QStringLiteral("2024/3/3 10:00:00")));
         EXPECT_FALSE(left.contains(QStringLiteral("2024/3/3 23:59:59")));
         // Midnight of 4 March comes one second after the upper limit and must survive the purge.
         EXPECT_TRUE(left.contains(QStringLiteral("2024/3/4 00:00:00")));
     }},

    // Averages: the target sets and the average query, both edges of the slot included.
    {"averages_open_five_minute_table", "Data1.mdb", device00001, "select * from 00001SpeedN",
     [](Database& db, const QString& sql) {
         Recordset rs = db.OpenRecordset(sql);
         EXPECT_TRUE(rs.Eof());
         // AddNew works although the set is empty and stands at its end, which is the state of a
         // new device's table.
         rs.AddNew();
         rs.Fields(0).setValue(QStringLiteral("2024/3/5 12:05:00"));
         rs.Update();
         EXPECT_EQ(times(db, sql), QStringList{QStringLiteral("2024/3/5 12:05:00")});
     }},
    {"averages_open_hourly_table", "Data1.mdb", device00001, "select * from 00001SpeedH",
     [](Database& db, const QString& sql) {
         Recordset rs = db.OpenRecordset(sql);
         rs.AddNew();
         rs.Fields(0).setValue(QStringLiteral("2024/3/5 12:00:00"));
         // An empty variant stands for a slot without measurements; it must come back as empty
         // after the table is reopened, since 0 would read as a measured value.
         rs.Fields(1).setValue(QVariant()); // an empty average
         rs.Update();
         rs = db.OpenRecordset(sql);
         EXPECT_TRUE(rs.Fields(1).IsNull());
     }},
    {"averages_five_minute_query", "Data1.mdb", rawRows,
     "SELECT  AVG(Output_power) , AVG(AC_output_current) , AVG(DC1_input_voltage) , AVG(DC2_input_voltage) , "
     "AVG(DC1_input_current) , AVG(DC2_input_current) , AVG(Input_power1) , AVG(Input_power2) , AVG(ZebeeActino1) , "
     "AVG(ZeBeeSurfaceTemperature1)  FROM 00001  Where [DateAndTime]  Between #2024/3/5 12:05:00# And #2024/3/5 12:10:00#",
     [](Database& db, const QString& sql) {
         Recordset rs = db.OpenRecordset(sql);
         ASSERT_EQ(rs.FieldCount(), 10);
         // The seed's value shows in all ten averaged columns, so one expected number serves for
         // each. Losing the row at 12:10:00 would give 15, and losing the one at 12:05:00 would
         // give 25.
         for (int i = 0; i < 10; ++i)
             EXPECT_DOUBLE_EQ(rs.Fields(i).Value().toDouble(), 20.0) << i; // (10 + 20 + 30) / 3
     }},
    {"averages_slot_without_rows", "Data1.mdb", rawRows,
     "SELECT  AVG(Output_power) , AVG(ZeBeeSurfaceTemperature1)  FROM 00001  Where [DateAndTime]  Between "
     "#2024/3/5 23:55:00# And #2024/3/6 00:00:00#",
     [](Database& db, const QString& sql) {
         Recordset rs = db.OpenRecordset(sql);
         // An aggregate over no rows still yields one record, so Eof cannot tell an empty slot;
         // the caller has to look for empty fields.
         ASSERT_EQ(rs.RecordCount(), 1);
         EXPECT_TRUE(rs.Fields(0).IsNull());
         EXPECT_TRUE(rs.Fields(1).IsNull());
     }},

    // Event rows, written by position and read by name.
    {"event_rows_open_event_table", "Data1.mdb", noSeed, "select * from Event",
     [](Database& db, const QString& sql) {
         // Writing by position and reading by name ties the column order to the names: a moved
         // column would break the event writer without any SQL error. The read-back takes the
         // first record, so the Event table must hold no rows when the database is opened.
         Recordset rs = db.OpenRecordset(sql);
         rs.AddNew();
         rs.Fields(0).setValue(QStringLiteral("2024/3/5 08:07:09"));
         rs.Fields(1).setValue(3);
         rs.Fields(2).setValue(QStringLiteral("Roof east"));
         rs.Fields(3).setValue(35);
         rs.Fields(4).setValue(false);
         rs.Update();
         rs = db.OpenRecordset(sql);
         EXPECT_EQ(rs.Fields(QStringLiteral("DateAndTime")).Text(), QStringLiteral("2024/3/5 08:07:09"));
         EXPECT_EQ(rs.Fields(QStringLiteral("MachineMun")).Value(), QVariant(3));
         EXPECT_EQ(rs.Fields(QStringLiteral("MachineName")).Value(), QVariant(QStringLiteral("Roof east")));
         EXPECT_EQ(rs.Fields(QStringLiteral("EventMun")).Value(), QVariant(35));
         EXPECT_EQ(rs.Fields(QStringLiteral("Type")).Value(), QVariant(false));
     }},

    // Language table: rows in text-number order whatever order they were written in.
    {"language_table_load", "LangData.mdb",
     [](Database& db) {
         db.Execute(QStringLiteral("DELETE FROM LangData")); // the shipped texts make way for three rows
         Recordset rs = db.OpenRecordset(QStringLiteral("SELECT  *  FROM LangData"));
         for (int n : {2, 0, 1}) {
             rs.AddNew();
             rs.Fields(0).setValue(n);
             rs.Fields(1).setValue(QStringLiteral("text %1").arg(n));
             rs.Update();
         }
     },
     "SELECT  *  FROM LangData",
     [](Database& db, const QString& sql) {
         Recordset rs = db.OpenRecordset(sql);
         ASSERT_EQ(rs.FieldCount(), 12);
         // The statement has no ORDER BY and the rows were written as 2, 0, 1, so the number order
         // has to come from the database layer. Callers may then take a row's position as its text
         // number.
         EXPECT_EQ(columnTexts(db.OpenRecordset(sql), 1),
                   (QStringList{QStringLiteral("text 0"), QStringLiteral("text 1"), QStringLiteral("text 2")}));
         EXPECT_TRUE(rs.Fields(11).IsNull());
     }},

    // Monitor window: CSV export of hourly rows, both days whole.
    {"csv_export_hourly_rows", "Data1.mdb", hourlyRows,
     "Select * From [00001SpeedH] Where [DateAndTime] Between #2009/1/5 00:00:00# And #2009/1/7 23:59:59#",
     [](Database& db, const QString& sql) {
         Recordset rs = db.OpenRecordset(sql);
         // Under DAO rules a record count is complete only after the last record has been visited,
         // so the move comes before the count.
         rs.MoveLast();
         EXPECT_EQ(rs.RecordCount(), 2);
         EXPECT_EQ(times(db, sql), (QStringList{QStringLiteral("2009/1/5 00:00:00"), QStringLiteral("2009/1/7 23:00:00")}));
     }},

    // Chart card: a window with both limits exclusive.
    {"chart_card_window", "Data1.mdb", chartRows,
     "Select * From [T1] Where [DateAndTime] > #2024/5/6 09:00:00# And [DateAndTime] < #2024/5/6 19:00:00#",
     [](Database& db, const QString& sql) {
         EXPECT_EQ(times(db, sql), (QStringList{QStringLiteral("2024/5/6 09:00:01"), QStringLiteral("2024/5/6 18:59:59")}));
     }},

    // Event log month model.
    {"event_log_month", "Data1.mdb", eventRows,
     "Select *  From [Event] Where  [DateANDTime] >= #2024/3/01# AND  [DateANDTime] < #2024/4/01#",
     [](Database& db, const QString& sql) {
         // The lower limit is inclusive and the upper exclusive, so the last second of March is in
         // and midnight of 1 April is out. The literals write the day as 01, while the stored text
         // has no leading zero.
         EXPECT_EQ(times(db, sql), (QStringList{QStringLiteral("2024/3/1 00:00:00"), QStringLiteral("2024/3/31 23:59:59")}));
     }},
    {"event_log_december", "Data1.mdb", eventRows,
     "Select *  From [Event] Where  [DateANDTime] >= #2024/12/01# AND  [DateANDTime] < #2025/01/01#",
     [](Database& db, const QString& sql) {
         // The upper limit of December lies in the next year; midnight of 1 January 2025 must stay
         // out.
         EXPECT_EQ(times(db, sql),
                   (QStringList{QStringLiteral("2024/12/1 00:00:00"), QStringLiteral("2024/12/31 23:59:59")}));
     }},

    // Web server: a day's events and the running hour's raw sum.
    {"web_day_events", "Data1.mdb", eventRows,
     "Select * From [Event] Where [DateAndTime] Between #2024/3/31 00:00:00# And #2024/3/31 23:59:59#",
     [](Database& db, const QString& sql) {
         Recordset rs = db.OpenRecordset(sql);
         // A newly opened set already stands on its first record, so no move is needed before
         // reading.
         EXPECT_EQ(rs.Fields(QStringLiteral("DateAndTime")).Text(), QStringLiteral("2024/3/31 23:59:59"));
         rs.MoveNext();
         EXPECT_TRUE(rs.Eof());
     }},
    {"web_running_hour_sum", "Data1.mdb", rawRows,
     "Select Sum(Output_power) From [00001] Where [DateAndTime] Between #2024/3/5 12:00:00# And #2024/3/5 12:59:59#",
     [](Database& db, const QString& sql) {
         // All five rows from 12:04:59 to 12:10:01 lie in this hour: 1000 + 10 + 20 + 30 + 1000 =
         // 2060.
         EXPECT_DOUBLE_EQ(db.OpenRecordset(sql).Fields(0).Value().toDouble(), 2060.0);
     }},

    // Schedule: numbering, month model, today's list, and the rows Edit and Delete look for.
    {"schedule_numbering", "Event.mdb", scheduleRows, "Select *  From [schedule]",
     [](Database& db, const QString& sql) {
         Recordset rs = db.OpenRecordset(sql);
         rs.MoveLast();
         // Numbering reads the last record, so rows must come back in the order of their numbers
         // here too, without an ORDER BY.
         EXPECT_EQ(rs.Fields(0).Value(), QVariant(10));
         EXPECT_EQ(rs.Fields(QStringLiteral("date")).Text(), QStringLiteral("2010/8/31"));
     }},
    {"schedule_month_model", "Event.mdb", scheduleRows,
     "Select *  From [schedule] Where  [date] >= #2010/8/01# AND  [date] < #2010/9/01# Or [rept] In "
     "('Day','W0','W1','W2','W3','W4','W5','W6','M1','M2','M3','M4','M5','M6','M7','M8','M9','M10','M11','M12','M13',"
     "'M14','M15','M16','M17','M18','M19','M20','M21','M22','M23','M24','M25','M26','M27','M28','M29','M30','M31' )",
     [](Database& db, const QString& sql) {
         // And binds tighter than Or, so the date limits hold together and the repeat list stands
         // alone. Rows 1, 2, 8 and 10 come in by date, 3 to 7 by repeat code although dated
         // outside August; only row 9 stays out.
         EXPECT_EQ(columnTexts(db.OpenRecordset(sql), 0),
                   (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                QStringLiteral("10")}));
     }},
    {"schedule_today", "Event.mdb", scheduleRows,
     "Select *  From [schedule] Where  [date] = #2010/8/5# Or [rept] In ('Day','W4' ,'M5')",
     [](Database& db, const QString& sql) {
         // Rows 1 and 8 match by date, 3 by W4, 5 by M5 and 7 by Day. Row 2 is a day late, and the
         // other repeat codes are not in the list.
         EXPECT_EQ(columnTexts(db.OpenRecordset(sql), 0),
                   (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"),
                                QStringLiteral("8")}));
     }},
    {"schedule_edit_finds_row", "Event.mdb", scheduleRows, "[munber] = 3",
     [](Database& db, const QString& criteria) {
         Recordset rs = db.OpenRecordset(QStringLiteral("Select *  From [schedule]"));
         // Here the case's text is a criterion and not a statement, so the set over the whole
         // table is opened first and then searched.
         rs.FindFirst(criteria);
         ASSERT_FALSE(rs.NoMatch());
         EXPECT_EQ(rs.Fields(QStringLiteral("rept")).Text(), QStringLiteral("W4"));
         rs.FindFirst(QStringLiteral("[munber] = 99"));
         EXPECT_TRUE(rs.NoMatch());
         EXPECT_EQ(rs.Fields(0).Value(), QVariant(3)); // no match leaves the row where it was
     }},
    {"schedule_delete_series_markers", "Event.mdb", scheduleRows, "[event] = 'D3'",
     [](Database& db, const QString& criteria) {
         Recordset rs = db.OpenRecordset(QStringLiteral("Select *  From [schedule]"));
         // FindNext goes on from the place of the deleted row, so the loop must not move in
         // between. It removes rows 8, 9 and 10, and seven of ten remain.
         for (rs.FindFirst(criteria); !rs.NoMatch(); rs.FindNext(criteria))
             rs.Delete();
         // Text comparison ignores letter case, as Jet's did: "d3" goes with "D3".
         EXPECT_EQ(columnTexts(db.OpenRecordset(QStringLiteral("Select *  From [schedule]")), 0).size(), 7);
     }},

    // Trend viewer: energy sums and line data, whole hours and days, months to midnight of the next first.
    {"trend_hour_energy", "Data1.mdb", trendRows,
     "SELECT  SUM(Output_power)  FROM Inv1SpeedN  Where [DateAndTime]  Between #2010/3/7 13:00:00# And #2010/3/7 13:59:59#",
     [](Database& db, const QString& sql) {
         // Two rows of 3 lie in the hour; 12:55:00 and 14:00:00 stay out.
         EXPECT_DOUBLE_EQ(db.OpenRecordset(sql).Fields(0).Value().toDouble(), 6.0);
     }},
    {"trend_day_energy", "Data1.mdb", trendRows,
     "SELECT  SUM(Output_power)  FROM Inv1SpeedH  Where [DateAndTime]  Between #2010/3/7 00:00:00# And #2010/3/7 23:59:59#",
     [](Database& db, const QString& sql) {
         // Two rows of 2 lie on 7 March, one on each limit of the day, and both count.
         EXPECT_DOUBLE_EQ(db.OpenRecordset(sql).Fields(0).Value().toDouble(), 4.0);
     }},
    {"trend_month_energy", "Data1.mdb", trendRows,
     "SELECT  SUM(Output_power)  FROM Inv1SpeedH  Where [DateAndTime]  Between #2010/3/1# And #2010/4/1#",
     [](Database& db, const QString& sql) {
         // 3/1 00:00, 3/7 twice and 4/1 00:00:00 exactly; not 2/28 nor 4/1 00:00:01.
         EXPECT_DOUBLE_EQ(db.OpenRecordset(sql).Fields(0).Value().toDouble(), 8.0);
     }},
    {"trend_month_energy_without_rows", "Data1.mdb", trendRows,
     "SELECT  SUM(Output_power)  FROM Inv1SpeedH  Where [DateAndTime]  Between #2010/6/1# And #2010/7/1#",
     [](Database& db, const QString& sql) { EXPECT_TRUE(db.OpenRecordset(sql).Fields(0).IsNull()); }},
    {"trend_line_day", "Data1.mdb", trendRows,
     "Select * From [Inv1] Where [DateAndTime] > #2010/3/7 00:00:00# And [DateAndTime] < #2010/3/7 23:59:59#",
     [](Database& db, const QString& sql) {
         EXPECT_EQ(times(db, sql), (QStringList{QStringLiteral("2010/3/7 00:00:01"), QStringLiteral("2010/3/7 23:59:58")}));
     }},
    {"trend_line_month", "Data1.mdb", trendRows,
     "Select * From [Inv1SpeedN] Where [DateAndTime] Between #2010/3/1# And #2010/4/1#",
     [](Database& db, const QString& sql) { EXPECT_EQ(times(db, sql).size(), 4); }},
    {"trend_line_year", "Data1.mdb", trendRows,
     "Select * From [Inv1SpeedH] Where [DateAndTime] Between #2010/1/1# And #2011/1/1#",
     [](Database& db, const QString& sql) { EXPECT_EQ(times(db, sql).size(), 7); }},
};

// The case name becomes the end of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Statements, SuiteSql, ::testing::ValuesIn(kStatements),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
