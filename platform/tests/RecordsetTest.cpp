// Recordsets: moving and counting as a dynaset does, fields by position and name, value conversions on
// assignment and on reading, adding, editing, deleting and finding rows, and forward-only reading.
#include "tests/support/DaoFixture.h"

#include <QDateTime>
#include <sqlite3.h>

using namespace lv;
using lv::test::addRow;
using lv::test::addSchedule;
using lv::test::columnTexts;
using lv::test::createDeviceTables;
using lv::test::errorOf;

namespace {

// Base of the recordset tests, which open their databases by file name through the DaoTest
// fixture.
class RecordsetTest : public lv::test::DaoTest {
protected:
    // A device table with `rows` raw rows, one a minute from 2024/3/5 00:00:00.
    Database withRows(int rows)
    {
        Database db = open(QStringLiteral("Data1.mdb"));
        createDeviceTables(db, QStringLiteral("00001"));
        // Row i holds the number i as its Output_power (field 1) and a time i minutes after
        // midnight. The tests rely on this to tell from a value which row they are on.
        for (int i = 0; i < rows; ++i)
            addRow(db, QStringLiteral("00001"), DateTime(2024, 3, 5).addMinutes(i).toDbText(), i);
        return db;
    }
};

TEST_F(RecordsetTest, AnEmptyRecordsetIsAtBofAndEofAndHasNoCurrentRow)
{
    Database db = withRows(0);
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(rs.RecordCount(), 0);
    // With no rows, any move fails, even MoveFirst; it does not quietly stay at the end.
    EXPECT_EQ(errorOf([&] { rs.MoveFirst(); }), NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.MoveLast(); }), NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.Fields(0).Value(); }), NoCurrentRecord);
}

TEST_F(RecordsetTest, RecordCountGrowsAsRowsAreReadAndIsCompleteAfterMoveLast)
{
    Database db = withRows(3);
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
    EXPECT_FALSE(rs.Bof());
    // Opening has read only the first row, and the count covers rows read so far. It is the full
    // number only once the last row has been reached, which is why MoveLast comes before the next
    // count.
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(2.0));
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(0.0));
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_FALSE(rs.Eof());
    // Leaving the last row is allowed and leads to Eof; only a further move from there is an
    // error.
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), NoCurrentRecord);
}

TEST_F(RecordsetTest, FieldsAreFoundByPositionAndByNameWithoutRegardToCase)
{
    Database db = withRows(1);
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
    EXPECT_EQ(rs.FieldCount(), 12);
    EXPECT_EQ(rs.Fields(QStringLiteral("dateANDtime")).Name(), QStringLiteral("DateAndTime"));
    EXPECT_EQ(rs.Fields(QStringLiteral("ZEBEEACTINO1")).Value(), rs.Fields(9).Value());
    // The 12 fields are numbered 0 to 11, so 12 is the first position past the end.
    EXPECT_EQ(errorOf([&] { rs.Fields(12); }), ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs.Fields(-1); }), ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs.Fields(QStringLiteral("Nothing")); }), ItemNotFound);
    Recordset avg = db.OpenRecordset(QStringLiteral("SELECT  AVG(Output_power) , MIN(DateAndTime) FROM 00001"));
    // An expression without a name is called after its position: the second one, position 1,
    // becomes Expr1001.
    EXPECT_EQ(avg.Fields(1).Name(), QStringLiteral("Expr1001"));
}

// What a column holds after a value is assigned to it, or the error the assignment fails with.
struct Assignment {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* database;
    const char* table;
    const char* column;
    QVariant assigned;
    // Ignored when error is not 0: the column is then expected to read back as Null.
    QVariant stored; // as read back
    int error;       // 0 when the assignment succeeds
};

// GoogleTest finds this overload by the argument's namespace and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const Assignment& a, std::ostream* out)
{
    *out << a.name;
}

class Assignments : public lv::test::DaoTest, public ::testing::WithParamInterface<Assignment> {};

