/*
 * Runs the device-table layer against a copied database file and then drives a settings sheet on
 * top of it. The fixture fixes one database path. Its helpers open that file, act and close it
 * again, so what a test reads back is what reached the file, not what an object remembers. The
 * first tests call the layer directly for naming, indexing, clean-up after an error and dropping.
 * The later ones attach it to a sheet and check that rows and tables appear and disappear
 * together, with dialog answers queued before the removal that asks for them.
 */
#include "settings/sheet/MachineTables.h"
#include "settings/sheet/OptSheetObj.h"
#include "settings/row/SetClass.h"
#include "platform/Messages.h"
#include "tests/support/DaoFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <sqlite3.h>

using namespace lv;
using namespace lv::test;

namespace {

// Names of the indexes SQLite holds for `table` (the layer stores MYINDEX as "<table>:MYINDEX").
QStringList indexesOf(const QString& path, const QString& table)
{
    // Stays empty when the file can't be opened, so a failed open shows up as a mismatch against
    // the expected index name.
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?", -1, &st, nullptr);
        const QByteArray t = table.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // Also runs after a failed open, because SQLite usually hands out a handle even then; closing
    // a null one does nothing.
    sqlite3_close(db);
    return names;
}

class TablesTest : public DaoTest {
protected:
    TablesTest()
    {
        // Mode and shown messages are static and outlive a test, so both constructor and
        // destructor clear the list. Otherwise the counts of shown messages would include those of
        // an earlier test.
        Messages::setMode(Messages::Mode::Scripted);
        Messages::clearShown();
        path = ship(QStringLiteral("Data1.mdb"));
    }
    ~TablesTest() override { Messages::clearShown(); }

    QStringList tables() const
    {
        Database db = Database::OpenDatabase(path);
        QStringList names = db.TableDefs();
        db.Close();
        // Sorted so that two snapshots compare equal whatever order the tables are listed in.
        names.sort();
        return names;
    }
    // Copies `base` under each name, so `base` must still exist. It adds no index and no sibling
    // tables, which lets a test build an incomplete set.
    void make(std::initializer_list<const char*> names)
    {
        Database db = Database::OpenDatabase(path);
        for (const char* n : names)
            db.Execute(QStringLiteral("SELECT * Into [%1] From [base]").arg(QString::fromLatin1(n)));
        db.Close();
    }

