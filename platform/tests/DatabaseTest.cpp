// Opening, the table list, the dialect's statements as they change the file, the size cap and locks.
#include "tests/support/DaoFixture.h"

#include <sqlite3.h>

using namespace lv;
using lv::test::addRow;
using lv::test::columnTexts;
using lv::test::createDeviceTables;
using lv::test::errorOf;

namespace {

class DatabaseTest : public lv::test::DaoTest {};

// Runs SQL on the file through SQLite directly, past the layer, and returns the first column's texts.
QStringList rawQuery(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    QStringList out;
    // A statement that cannot be prepared leaves stmt null, which sqlite3_finalize accepts. The
    // caller then gets an empty list, the same as for a query without rows.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

TEST_F(DatabaseTest, OpeningAMissingFileFailsAndCreatesNothing)
{
    const QString path = folder.file(QStringLiteral("database/Data1.mdb"));
    EXPECT_EQ(errorOf([&] { Database::OpenDatabase(path); }), DatabaseNotFound);
    // SQLite can create a missing file while opening it. If the layer let it, a wrong path would
    // quietly become an empty database.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DatabaseTest, AFileThatIsNoDatabaseFails)
{
    // SQLite reads a file's header on first use and not when it opens the file, so the error can
    // come out of OpenDatabase only if opening already touches the content.
    folder.write(QStringLiteral("database/Data1.mdb"), QByteArray(4096, 'x'));
    EXPECT_EQ(errorOf([&] { Database::OpenDatabase(folder.file(QStringLiteral("database/Data1.mdb"))); }),
              UnrecognizedDatabase);
}

TEST_F(DatabaseTest, ShippedFilesHoldTheirTablesAndTheTableListComparesExactly)
{
    Database data = open(QStringLiteral("Data1.mdb"));
    EXPECT_EQ(data.TableDefs(), (QStringList{QStringLiteral("base"), QStringLiteral("Event")}));
    EXPECT_TRUE(data.HasTable(QStringLiteral("Event")));
    // The case matters to HasTable, although SQLite itself finds a table in any case. SELECT INTO
    // sides with SQLite: further down, EVENT counts as already there because Event exists.
    EXPECT_FALSE(data.HasTable(QStringLiteral("event")));
    EXPECT_TRUE(data.OpenRecordset(QStringLiteral("select * from base")).Eof());
    EXPECT_TRUE(data.OpenRecordset(QStringLiteral("select * from Event")).Eof());
    EXPECT_EQ(open(QStringLiteral("Event.mdb")).TableDefs(), QStringList{QStringLiteral("schedule")});
    EXPECT_EQ(open(QStringLiteral("LangData.mdb")).TableDefs(), QStringList{QStringLiteral("LangData")});
}

TEST_F(DatabaseTest, DatesAreStoredAsSortableText)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    // The month and day go in with one digit and must be stored with two. Only with the padding
    // does comparing the texts give the same order as comparing the dates.
    lv::test::addEvent(db, QStringLiteral("2024/3/5 08:07:09"), 3, QStringLiteral("Roof east"), 35, false);
    db.Close();
    EXPECT_EQ(rawQuery(folder.file(QStringLiteral("database/Data1.mdb")), "SELECT DateANDTime FROM Event"),
              QStringList{QStringLiteral("2024-03-05 08:07:09")});
}

// Text comparison of "2024/10/1" and "2024/9/30" would put October first; the stored form must not.
TEST_F(DatabaseTest, DateRangesOrderAcrossMonthsAndYears)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    createDeviceTables(db, QStringLiteral("00001"));
    for (const char* time : {"2024/10/10 12:00:00", "2024/9/30 12:00:00", "2024/10/1 12:00:00", "2024/9/4 12:00:00",
                             "2023/12/31 23:59:59", "2024/1/1 00:00:00", "2024/2/29 12:00:00"})
        addRow(db, QStringLiteral("00001"), QString::fromLatin1(time), 1);

    // As unpadded text the lower bound 2024/9/30 is greater than the upper bound 2024/10/1, and
    // the range would be empty. In the stored form it holds one row from each side of the month's
    // end.
    const QStringList monthEdge = columnTexts(
        db.OpenRecordset(QStringLiteral(
            "Select * From [00001] Where [DateAndTime] Between #2024/9/30 00:00:00# And #2024/10/1 23:59:59#")),
        0);
    EXPECT_EQ(monthEdge.size(), 2);
    EXPECT_TRUE(monthEdge.contains(QStringLiteral("2024/9/30 12:00:00")));
    EXPECT_TRUE(monthEdge.contains(QStringLiteral("2024/10/1 12:00:00")));

    // The table name is all digits and has no brackets, which the dialect allows. SQLite would
    // read a bare 00001 as a number, so the name has to reach it quoted.
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT  MIN(DateAndTime) FROM 00001")).Fields(0).DateValue(),
              DateTime(2023, 12, 31, 23, 59, 59));
    // The upper bound is exclusive, so the query covers the whole of February without knowing its
    // length; the row of the leap day shows it.
    EXPECT_EQ(columnTexts(db.OpenRecordset(QStringLiteral(
                              "Select * From [00001] Where [DateAndTime] >= #2024/2/01# AND [DateAndTime] < #2024/3/01#")),
                          0),
              QStringList{QStringLiteral("2024/2/29 12:00:00")});
    // Both bounds are exclusive: the row at exactly 2023/12/31 23:59:59 stays out, and the one a
    // second later, at midnight, is the first that counts.
    EXPECT_EQ(columnTexts(db.OpenRecordset(QStringLiteral(
                              "Select * From [00001] Where [DateAndTime] > #2023/12/31 23:59:59# And [DateAndTime] < #2024/2/1#")),
                          0),
              QStringList{QStringLiteral("2024/1/1 00:00:00")});
}