// Adds a row with one column assigned, saves it and reads it back through a new recordset. The row
// is saved even when the assignment failed, which shows that a refused value leaves the column
// Null and the rest of the row usable.
TEST_P(Assignments, ConvertToTheColumnsType)
{
    const Assignment& a = GetParam();
    Database db = open(QString::fromLatin1(a.database));
    const QString sql = QStringLiteral("select * from ") + QString::fromLatin1(a.table);
    Recordset rs = db.OpenRecordset(sql);
    rs.AddNew();
    const int error = errorOf([&] { rs.Fields(QString::fromLatin1(a.column)).setValue(a.assigned); });
    EXPECT_EQ(error, a.error);
    rs.Update();
    // The recordset that added the row does not show it, so the query is opened again.
    rs = db.OpenRecordset(sql);
    rs.MoveLast(); // the row just added: a shipped table may hold rows already (LangData holds the texts)
    const QVariant stored = rs.Fields(QString::fromLatin1(a.column)).Value();
    EXPECT_EQ(stored, a.error ? QVariant() : a.stored) << stored.toString().toStdString();
    // QVariant compares numbers across types, so 35 equals 35.0; the type is therefore checked on
    // its own.
    EXPECT_EQ(stored.typeId(), a.error ? QMetaType::UnknownType : a.stored.typeId());
}

// Builds the expected value as the layer's own DateTime inside a QVariant, the type in which date
// columns are read back.
QVariant date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QVariant::fromValue(DateTime(y, mo, d, h, mi, s));
}

// Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. EventMun refuses 32768,
// one above the 16-bit maximum, while Total_power takes 2147483647.4, which rounds to the 32-bit
// maximum, and refuses 2147483648. Output_power is single precision, so 1.1 comes back as
// double(1.1f), and 1e39 is beyond its range of about 3.4e38. Empty text is a conversion error for
// a number, not a zero or a Null.
INSTANTIATE_TEST_SUITE_P(
    Columns, Assignments,
    ::testing::Values(
        Assignment{"integer_whole", "Data1.mdb", "Event", "EventMun", 35, 35, 0},
        Assignment{"integer_half_down_to_even", "Data1.mdb", "Event", "EventMun", 12.5, 12, 0},
        Assignment{"integer_half_up_to_even", "Data1.mdb", "Event", "EventMun", 13.5, 14, 0},
        Assignment{"integer_from_text", "Data1.mdb", "Event", "MachineMun", QStringLiteral(" 7 "), 7, 0},
        Assignment{"integer_true_is_minus_one", "Data1.mdb", "Event", "MachineMun", true, -1, 0},
        Assignment{"integer_overflow", "Data1.mdb", "Event", "EventMun", 32768, QVariant(), Overflow},
        Assignment{"integer_from_word", "Data1.mdb", "Event", "EventMun", QStringLiteral("x"), QVariant(),
                   ConversionError},
        Assignment{"integer_from_date", "Data1.mdb", "Event", "EventMun", date(2024, 1, 1), QVariant(), ConversionError},
        Assignment{"long_top", "Data1.mdb", "base", "Total_power", 2147483647.4, 2147483647, 0},
        Assignment{"long_overflow", "Data1.mdb", "base", "Total_power", 2147483648.0, QVariant(), Overflow},
        Assignment{"single_keeps_single_precision", "Data1.mdb", "base", "Output_power", 1.1, double(1.1f), 0},
        Assignment{"single_overflow", "Data1.mdb", "base", "Output_power", 1e39, QVariant(), Overflow},
        Assignment{"single_from_empty_text", "Data1.mdb", "base", "Output_power", QString(""), QVariant(),
                   ConversionError},
        Assignment{"null_stays_null", "Data1.mdb", "base", "Output_power", QVariant(), QVariant(), 0},
        Assignment{"boolean_false", "Data1.mdb", "Event", "Type", false, false, 0},
        Assignment{"boolean_from_text", "Data1.mdb", "Event", "Type", QStringLiteral("True"), true, 0},
        Assignment{"boolean_from_number", "Data1.mdb", "Event", "Type", -1, true, 0},
        Assignment{"boolean_from_word", "Data1.mdb", "Event", "Type", QStringLiteral("Yes"), QVariant(), ConversionError},
        Assignment{"text_from_number", "Data1.mdb", "Event", "MachineName", 42, QStringLiteral("42"), 0},
        Assignment{"text_too_long", "Data1.mdb", "Event", "MachineName", QString(256, QLatin1Char('a')), QVariant(),
                   FieldTooSmall},
        Assignment{"text_unicode", "LangData.mdb", "LangData", "Lang10",
                   QString::fromUtf8("\xef\xbc\xad\xef\xbc\xb3 \xef\xbc\xb0\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf"),
                   QString::fromUtf8("\xef\xbc\xad\xef\xbc\xb3 \xef\xbc\xb0\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf"),
                   0},
        Assignment{"datetime_from_timestamp_text", "Data1.mdb", "Event", "DateANDTime",
                   QStringLiteral("2024/3/5 08:07:09"), date(2024, 3, 5, 8, 7, 9), 0},
        Assignment{"datetime_from_text_with_two_blanks", "Data1.mdb", "Event", "DateANDTime",
                   QStringLiteral("2024/3/5  08:07:09"), date(2024, 3, 5, 8, 7, 9), 0},
        Assignment{"datetime_from_qdatetime", "Data1.mdb", "Event", "DateANDTime",
                   QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)), date(2024, 3, 5, 8, 7, 9), 0},
        Assignment{"datetime_from_four_digit_form", "Data1.mdb", "base", "DateAndTime",
                   QStringLiteral("2024/03/05 08:07:09"), date(2024, 3, 5, 8, 7, 9), 0},
        Assignment{"datetime_from_word", "Data1.mdb", "Event", "DateANDTime", QStringLiteral("today"), QVariant(),
                   ConversionError},
        Assignment{"datetime_impossible", "Data1.mdb", "Event", "DateANDTime", QStringLiteral("2024/2/30 00:00:00"),
                   QVariant(), ConversionError},
        Assignment{"date_keeps_the_day_only", "Event.mdb", "schedule", "date", QStringLiteral("2010/8/5 13:00:00"),
                   date(2010, 8, 5), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordsetTest, TextFormsFollowTheColumnType)
{
    Database db = open(QStringLiteral("Event.mdb"));
    addSchedule(db, 1, QStringLiteral("2010/8/5"), QStringLiteral("T"), QStringLiteral("Null"));
    // This column holds a day only, so its text has no time part.
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Select *  From [schedule]")).Fields(QStringLiteral("date")).Text(),
              QStringLiteral("2010/8/5"));

    Database data = open(QStringLiteral("Data1.mdb"));
    Recordset rs = data.OpenRecordset(QStringLiteral("select * from Event"));
    rs.AddNew();
    rs.Fields(0).setValue(QStringLiteral("2024/3/5 00:00:00"));
    rs.Fields(4).setValue(true);
    // In a column with date and time, midnight is still written out. The value's own toString()
    // gives the same form, so the two can be used interchangeably here.
    EXPECT_EQ(rs.Fields(0).Text(), QStringLiteral("2024/3/5 00:00:00"));
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("2024/3/5 00:00:00"));
    EXPECT_EQ(rs.Fields(4).Text(), QStringLiteral("True"));
    // Field 2 was not assigned, so it is Null, and Null gives empty text instead of an error.
    EXPECT_EQ(rs.Fields(2).Text(), QString());
    Recordset base = data.OpenRecordset(QStringLiteral("select * from base"));
    base.AddNew();
    base.Fields(1).setValue(1.1);
    // As a double the stored single is about 1.10000002; the text uses the short form that single
    // precision needs.
    EXPECT_EQ(base.Fields(1).Text(), QStringLiteral("1.1"));
}

