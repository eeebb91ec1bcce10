// The CSV export's text over a copy of the shipped Data1.mdb: the rows of the chosen days (both boundary
// seconds in, midnight of the next day out), their formats, a row with a Null column left out, a device
// without its table, and the whole file byte for byte.
#include "monitor/CsvExport.h"
#include "platform/Values.h"
#include "tests/support/DaoFixture.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace lv {
namespace {

// Rows go into a temporary copy of the database, csvExportText reads them back from the same path,
// and the result is compared with literal text. The fixture supplies what both of its tests share:
// the language texts that make up the header line and the path of the copy. Each of these tests
// writes its rows in an inner block, so its Database goes out of scope before the export opens the
// file. The two plain tests at the end call the number writer and the query builder directly,
// without a database.
class CsvExportTest : public test::DaoTest {
protected:
    CsvExportTest()
    {
        texts[451] = QStringLiteral("Time");
        // Name 4 holds a comma. The header is written without quotes, so the expected header line
        // below carries that comma as it stands.
        const std::pair<int, const char*> names[] = {{0, "Output power"}, {4, "AC current, L1"}, {11, "DC1 V"}, {12, "DC2 V"},
                                                     {13, "DC1 A"}, {14, "DC2 A"}, {15, "P1"}, {16, "P2"}, {17, "Energy"}};
        for (const auto& [n, name] : names) {
            texts[size_t(n)] = QLatin1String(name);
            // The unit of value n sits at 360 + n: value 17 takes texts[377], "u17", and the
            // header joins both as "Energy(u17)".
            texts[size_t(360 + n)] = QStringLiteral("u%1").arg(n);
        }
        path = ship(QStringLiteral("Data1.mdb"));
    }
    // Each call opens the file anew, and the caller's scope decides how long it stays open.
    Database db() { return Database::OpenDatabase(path); }
    LangTextArray texts;
    QString path;
};

TEST_F(CsvExportTest, TwoDevicesOneWithoutItsTableByteForByte)
{
    {
        Database d = db();
        test::createDeviceTables(d, QStringLiteral("00001"));
        const QString table = QStringLiteral("00001SpeedH");
        test::addRow(d, table, QStringLiteral("2024/5/5 23:59:59"), 1);   // the day before
        // The first number fills the eight columns before the energy, the second is the energy
        // itself: 12.34 comes out as "12.3" eight times and 1234.6 as "1235".
        test::addRow(d, table, QStringLiteral("2024/5/6 00:00:00"), 12.34, 1234.6);
        // Both values are exact halves in binary, so they pin the rounding: 7.25 gives "7.3",
        // where rounding half to even would give "7.2", and 1235.5 gives "1236".
        test::addRow(d, table, QStringLiteral("2024/5/7 23:59:59"), 7.25, 1235.5);
        test::addRow(d, table, QStringLiteral("2024/5/8 00:00:00"), 2);   // the next day
        // A row with a Null column is left out.
        Recordset rs = d.OpenRecordset(QStringLiteral("select * from ") + table);
        // The fields set from here on belong to the new row, which reaches the table with Update.
        rs.AddNew();
        rs.Fields(0).setValue(QStringLiteral("2024/5/6 12:00:00"));
        // Column 5 alone is Null and the time lies inside the chosen days, so nothing but the Null
        // can keep this row out of the expected text.
        for (int c = 1; c <= 11; ++c)
            rs.Fields(c).setValue(c == 5 ? QVariant() : QVariant(3.0));
        rs.Update();
    }
    // The first string of a device selects its table, the second is the title line of its section.
    const QString text = QString::fromUtf8(csvExportText(path, {{QStringLiteral("00001"), QStringLiteral("Roof")}, {QStringLiteral("00009"), QStringLiteral("Shed")}},
                                       QDate(2024, 5, 6), QDate(2024, 5, 7), texts));
    const QString header = QStringLiteral("Time,Output power(u0),AC current, L1(u4),DC1 V(u11),DC2 V(u12),DC1 A(u13),DC2 A(u14),P1(u15),P2(u16),Energy(u17)");
    // A section closes with three empty lines whether or not it has rows, so the device without a
    // table still gives its title, the header and those lines.
    EXPECT_EQ(text, QStringLiteral("Roof\r\n") + header + QStringLiteral("\r\n")
                        + QStringLiteral("\"2024/5/6 00:00:00\",\"12.3\",\"12.3\",\"12.3\",\"12.3\",\"12.3\",\"12.3\",\"12.3\",\"12.3\",\"1235\"\r\n"
                                         "\"2024/5/7 23:59:59\",\"7.3\",\"7.3\",\"7.3\",\"7.3\",\"7.3\",\"7.3\",\"7.3\",\"7.3\",\"1236\"\r\n"
                                         "\r\n\r\n\r\n")
                        + QStringLiteral("Shed\r\n") + header + QStringLiteral("\r\n\r\n\r\n\r\n"));
}

TEST_F(CsvExportTest, DevicesWithoutRowsGiveBareSectionsAndReversedDaysGiveNoRows)
{
    {
        Database d = db();
        test::createDeviceTables(d, QStringLiteral("00001"));
        test::createDeviceTables(d, QStringLiteral("00002"));
        test::addRow(d, QStringLiteral("00002SpeedH"), QStringLiteral("2024/5/6 10:00:00"), 1);
    }
    const std::vector<CsvDevice> devices = {{QStringLiteral("00001"), QStringLiteral("A")},
                                            {QStringLiteral("00002"), QStringLiteral("屋根 B")},
                                            {QStringLiteral("bad name;"), QStringLiteral("C")}};
    // What follows the title of a section without rows. The header comes from csvHeader here
    // because its literal text is already pinned by the test above.
    const QString bare = QStringLiteral("\r\n") + csvHeader(texts) + QStringLiteral("\r\n\r\n\r\n\r\n");
    // The end before the start: no rows, no error.
    EXPECT_EQ(QString::fromUtf8(csvExportText(path, devices, QDate(2024, 5, 7), QDate(2024, 5, 6), texts)),
              QStringLiteral("A") + bare + QStringLiteral("屋根 B") + bare + QStringLiteral("C") + bare);
    // The same day as start and end covers that whole day, so the row at 10:00 is found once.
    EXPECT_EQ(csvExportText(path, devices, QDate(2024, 5, 6), QDate(2024, 5, 6), texts).count("\"2024/5/6 10:00:00\""), 1);
    // No database at all: bare sections.
    EXPECT_EQ(QString::fromUtf8(csvExportText(folder.file(QStringLiteral("none.mdb")), {devices[0]}, QDate(2024, 5, 6),
                                              QDate(2024, 5, 6), texts)),
              QStringLiteral("A") + bare);
}

TEST(CsvNumber, SameTextAsTheGeneralFormatter)
{
    // The list goes for the edges: negative values that round to zero, halves, values next to a
    // carry such as 9.95, 4294967296.5 just above 32 bits, 1e20 beyond a 64-bit integer, and
    // values that are no finite number.
    for (double v : {0.0, -0.0, 0.04, 0.05, -0.04, -0.05, 0.95, 9.95, 12.34, 7.25, 2.675, -7.25, 1234.6, 1235.5, -1235.5,
                     99999.95, 4294967296.5, 1e14, 1e20, -1e20, std::nan(""), double(INFINITY)}) {
        QByteArray one, whole;
        // The last argument is the number of decimals: 1 has to match the pattern "0.0", 0 the
        // pattern "0".
        appendCsvNumber(one, v, 1);
        appendCsvNumber(whole, v, 0);
        EXPECT_EQ(QString::fromUtf8(one), formatNumber(v, QStringLiteral("0.0"))) << v;
        EXPECT_EQ(QString::fromUtf8(whole), formatNumber(v, QStringLiteral("0"))) << v;
    }
}

TEST(CsvQuery, DaysWithoutLeadingZeros)
{
    // The end day is included up to its last second, and just the date parts lose their zeros:
    // January 5 is 2009/1/5, while the time stays 00:00:00.
    EXPECT_EQ(csvQuery(QStringLiteral("00001"), QDate(2009, 1, 5), QDate(2009, 1, 7)),
              QStringLiteral("Select * From [00001SpeedH] Where [DateAndTime] Between #2009/1/5 00:00:00# And #2009/1/7 23:59:59#"));
}

} // namespace
} // namespace lv