TEST_F(DatabaseTest, SelectIntoCopiesRowsAndRefusesAnExistingTable)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    addRow(db, QStringLiteral("base"), QStringLiteral("2024/3/5 08:07:09"), 1.5, 7);
    db.Execute(QStringLiteral("SELECT * Into [00000] From [base]"));
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00000"));
    // The copy has to give back types as well as values: the first column reads as a DateTime and
    // not as the text it is stored as.
    EXPECT_EQ(rs.Fields(0).Value().value<DateTime>(), DateTime(2024, 3, 5, 8, 7, 9));
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(1.5));
    EXPECT_EQ(rs.Fields(11).Value(), QVariant(7));
    rs.Close();

    EXPECT_EQ(errorOf([&] { db.Execute(QStringLiteral("SELECT * Into [00000] From [base]")); }), TableExists);
    EXPECT_EQ(errorOf([&] { db.Execute(QStringLiteral("SELECT * Into [EVENT] From [base]")); }), TableExists);
    // The failed copy must leave nothing behind: a half-made 00001 would make a later SELECT INTO
    // fail with TableExists.
    EXPECT_EQ(errorOf([&] { db.Execute(QStringLiteral("SELECT * Into [00001] From [nothing]")); }), TableNotFound);
    EXPECT_FALSE(db.HasTable(QStringLiteral("00001")));
}

TEST_F(DatabaseTest, StatementsNamingWhatIsNotThereFail)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    EXPECT_EQ(errorOf([&] { db.OpenRecordset(QStringLiteral("select * from 00001")); }), TableNotFound);
    EXPECT_EQ(errorOf([&] { db.Execute(QStringLiteral("CREATE INDEX MYINDEX on 00001 (DateAndTime)")); }), TableNotFound);
    // SQLite by default takes an unknown name in double quotes for a text, so passed on in that
    // form the condition would compare 'Nothing' with 1, match no row and report success. The
    // layer has to report the missing column.
    EXPECT_EQ(errorOf([&] { db.Execute(QStringLiteral("DELETE FROM Event WHERE [Nothing] = 1")); }), ColumnNotFound);
    // Yes is no boolean word in this dialect, though True is; it reads as a column name, and Event
    // has no such column.
    EXPECT_EQ(errorOf([&] { db.OpenRecordset(QStringLiteral("select * from Event where [Type] = Yes")); }),
              ColumnNotFound);
    // Execute takes statements that return no rows and OpenRecordset takes the ones that do. Each
    // refuses the other's kind, even when the statement is well formed.
    EXPECT_EQ(errorOf([&] { db.Execute(QStringLiteral("select * from Event")); }), SqlNotUnderstood);
    EXPECT_EQ(errorOf([&] { db.OpenRecordset(QStringLiteral("DELETE FROM Event")); }), SqlNotUnderstood);
}

TEST_F(DatabaseTest, DeleteTableDefDropsTheTableWithItsIndex)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    createDeviceTables(db, QStringLiteral("00001"));
    db.DeleteTableDef(QStringLiteral("00001SpeedN"));
    EXPECT_EQ(db.TableDefs(), (QStringList{QStringLiteral("base"), QStringLiteral("Event"), QStringLiteral("00001"),
                                           QStringLiteral("00001SpeedH")}));
    // Its index name is free again for a new table of that name.
    db.Execute(QStringLiteral("SELECT * Into [00001SpeedN] From [base]"));
    // Index names in SQLite are unique in the whole database file and not per table, so an index
    // that outlived its table could block this one.
    db.Execute(QStringLiteral("CREATE INDEX MYINDEX on 00001SpeedN (DateAndTime)"));

    EXPECT_EQ(errorOf([&] { db.DeleteTableDef(QStringLiteral("00002")); }), ItemNotFound);
    // No table is called "base; x" either, so InvalidName instead of ItemNotFound shows that the
    // name is checked before it is looked up.
    EXPECT_EQ(errorOf([&] { db.DeleteTableDef(QStringLiteral("base; x")); }), InvalidName);
}