TEST_F(RecordsetTest, AFailedAssignmentLosesThatColumnOnly)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from Event"));
    rs.AddNew();
    rs.Fields(0).setValue(QStringLiteral("2024/3/5 08:07:09"));
    // 70000 does not fit the 16-bit column. The error must not end the AddNew begun above: the
    // next assignment and the Update still work on the same new row.
    EXPECT_EQ(errorOf([&] { rs.Fields(3).setValue(70000); }), Overflow);
    rs.Fields(4).setValue(true);
    rs.Update();
    rs = db.OpenRecordset(QStringLiteral("select * from Event"));
    // No MoveLast is needed before this check as long as Event starts without rows, since the
    // added row is then the first one.
    EXPECT_TRUE(rs.Fields(3).IsNull());
    EXPECT_EQ(rs.Fields(4).Value(), QVariant(true));
}

TEST_F(RecordsetTest, AnAddedRowIsSavedWithoutReadingTheTableAndIsNotShownBythatRecordset)
{
    Database db = withRows(50);
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
    rs.AddNew();
    // Between AddNew and Update the fields belong to the new row, so this is Null and not the 0 of
    // the first row.
    EXPECT_TRUE(rs.Fields(1).IsNull());
    rs.Fields(0).setValue(QStringLiteral("2024/3/6 00:00:00"));
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 1); // only the first row has been read
    // After Update the current row is again the one from before AddNew, not the row just added.
    EXPECT_EQ(rs.Fields(0).Text(), QStringLiteral("2024/3/5 00:00:00"));
    rs.MoveLast();
    // The new row stays out even after reading to the end: 50 here, 51 in a recordset opened
    // afterwards.
    EXPECT_EQ(rs.RecordCount(), 50);
    Recordset again = db.OpenRecordset(QStringLiteral("select * from 00001"));
    again.MoveLast();
    EXPECT_EQ(again.RecordCount(), 51);
}

TEST_F(RecordsetTest, EditChangesTheCurrentRowAndCancelUpdateDropsTheChange)
{
    Database db = withRows(3);
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
    // Both assigning and updating need an Edit or AddNew first; without one they fail and the row
    // stays as it was.
    EXPECT_EQ(errorOf([&] { rs.Fields(1).setValue(5); }), UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { rs.Update(); }), UpdateWithoutEdit);
    rs.MoveNext();
    rs.Edit();
    rs.Fields(1).setValue(99);
    // A pending change can be read back through the field before it is saved.
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(99.0));
    rs.Update();
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(99.0));
    rs.Edit();
    rs.Fields(1).setValue(7);
    rs.CancelUpdate();
    // Cancelling returns to the last saved value, 99, and not to the 1 the row held when the
    // recordset was opened.
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(99.0));
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), 3); // the edited row is not met twice
    // A fresh recordset shows what was really stored: only the second row changed, and the
    // cancelled 7 left no trace.
    EXPECT_EQ(columnTexts(db.OpenRecordset(QStringLiteral("select * from 00001")), 1),
              (QStringList{QStringLiteral("0"), QStringLiteral("99"), QStringLiteral("2")}));
}