    QString path;
};

TEST_F(TablesTest, NewDevicesTakeTheLowestFreeNameWithIndexedTables)
{
    // Sets 0 and 2 are complete, leaving 00001 as the lowest gap. The second call then finds 00000
    // to 00002 taken by tables and 00003 by the list, which gives 00004.
    make({"00000", "00000SpeedN", "00000SpeedH", "00002", "00002SpeedN", "00002SpeedH"});
    MachineTables machineTables(path);
    EXPECT_EQ(machineTables.createMachineTables({}), "00001");
    // A name a row already holds is taken even while its tables do not exist.
    EXPECT_EQ(machineTables.createMachineTables({"00003"}), "00004");
    for (const QString& t : MachineTables::tablesOf(QStringLiteral("00004")))
        EXPECT_EQ(indexesOf(path, t), QStringList{t + QStringLiteral(":MYINDEX")});
}

TEST_F(TablesTest, ALeftoverTableMakesItsNameTaken)
{
    const QStringList before = tables();
    // One speed table alone blocks 00000. The new set must go to 00001 as a whole, and the
    // leftover must neither be completed nor removed.
    make({"00000SpeedN"});
    MachineTables machineTables(path);
    EXPECT_EQ(machineTables.createMachineTables({}), "00001");
    QStringList expected = before;
    expected << "00000SpeedN" << "00001" << "00001SpeedH" << "00001SpeedN";
    expected.sort();
    EXPECT_EQ(tables(), expected);
}

TEST_F(TablesTest, AFailedStatementLeavesNoTableBehind)
{
    // A template without DateAndTime: the copies work, the first index fails.
    Database db = Database::OpenDatabase(path);
    db.DeleteTableDef(QStringLiteral("base"));
    db.Close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE base (Output_power REAL)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // Taken after `base` was replaced, so the comparison sees only what the failed call leaves:
    // copies made before the index error must be gone again.
    const QStringList before = tables();
    MachineTables machineTables(path);
    EXPECT_EQ(errorOf([&] { machineTables.createMachineTables({}); }), ColumnNotFound);
    EXPECT_EQ(tables(), before);
}

TEST_F(TablesTest, DroppingTakesTheThreeThatExistAndChecksTheName)
{
    // 00004SpeedN is absent on purpose: dropping must get past it. 000041 begins with the same
    // digits and must survive, so names are matched whole, not by prefix.
    make({"00004", "00004SpeedH", "000041"});
    MachineTables machineTables(path);
    machineTables.dropMachineTables(QStringLiteral("00004"));
    EXPECT_FALSE(tables().contains("00004"));
    EXPECT_FALSE(tables().contains("00004SpeedH"));
    EXPECT_TRUE(tables().contains("000041"));
    // The bracket would close a quoted [name] early. The name has to be refused before a statement
    // is built from it, and Event still being there shows that nothing ran.
    EXPECT_EQ(errorOf([&] { machineTables.dropMachineTables(QStringLiteral("base]; DROP TABLE [Event")); }), InvalidName);
    EXPECT_TRUE(tables().contains("Event"));
    EXPECT_EQ(errorOf([&] { MachineTables(folder.file("database/none.mdb")).createMachineTables({}); }), DatabaseNotFound);
}

// Declaration order matters: `machineTables` needs the `path` set by the base constructor, and
// being declared before `sheet` it is destroyed after it, so the sheet's pointer to it stays
// valid.
class SheetTablesTest : public TablesTest {
protected:
    SheetTablesTest() : machineTables(path)
    {
        sheet.SetOEMVersion(QStringLiteral("Quintar"));
        sheet.setDeviceTables(&machineTables);
        // The tests below recognise a message by its text: 356 appears when tables can't be
        // created, 347 when they can't be dropped.
        texts[354] = QStringLiteral("Remove?");
        texts[356] = QStringLiteral("No tables.");
        texts[347] = QStringLiteral("Not dropped.");
        sheet.InitLanguage(texts);
    }
    MachineTables machineTables;
    OptSheetObj sheet;
    LangTextArray texts;
};

TEST_F(SheetTablesTest, AddMakesADefaultRowWithTheFirstFreeNumber)
{
    // Numbers 1, 2 and 4 leave 3 as the first free one. The new row's id is also 3, but only
    // because three rows with ids 0 to 2 precede it. Their table names start at 00007, so 00000 is
    // free.
    sheet.AddPanel(1, "00007", "A", "VR1020", "RS232", "1&9600,n,8,1", "F", 0, 1, "RS232", "COM1", 33);
    sheet.AddPanel(2, "00008", "B", "VR1020", "RS232", "1&9600,n,8,1", "F", 0, 1, "RS232", "COM1", 33);
    sheet.AddPanel(4, "00009", "C", "VR1020", "RS232", "1&9600,n,8,1", "F", 0, 1, "RS232", "COM1", 33);
    sheet.HaveChange = false;
    sheet.MAkePanel();
    SetClass* r = sheet.row(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getMachineNum(), 3);
    EXPECT_EQ(r->getTableName(), "00000");
    EXPECT_EQ(r->getMachineName(), "Machine");
    EXPECT_EQ(r->getConnectConfig(), "1&9600,n,8,1");
    EXPECT_EQ(r->Label1(1).text(), sheet.row(0)->Label1(1).text());
    EXPECT_TRUE(sheet.HaveChange);
    EXPECT_TRUE(tables().contains("00000SpeedH"));
}

TEST_F(SheetTablesTest, FirstFreeNumberIs200WhenAllBelowAreUsed)
{
    // The rows share one table name; the search looks at machine numbers alone.
    for (Integer n = 1; n <= 199; ++n)
        sheet.AddPanel(n, "00001", "M", "VR1020", "USB", "1&0", "F", 0, 1, "RS232", "COM1", 33);
    EXPECT_EQ(sheet.FirstFreeMachineNumber(), 200);
}

TEST_F(SheetTablesTest, AddWithoutTablesAddsNoRow)
{
    Database db = Database::OpenDatabase(path);
    // Without `base` there is nothing to copy, so creation fails. The row must not be added then,
    // as it would name tables that don't exist; an upper bound of -1 means an empty order.
    db.DeleteTableDef(QStringLiteral("base"));
    db.Close();
    sheet.MAkePanel();
    EXPECT_EQ(sheet.rowOrder().UBoundA(), -1);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, "No tables.");
}

TEST_F(SheetTablesTest, RemovingDropsOnlyWhenConfirmed)
{
    // Creates 00000 and 00001. UBoundA is the last index, so 1 means both rows are still there
    // after Cancel and 0 means one is left after Ok.
    sheet.MAkePanel();
    sheet.MAkePanel();
    Messages::scriptAnswers({MessageAnswer::Cancel});
    sheet.removeRow(0);
    EXPECT_EQ(sheet.rowOrder().UBoundA(), 1);
    EXPECT_TRUE(tables().contains("00000SpeedN"));
    Messages::scriptAnswers({MessageAnswer::Ok});
    sheet.removeRow(0);
    EXPECT_EQ(sheet.rowOrder().UBoundA(), 0);
    EXPECT_FALSE(tables().contains("00000"));
    EXPECT_FALSE(tables().contains("00000SpeedN"));
    EXPECT_TRUE(tables().contains("00001"));
}

TEST_F(SheetTablesTest, TablesAnotherRowNamesStay)
{
    // Rows 0 and 1 both name 00005. Removing row 0 takes the row but must leave the table, since
    // row 1 still uses it.
    sheet.AddPanel(1, "00005", "A", "VR1020", "RS232", "1&9600,n,8,1", "F", 0, 1, "RS232", "COM1", 33);
    sheet.AddPanel(2, "00005", "B", "VR1020", "RS232", "1&9600,n,8,1", "F", 0, 1, "RS232", "COM1", 33);
    sheet.AddPanel(3, "bad name", "C", "VR1020", "RS232", "1&9600,n,8,1", "F", 0, 1, "RS232", "COM1", 33);
    make({"00005"});
    Messages::scriptAnswers({MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Ok});
    sheet.removeRow(0);
    EXPECT_TRUE(tables().contains("00005"));
    EXPECT_EQ(sheet.rowOrder().UBoundA(), 1);
    // A name that is no identifier reaches no SQL: the row stays and the operator is told.
    sheet.removeRow(2);
    EXPECT_EQ(sheet.rowOrder().UBoundA(), 1);
    EXPECT_EQ(Messages::shown().back().text, "Not dropped.");
}

} // namespace
