// The build step of the shipped databases: schema and row sources in, a database the DAO layer reads out.
#include "platform/dao/Database.h"
#include "data/builder/DatabaseBuilder.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// Runs buildDatabase against the real LangData schema in a temporary program folder and checks the
// outcome through the DAO layer or the returned failure text. The fixture supplies the paths and
// writes the row file; the parameterized suite feeds it one faulty source after another.
const QString kSource = QStringLiteral(LV_DATA_SOURCE);

class DatabaseBuilderTest : public ::testing::Test {
protected:
    QString target() const { return folder.file(QStringLiteral("LangData.mdb")); }
    QString langSchema() const { return kSource + QStringLiteral("/database/LangData.sql"); }
    // The file name is fixed, so a test has one row source at a time.
    QString tsv(const QByteArray& text)
    {
        folder.write(QStringLiteral("rows.tsv"), text);
        return folder.file(QStringLiteral("rows.tsv"));
    }
    QString header() const { return QStringLiteral("n\tL0\tL1\tL2\tL3\tL4\tL5\tL6\tL7\tL8\tL9\tL10"); }

    lv::test::TempProgramFolder folder;
};

TEST_F(DatabaseBuilderTest, LanguageRowsComeBackInTextNumberOrderWithEmptyCellsAsNull)
{
    // Both rows have 12 cells. The first ends in CR LF and the second in LF alone, so both line
    // ends are covered.
    const QByteArray rows = header().toUtf8() + "\r\n"
                            + "0\tOK\t\xe7\xa2\xba\xe5\xae\x9a\t\t\t\t\t\t\t\t\t\r\n"
                            + "1\tCancel\t\t\t\t\t\t\t\t\t\tCancel JP\n";
    // Compared as a string, so a failing build prints its reason.
    ASSERT_EQ(lv::build::buildDatabase(target(), langSchema(), {{QStringLiteral("LangData"), tsv(rows)}}).toStdString(), "");

    lv::Database db = lv::Database::OpenDatabase(target());
    lv::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT  *  FROM LangData"));
    ASSERT_EQ(rs.FieldCount(), 12);
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 0);
    EXPECT_EQ(rs.Fields(1).Text(), QStringLiteral("OK"));
    EXPECT_EQ(rs.Fields(2).Text(), QString::fromUtf8("\xe7\xa2\xba\xe5\xae\x9a"));
    EXPECT_TRUE(rs.Fields(3).IsNull());
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(1).Text(), QStringLiteral("Cancel"));
    EXPECT_EQ(rs.Fields(11).Text(), QStringLiteral("Cancel JP"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
}

// Without row sources the transaction is committed empty, and the table comes from the schema
// alone.
TEST_F(DatabaseBuilderTest, SchemaAloneShipsAnEmptyTable)
{
    ASSERT_EQ(lv::build::buildDatabase(target(), langSchema(), {}).toStdString(), "");
    lv::Database db = lv::Database::OpenDatabase(target());
    EXPECT_EQ(db.TableDefs(), QStringList{QStringLiteral("LangData")});
    EXPECT_TRUE(db.OpenRecordset(QStringLiteral("SELECT  *  FROM LangData")).Eof());
}

struct BadSource {
    const char* name;
    QByteArray rows;
    const char* failure; // part of the reported failure
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BadSource& source, std::ostream* out)
{
    *out << source.name;
}

class DatabaseBuilderRefuses : public DatabaseBuilderTest, public ::testing::WithParamInterface<BadSource> {};

// These sources fail in importRows, when the temporary database already exists with its schema, so
// the cleanup has something to remove.
TEST_P(DatabaseBuilderRefuses, AndLeavesNoFileBehind)
{
    folder.write(QStringLiteral("LangData.mdb"), "old");
    const QString failure =
        lv::build::buildDatabase(target(), langSchema(), {{QStringLiteral("LangData"), tsv(GetParam().rows)}});
    EXPECT_TRUE(failure.contains(QLatin1String(GetParam().failure))) << failure.toStdString();
    // The file from before stays untouched, and no temporary is left.
    EXPECT_EQ(folder.read(QStringLiteral("LangData.mdb")), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(target() + QStringLiteral(".tmp")));
}

// Each case stops at a different check: no line at all, 2 header cells for 12 columns, a row of 2
// cells, number 2 where 1 is due, and the byte 0xFF, which never occurs in UTF-8. The names become
// test name suffixes, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, DatabaseBuilderRefuses,
    ::testing::Values(
        BadSource{"missing_header", "", "no header"},
        BadSource{"header_short", "n\tL0\n", "2 column names"},
        BadSource{"row_short", "n\tL0\tL1\tL2\tL3\tL4\tL5\tL6\tL7\tL8\tL9\tL10\n0\ta\n", "2 cells"},
        BadSource{"numbering_gap", "n\tL0\tL1\tL2\tL3\tL4\tL5\tL6\tL7\tL8\tL9\tL10\n0\t\t\t\t\t\t\t\t\t\t\t\n2\t\t\t\t\t\t\t\t\t\t\t\n",
                  "row number 2, expected 1"},
        BadSource{"not_utf8", "n\tL0\tL1\tL2\tL3\tL4\tL5\tL6\tL7\tL8\tL9\tL10\n0\t\xff\t\t\t\t\t\t\t\t\t\t\n", "not UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows hold a valid header, so the table look-up is what fails.
TEST_F(DatabaseBuilderTest, UnknownTableFails)
{
    const QString failure =
        lv::build::buildDatabase(target(), langSchema(), {{QStringLiteral("Texts"), tsv(header().toUtf8() + "\n")}});
    EXPECT_TRUE(failure.contains(QLatin1String("no table Texts"))) << failure.toStdString();
}

} // namespace