TEST_F(RecordsetTest, DeleteLeavesADeletedCurrentRowThatMovesPassOver)
{
    Database db = withRows(3);
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
    // The first row is deleted but stays current, so reading, deleting or editing it fails with
    // RecordDeleted until the recordset moves.
    rs.Delete();
    EXPECT_EQ(errorOf([&] { rs.Fields(1).Value(); }), RecordDeleted);
    EXPECT_EQ(errorOf([&] { rs.Delete(); }), RecordDeleted);
    EXPECT_EQ(errorOf([&] { rs.Edit(); }), RecordDeleted);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(1.0));
    // MoveFirst goes to the first row that still exists, which is the one with value 1, not back
    // to the deleted row.
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(1.0));
    rs.MoveLast();
    // The deleted row had been counted when it was read; it must leave the count again, giving 2
    // instead of 3.
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(columnTexts(db.OpenRecordset(QStringLiteral("select * from 00001")), 1),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(RecordsetTest, FindNextStartsAfterTheCurrentRow)
{
    Database db = open(QStringLiteral("Event.mdb"));
    // Odd numbers get the event T and even ones D1, so a search for T has exactly rows 1 and 3 to
    // find.
    for (int n = 1; n <= 4; ++n)
        addSchedule(db, n, QStringLiteral("2010/8/5"), n % 2 ? QStringLiteral("T") : QStringLiteral("D1"),
                    QStringLiteral("Null"));
    Recordset rs = db.OpenRecordset(QStringLiteral("Select *  From [schedule]"));
    rs.FindFirst(QStringLiteral("[event] = 'T'"));
    EXPECT_EQ(rs.Fields(0).Value(), QVariant(1));
    rs.FindNext(QStringLiteral("[event] = 'T'"));
    EXPECT_EQ(rs.Fields(0).Value(), QVariant(3));
    rs.FindNext(QStringLiteral("[event] = 'T'"));
    // A search that finds nothing sets NoMatch and leaves the current row at 3. Callers must test
    // NoMatch, because the fields still read as if the search had succeeded.
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.Fields(0).Value(), QVariant(3));
    // The criterion must be one condition: text after it that would start a second statement is
    // refused. A well-formed condition on an unknown column gives a different error, InvalidName.
    EXPECT_EQ(errorOf([&] { rs.FindFirst(QStringLiteral("[event] = 'T'; DROP TABLE schedule")); }), SqlNotUnderstood);
    EXPECT_EQ(errorOf([&] { rs.FindFirst(QStringLiteral("[no such] = 1")); }), InvalidName);
}

TEST_F(RecordsetTest, AggregateRecordsetsAreReadOnly)
{
    Database db = withRows(2);
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT  SUM(Output_power)  FROM 00001"));
    // The two rows hold 0 and 1, so the sum is 1.
    EXPECT_EQ(rs.Fields(0).Value(), QVariant(1.0));
    // An aggregate row corresponds to no single table row, so there is nothing to add to or edit.
    // FindFirst is refused with the same error.
    EXPECT_EQ(errorOf([&] { rs.AddNew(); }), DatabaseReadOnly);
    EXPECT_EQ(errorOf([&] { rs.Edit(); }), DatabaseReadOnly);
    EXPECT_EQ(errorOf([&] { rs.FindFirst(QStringLiteral("[Output_power] = 1")); }), DatabaseReadOnly);
}

TEST_F(RecordsetTest, AForwardOnlyRecordsetReadsEachRowOnceAndOnlyReads)
{
    Database db = withRows(3);
    // The comparison is strict, so the row at midnight is left out and the rows with 1 and 2
    // remain.
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001 where [DateAndTime] > #2024/3/5 00:00:00#"),
                                    Database::dbOpenForwardOnly);
    EXPECT_EQ(rs.FieldCount(), 12);
    // The fields are fetched once, before the loop. They follow the recordset's current row and do
    // not keep the value from the time they were taken.
    const Field time = rs.Fields(0);
    const Field power = rs.Fields(QStringLiteral("Output_power"));
    QList<double> read;
    while (!rs.Eof()) {
        // Each row's time is as many minutes after midnight as its power value, so this shows that
        // both fields read the same row.
        EXPECT_EQ(time.DateValue(), DateTime(2024, 3, 5).addMinutes(int(power.Value().toDouble())));
        read << power.Value().toDouble();
        rs.MoveNext();
    }
    EXPECT_EQ(read, (QList<double>{1, 2}));
    EXPECT_EQ(rs.RecordCount(), 2);
    // Being past the end is not being before the start: Bof stays false for a recordset that had
    // rows.
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(errorOf([&] { power.Value(); }), NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), NoCurrentRecord);

    Recordset again = db.OpenRecordset(QStringLiteral("select * from 00001"), Database::dbOpenForwardOnly);
    // Moving back would need rows that a forward-only recordset has already let go, so both
    // MoveFirst and MoveLast are invalid calls, even on the first row.
    EXPECT_EQ(errorOf([&] { again.MoveFirst(); }), InvalidCall);
    EXPECT_EQ(errorOf([&] { again.MoveLast(); }), InvalidCall);
    EXPECT_EQ(errorOf([&] { again.AddNew(); }), DatabaseReadOnly);
    EXPECT_EQ(errorOf([&] { again.Edit(); }), DatabaseReadOnly);
    EXPECT_EQ(again.Fields(1).Value(), QVariant(0.0)); // the failed moves left the first row current

    // The highest value in the table is 2, so nothing matches; an empty result is at Bof and Eof
    // at once, as in a dynaset.
    Recordset empty = db.OpenRecordset(QStringLiteral("select * from 00001 where [Output_power] > 5"),
                                       Database::dbOpenForwardOnly);
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_EQ(empty.RecordCount(), 0);
    Recordset sum = db.OpenRecordset(QStringLiteral("SELECT SUM(Output_power) FROM 00001"), Database::dbOpenForwardOnly);
    // 0 + 1 + 2 = 3: aggregates can be read forward-only too.
    EXPECT_EQ(sum.Fields(0).Value(), QVariant(3.0));
}