TEST_F(DatabaseTest, AClosedDatabaseAndItsRecordsetsFail)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    // A copied Database shares the connection with the original. Closing either one closes it for
    // both, and for the recordsets opened through it.
    Database copy = db;
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from Event"));
    db.Close();
    EXPECT_FALSE(copy.isOpen());
    EXPECT_EQ(errorOf([&] { copy.TableDefs(); }), ObjectClosed);
    EXPECT_EQ(errorOf([&] { rs.AddNew(); }), ObjectClosed);
    EXPECT_EQ(errorOf([&] { Database().Execute(QStringLiteral("DELETE FROM Event")); }), ObjectClosed);
    EXPECT_EQ(errorOf([&] { copy.setCacheKiB(256); }), ObjectClosed);
    db.Close(); // closing twice does nothing
}

TEST_F(DatabaseTest, ASmallCacheReadsTheSameRowsAndNoneIsRefused)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    createDeviceTables(db, QStringLiteral("00001"));
    for (int i = 0; i < 200; ++i)
        addRow(db, QStringLiteral("00001"), DateTime(2024, 3, 5).addMinutes(i).toDbText(), i);
    EXPECT_EQ(errorOf([&] { db.setCacheKiB(0); }), InvalidCall);
    // The smallest whole number above the refused 0. A cache this small may cost time but must not
    // change the rows or their order.
    db.setCacheKiB(1);
    const QStringList small = columnTexts(db.OpenRecordset(QStringLiteral("select * from 00001"), Database::dbOpenForwardOnly), 1);
    db.setCacheKiB(Database::kDefaultCacheKiB);
    EXPECT_EQ(small, columnTexts(db.OpenRecordset(QStringLiteral("select * from 00001")), 1));
    EXPECT_EQ(small.size(), 200);
}

TEST_F(DatabaseTest, ReachingTheSizeCapIsDatabaseFullAndFreedRoomIsUsedAgain)
{
    // The cap is set through a static call, not on one connection, and here it is set before the
    // file is opened.
    Database::setSizeCap(96 * 1024);
    Database db = open(QStringLiteral("Data1.mdb"));
    createDeviceTables(db, QStringLiteral("00001"));
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from 00001"));
    int written = 0;
    int failure = 0;
    // The rows start at midnight and lie 5 seconds apart, so up to 17280 of them (86400 / 5) fall
    // on 2024/3/3, the day the purge below deletes. The limit of 100000 ends the loop if the cap
    // never takes hold.
    for (DateTime t(2024, 3, 3); failure == 0 && written < 100000; t = t.addSeconds(5)) {
        failure = errorOf([&] {
            rs.AddNew();
            rs.Fields(0).setValue(QVariant::fromValue(t));
            rs.Fields(1).setValue(1.5);
            rs.Update();
        });
        // The comparison adds 1 for a row that went in and 0 for the one that failed, so the
        // refused row is not counted.
        written += failure == 0;
    }
    ASSERT_EQ(failure, DatabaseFull);
    // Shows that the rows filled the file, and that the empty tables and their indexes had not
    // already used up the cap.
    EXPECT_GT(written, 100);
    EXPECT_LE(QFileInfo(db.path()).size(), 96 * 1024);
    rs.Close();

    // The purge of the oldest day makes room for the next row.
    db.Execute(QStringLiteral("DELETE FROM 00001 WHERE [DateAndTime]  Between #2024/3/3  00:00:00# And #2024/3/3 23:59:59#"));
    // SQLite reuses the pages a delete has freed, so this row fits without the file growing past
    // the cap.
    addRow(db, QStringLiteral("00001"), QStringLiteral("2024/3/9 00:00:00"), 1);
}

TEST_F(DatabaseTest, AFileLockedElsewhereFailsQuicklyWithItsOwnNumber)
{
    Database db = open(QStringLiteral("Data1.mdb"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would lock nothing until its first
    // statement, and the update below would go through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Recordset rs = db.OpenRecordset(QStringLiteral("select * from Event"));
    rs.AddNew();
    rs.Fields(1).setValue(3);
    // AddNew and setValue only prepare the row in memory; the file is first written in Update, so
    // the lock shows up there.
    EXPECT_EQ(errorOf([&] { rs.Update(); }), DatabaseLocked);
    // Readers are not held up by the writer (WAL).
    EXPECT_TRUE(db.OpenRecordset(QStringLiteral("select * from base")).Eof());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    rs.Update(); // the pending row is kept after the failure and goes in once the lock is gone
}

} // namespace