TEST_F(RecordsetTest, AListOfColumnsReadsThemNamedAndTypedAsTheTableDeclaresAndOnlyReads)
{
    Database db = withRows(3);
    // Between includes both ends, so the rows at minutes 1 and 2 match and the one at midnight
    // does not. The second column is written in another letter case than the table uses.
    const QString sql = QStringLiteral(
        "SELECT Output_power, [dateandtime] FROM 00001 WHERE [DateAndTime] Between #2024/3/5 00:01:00# And #2024/3/5 00:02:00#");
    // Both kinds of recordset must behave alike here, including refusing AddNew, although a
    // dynaset over all columns would allow it.
    for (const auto type : {Database::dbOpenDynaset, Database::dbOpenForwardOnly}) {
        Recordset rs = db.OpenRecordset(sql, type);
        ASSERT_EQ(rs.FieldCount(), 2);
        EXPECT_EQ(rs.Fields(0).Name(), QStringLiteral("Output_power"));
        EXPECT_EQ(rs.Fields(QStringLiteral("DateAndTime")).Value(), QVariant::fromValue(DateTime(2024, 3, 5, 0, 1)));
        EXPECT_EQ(rs.Fields(0).Value(), QVariant(1.0));
        EXPECT_EQ(rs.Fields(1).Text(), QStringLiteral("2024/3/5 00:01:00"));
        EXPECT_EQ(errorOf([&] { rs.AddNew(); }), DatabaseReadOnly);
        rs.MoveNext();
        EXPECT_EQ(rs.Fields(1).DateValue(), DateTime(2024, 3, 5, 0, 2));
        rs.MoveNext();
        EXPECT_TRUE(rs.Eof());
    }
    // An unknown column already fails when the recordset is opened, not when its field is first
    // read.
    EXPECT_EQ(errorOf([&] { db.OpenRecordset(QStringLiteral("SELECT Output_power, Nothing FROM 00001")); }), ColumnNotFound);
}

// A date column holds what the layer wrote, or anything another writer left there. A forward-only
// recordset reads dates from the stored text directly; it must read every value as a dynaset does.
TEST_F(RecordsetTest, DatesReadForwardOnlyAsADynasetReadsThem)
{
    Database db = withRows(0);
    // DateTime() is 1899-12-30 00:00:00, so the second before it is -1. Dates must exist in the
    // calendar to count: 1900 is divisible by 100 but not by 400 and has no 29 February, while
    // 2000 has one. Hour 24, fractions of a second, a "T" separator and slashes are also not the
    // stored form and come back as text.
    const struct {
        const char* stored; // null for Null
        QVariant value;     // as Value() gives it
    } cases[] = {
        {"2024-02-29 23:59:59", QVariant::fromValue(DateTime(2024, 2, 29, 23, 59, 59))},
        {"1899-12-30 00:00:00", QVariant::fromValue(DateTime())},
        {"1899-12-29 23:59:59", QVariant::fromValue(DateTime::fromSeconds(-1))},
        {"0001-01-01 00:00:00", QVariant::fromValue(DateTime(1, 1, 1))},
        {"1900-03-01 12:00:00", QVariant::fromValue(DateTime(1900, 3, 1, 12))},
        {"2000-02-29 00:00:00", QVariant::fromValue(DateTime(2000, 2, 29))},
        {"9999-12-31 23:59:59", QVariant::fromValue(DateTime(9999, 12, 31, 23, 59, 59))},
        // Not the stored form of a date: the text as it is.
        {"1900-02-29 00:00:00", QStringLiteral("1900-02-29 00:00:00")},
        {"2023-02-29 00:00:00", QStringLiteral("2023-02-29 00:00:00")},
        {"0000-01-01 00:00:00", QStringLiteral("0000-01-01 00:00:00")},
        {"2024-04-31 00:00:00", QStringLiteral("2024-04-31 00:00:00")},
        {"2024-03-05 24:00:00", QStringLiteral("2024-03-05 24:00:00")},
        {"2024-03-05 08:07:09.5", QStringLiteral("2024-03-05 08:07:09.5")},
        {"2024/3/5 08:07:09", QStringLiteral("2024/3/5 08:07:09")},
        {"2024-03-05T08:07:09", QStringLiteral("2024-03-05T08:07:09")},
        {nullptr, QVariant()},
    };
    {
        // Writes through SQLite directly, because assigning through a recordset would convert the
        // texts or refuse them.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(db.path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        // The table name is all digits and must be quoted in SQLite's own syntax.
        sqlite3_prepare_v2(raw, "INSERT INTO \"00001\" (DateAndTime, Output_power) VALUES (?, ?)", -1, &insert, nullptr);
        for (size_t i = 0; i < std::size(cases); ++i) {
            // SQLITE_STATIC makes no copy, which is fine for string literals that outlive the
            // statement.
            if (cases[i].stored)
                sqlite3_bind_text(insert, 1, cases[i].stored, -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(insert, 1);
            sqlite3_bind_int(insert, 2, int(i));
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            // The statement is reset so that it can be bound and run again for the next case.
            sqlite3_reset(insert);
        }
        // The statement must be finalized before closing; otherwise sqlite3_close reports busy and
        // leaves the connection open.
        sqlite3_finalize(insert);
        sqlite3_close(raw);
    }
    const QString sql = QStringLiteral("SELECT DateAndTime, Output_power FROM 00001");
    // Neither recordset has an ORDER BY, so the loop relies on both giving the rows in the order
    // they were inserted, which is the order of cases.
    Recordset dynaset = db.OpenRecordset(sql);
    Recordset forward = db.OpenRecordset(sql, Database::dbOpenForwardOnly);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "Null");
        ASSERT_FALSE(forward.Eof());
        EXPECT_EQ(forward.Fields(0).Value(), c.value);
        EXPECT_EQ(dynaset.Fields(0).Value(), c.value);
        // DateValue also reads a date written as text in the database's own form, and fails on the rest.
        const auto dateOf = [](Recordset& rs) {
            // Stays at its default when DateValue fails, so two failures compare equal exactly
            // when their error codes match.
            DateTime t;
            const int error = errorOf([&] { t = rs.Fields(0).DateValue(); });
            return std::make_pair(error, t);
        };
        // Checks only that both kinds agree, on the error as well as on the date; the expected
        // result is not spelled out per case.
        EXPECT_EQ(dateOf(forward), dateOf(dynaset));
        forward.MoveNext();
        dynaset.MoveNext();
    }
    EXPECT_TRUE(forward.Eof());
}

TEST_F(RecordsetTest, AClosedRecordsetFails)
{
    Database db = withRows(1);
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
    // Taken while the recordset is open, to show that a field held beyond Close() fails with
    // ObjectClosed instead of giving its old value.
    Field field = rs.Fields(0);
    rs.Close();
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(errorOf([&] { rs.Eof(); }), ObjectClosed);
    EXPECT_EQ(errorOf([&] { field.Value(); }), ObjectClosed);
    // A recordset that was never opened fails in the same way as a closed one.
    EXPECT_EQ(errorOf([&] { Recordset().MoveNext(); }), ObjectClosed);
    // Closing a second time is allowed and raises no error.
    rs.Close();
}

} // namespace
