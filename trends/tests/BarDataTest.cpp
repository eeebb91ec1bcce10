// The bar grid: month lengths, the energy sums from a small Data1.mdb, heights, labels and scroll range.
#include "trends/BarData.h"

#include "tests/support/DaoFixture.h"
#include "trends/tests/FakeHost.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace lv::trend {
namespace {

TEST(TrendMonthDays, CountsFromTheFirstToTheNextFirst)
{
    const struct {
        int year, month, days;
    } cases[] = {{2012, 2, 29}, {2011, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2010, 4, 30}, {2010, 12, 31}, {2010, 1, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(Month_Days(c.year, c.month), c.days) << c.year << "/" << c.month;
}

class BarDataTest : public test::DaoTest {
protected:
    void SetUp() override { db = open(QStringLiteral("Data1.mdb")); }
    void TearDown() override { db.Close(); }

    // Lists the machines; the tables of those named in `withTables` are made.
    void listMachines(std::initializer_list<const char*> names, std::initializer_list<const char*> withTables)
    {
        for (const char* n : names)
            s.Machines.push_back({QString::fromLatin1(n), QStringLiteral("VR1020"), QString::fromLatin1(n)});
        for (const char* n : withTables)
            test::createDeviceTables(db, QString::fromLatin1(n));
    }
    void row(const char* table, const char* time, double value) { test::addRow(db, QString::fromLatin1(table), QString::fromLatin1(time), value); }

    Database db;
    TrendState s;
    test::FakeHost host;
};

TEST_F(BarDataTest, DayViewSumsTheFiveMinuteRowsOfEachHour)
{
    listMachines({"Inv1"}, {"Inv1"});
    for (const char* t : {"2010/3/7 13:00:00", "2010/3/7 13:30:00", "2010/3/7 13:59:59"})
        row("Inv1SpeedN", t, 2); // 6 in the hour: 0.5 of energy
    row("Inv1SpeedN", "2010/3/7 14:00:00", 1.2);
    row("Inv1SpeedN", "2010/3/7 12:59:59", 12);
    s.SelYear = 2010;
    s.SelMonth = 3;
    BarDataIn(s, host, QStringLiteral("d"));

    EXPECT_EQ(s.DType, QStringLiteral("D"));
    ASSERT_EQ(s.Bars.size(), 31u);
    const BarRow& day7 = s.Bars[6];
    EXPECT_FLOAT_EQ(day7.Values[13], 0.5f);
    EXPECT_FLOAT_EQ(day7.Values[14], 0.1f);
    EXPECT_FLOAT_EQ(day7.Values[12], 1.0f);
    EXPECT_FLOAT_EQ(day7.Corner[5][13].Y, 30); // 0.5 x 60 / 1 machine
    EXPECT_FLOAT_EQ(s.Bars[5].Values[13], 0);
    EXPECT_EQ(day7.RowLabel, QStringLiteral("7_th"));
    EXPECT_EQ(host.valueMax, 50 * 31 + 100);
    EXPECT_EQ(host.valueWidth, 100);
}

TEST_F(BarDataTest, OneMachineAmongFourIsDrawnToTheScaleOfThePlant)
{
    listMachines({"A1", "B2", "C3", "D4"}, {"A1", "B2", "C3", "D4"});
    row("A1SpeedH", "2011/3/5 10:00:00", 4);
    row("B2SpeedH", "2011/3/5 10:00:00", 10);
    row("B2SpeedH", "2011/3/5 23:59:59", 0.25);
    row("B2SpeedH", "2011/3/6 00:00:00", 100); // the next day
    row("C3SpeedH", "2011/3/5 11:00:00", 1);
    s.SelYear = 2011;
    s.MachineIndex = 1;
    BarDataIn(s, host, QStringLiteral("M"));

    ASSERT_EQ(s.Bars.size(), 12u);
    const BarRow& march = s.Bars[2];
    EXPECT_FLOAT_EQ(march.Values[4], 10.25f);
    EXPECT_FLOAT_EQ(march.Corner[3][4].Y, 10.25f * 5 / 4);
    EXPECT_FLOAT_EQ(march.Values[5], 100);

    s.MachineIndex = -1;
    BarDataIn(s, host, QStringLiteral("M"));
    EXPECT_FLOAT_EQ(s.Bars[2].Values[4], 15.25f);
    EXPECT_EQ(s.Bars[3].Values.size(), 31u);
    EXPECT_FLOAT_EQ(s.Bars[3].Values[30], 0); // 31 April
    EXPECT_EQ(s.Bars[2].RowLabel, QStringLiteral("3_Mon"));
    EXPECT_FLOAT_EQ(s.SceneWidth, 825);
    EXPECT_FLOAT_EQ(s.GridRight, 795);
}

TEST_F(BarDataTest, AMachineWithoutTablesOrWithARefusedNameAddsNothingAndTheOthersCount)
{
    listMachines({"Left", "Gone", "Bad;Name", "Right"}, {"Left", "Right"});
    row("LeftSpeedH", "2012/6/1 09:00:00", 2.5);
    row("RightSpeedH", "2012/6/1 10:00:00", 4);
    s.SelYear = 2012;
    // A decimal comma in the locale changes nothing: the sums are numbers, never texts.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    BarDataIn(s, host, QStringLiteral("M"));
    QLocale::setDefault(saved);
    EXPECT_FLOAT_EQ(s.Bars[5].Values[0], 6.5f);
}

TEST_F(BarDataTest, YearViewTakesFiveYearsAndCountsTheMidnightOfTheNextFirst)
{
    listMachines({"Inv1"}, {"Inv1"});
    row("Inv1SpeedH", "2013/3/1 00:00:00", 7); // both February's and March's
    row("Inv1SpeedH", "2013/3/15 12:00:00", 1);
    row("Inv1SpeedH", "2013/2/28 23:00:00", 2);
    s.SelYear = 2012;
    BarDataIn(s, host, QStringLiteral("Y"));

    ASSERT_EQ(s.Bars.size(), 5u);
    EXPECT_EQ(s.Bars[0].RowLabel, QStringLiteral("2010_YEAR"));
    EXPECT_EQ(s.Bars[3].RowLabel, QStringLiteral("2013_YEAR"));
    EXPECT_FLOAT_EQ(s.Bars[3].Values[1], 9);
    EXPECT_FLOAT_EQ(s.Bars[3].Values[2], 8);
    EXPECT_FLOAT_EQ(s.Bars[3].Corner[4][2].Y, 0.8f); // 8 / 10 / 1 machine
    EXPECT_FLOAT_EQ(s.SceneWidth, 690);
    EXPECT_EQ(s.GridPoints.size(), 26u);
    EXPECT_FLOAT_EQ(s.GridPoints[25].X, 620);
    EXPECT_FLOAT_EQ(s.GridPoints[25].Y, 500);
    // Bar j of row i: left edge 20 + G / 2 + j (W + G), front face at Z = 50 i.
    const BarRow& r = s.Bars[3];
    EXPECT_FLOAT_EQ(r.Corner[0][2].X, 20 + 10 + 2 * 50);
    EXPECT_FLOAT_EQ(r.Corner[1][2].X, 20 + 10 + 2 * 50 + 30);
    EXPECT_FLOAT_EQ(r.Corner[0][2].Z, 150);
    EXPECT_FLOAT_EQ(r.Corner[7][2].Z, 100);
}

TEST_F(BarDataTest, AScrollBarBeyondTheNewRangeIsPulledBackBeforeTheRebuild)
{
    listMachines({"Inv1"}, {"Inv1"});
    s.SelYear = 2011;
    s.SelMonth = 2;
    host.valueLeft = 1500; // beyond 28 rows
    size_t rowsSeenByTheHandler = 99;
    host.onChange = [&] { rowsSeenByTheHandler = s.Bars.size(); };
    BarDataIn(s, host, QStringLiteral("D"));
    EXPECT_EQ(s.Bars.size(), 28u);
    EXPECT_EQ(host.valueLeft, 50 * 28);
    EXPECT_EQ(rowsSeenByTheHandler, 0u); // the handler ran on the previous (empty) grid
}

TEST_F(BarDataTest, WithoutADatabaseEveryBarIsZero)
{
    db.Close();
    QFile::remove(folder.file(QStringLiteral("database/Data1.mdb")));
    listMachines({"Inv1"}, {});
    s.SelYear = 2011;
    BarDataIn(s, host, QStringLiteral("Y"));
    ASSERT_EQ(s.Bars.size(), 5u);
    for (const BarRow& r : s.Bars)
        for (Single v : r.Values)
            EXPECT_EQ(v, 0);
}

// Every bar of every view holds exactly what its own SUM query over its span gives (the rule the bars are
// defined by), added over the machines in list order, for all machines and for one: rows on the edges of
// hours, days, months and years, several rows at one time, rows without a value, rows stored out of time
// order, and values whose sum depends on the order they are added in.
TEST_F(BarDataTest, EveryBarIsTheSumOfItsOwnQueryOverItsSpan)
{
    listMachines({"A1", "Gone", "B2"}, {"A1", "B2"});
    // Rows go in out of time order: a fixed shuffle of the rows of each table. A null value is a row
    // without one.
    using Rows = QList<QPair<QString, QVariant>>;
    auto fill = [&](const QString& table, Rows rows, uint32_t seed) {
        for (int k = int(rows.size()) - 1; k > 0; --k) {
            seed = seed * 1664525u + 1013904223u;
            rows.swapItemsAt(k, int(seed % uint32_t(k + 1)));
        }
        db.BeginTrans();
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table);
        for (const auto& [time, value] : rows) {
            rs.AddNew();
            rs.Fields(0).setValue(time);
            if (!value.isNull())
                rs.Fields(1).setValue(value);
            rs.Update();
        }
        db.CommitTrans();
    };
    // Small values, a few rows without one, and pairs of large values of both signs a moment apart: what
    // the pair leaves of the small values next to it depends on the order of the additions.
    auto rowsAt = [](const QStringList& edges, const DateTime& spreadFrom, int64_t spreadStep, const DateTime& crowdFrom,
                     int64_t crowdStep) {
        Rows rows;
        for (const QString& t : edges)
            rows.append({t, 2.5});
        for (int k = 0; k < 150; ++k) {
            rows.append({spreadFrom.addSeconds(k * spreadStep).toDbText(), k % 7 == 0 ? QVariant() : QVariant(k * 0.0031)});
            const QVariant crowd = k % 4 == 0 ? QVariant(1.0e12) : k % 4 == 1 ? QVariant(-1.0e12) : QVariant(k * 0.0031 + 0.001);
            rows.append({crowdFrom.addSeconds(k * crowdStep).toDbText(), crowd});
        }
        return rows;
    };
    const Rows fiveMinute = rowsAt({"2012/1/31 23:59:59", "2012/2/1 00:00:00", "2012/2/1 00:59:59", "2012/2/1 01:00:00",
                                    "2012/2/29 23:59:59", "2012/3/1 00:00:00", "2012/2/14 12:00:00", "2012/2/14 12:00:00"},
                                   DateTime(2012, 2, 1), 16057, DateTime(2012, 2, 14, 10), 97);
    const Rows hourly = rowsAt({"2009/12/31 23:59:59", "2010/1/1 00:00:00", "2011/12/31 23:59:59", "2012/1/1 00:00:00",
                                "2012/2/29 12:00:00", "2012/3/1 00:00:00", "2012/3/1 00:00:00", "2012/12/31 23:59:59",
                                "2013/1/1 00:00:00", "2013/3/1 00:00:00", "2014/12/31 23:59:59", "2015/1/1 00:00:00",
                                "2015/1/1 00:00:01"},
                               DateTime(2010, 1, 1), 1051201, DateTime(2012, 3, 27), 3 * 3600);
    fill(QStringLiteral("A1SpeedN"), fiveMinute, 1);
    fill(QStringLiteral("B2SpeedN"), fiveMinute, 2);
    fill(QStringLiteral("A1SpeedH"), hourly, 3);
    fill(QStringLiteral("B2SpeedH"), hourly, 4);

    // The SUM of one bar of one machine, as one query over the bar's span; 0 without rows or table.
    auto sumOf = [&](const QString& sql) {
        double sum = 0;
        passOver([&] { sum = db.OpenRecordset(sql).Fields(0).Value().toDouble(); });
        return sum;
    };
    auto spanSql = [](const QString& table, const QString& from, const QString& to) {
        return QStringLiteral("SELECT SUM(Output_power) FROM %1 Where [DateAndTime] Between #%2# And #%3#").arg(table, from, to);
    };
    auto date = [](int y, int m, int d) { return QStringLiteral("%1/%2/%3").arg(y).arg(m).arg(d); };
    s.SelYear = 2012;
    s.SelMonth = 2;
    for (const char* view : {"D", "M", "Y"}) {
        // Each machine's sum per bar, then the bars of all machines and of the third one.
        std::vector<std::vector<std::vector<double>>> sums; // machine, row, bar
        for (const MachineItem& m : s.Machines) {
            std::vector<std::vector<double>> rows;
            if (*view == 'D') {
                for (int day = 1; day <= 29; ++day) {
                    rows.emplace_back();
                    for (int h = 0; h < 24; ++h)
                        rows.back().push_back(sumOf(spanSql(m.TableName + QStringLiteral("SpeedN"),
                                                            date(2012, 2, day) + QStringLiteral(" %1:00:00").arg(h),
                                                            date(2012, 2, day) + QStringLiteral(" %1:59:59").arg(h))));
                }
            } else if (*view == 'M') {
                for (int month = 1; month <= 12; ++month) {
                    rows.emplace_back(31, 0.0);
                    for (int day = 1; day <= Month_Days(2012, month); ++day)
                        rows.back()[size_t(day - 1)] = sumOf(spanSql(m.TableName + QStringLiteral("SpeedH"),
                                                                     date(2012, month, day) + QStringLiteral(" 00:00:00"),
                                                                     date(2012, month, day) + QStringLiteral(" 23:59:59")));
                }
            } else {
                for (int year = 2010; year < 2015; ++year) {
                    rows.emplace_back();
                    for (int month = 1; month <= 12; ++month) {
                        const QDate next = QDate(year, month, 1).addMonths(1);
                        rows.back().push_back(sumOf(spanSql(m.TableName + QStringLiteral("SpeedH"), date(year, month, 1),
                                                            date(next.year(), next.month(), 1))));
                    }
                }
            }
            sums.push_back(rows);
        }
        for (const int chosen : {-1, 2}) {
            SCOPED_TRACE(std::string(view) + " of machine " + std::to_string(chosen));
            s.MachineIndex = chosen;
            BarDataIn(s, host, QLatin1String(view));
            ASSERT_EQ(s.Bars.size(), sums[0].size());
            int nonZero = 0;
            for (size_t i = 0; i < s.Bars.size(); ++i) {
                ASSERT_EQ(s.Bars[i].Values.size(), sums[0][i].size());
                for (size_t j = 0; j < sums[0][i].size(); ++j) {
                    double total = 0;
                    for (size_t m = 0; m < sums.size(); ++m)
                        if (chosen == -1 || size_t(chosen) == m)
                            total += sums[m][i][j];
                    const Single expected = Single(*view == 'D' ? total / 12 : total);
                    EXPECT_EQ(s.Bars[i].Values[j], expected) << "bar " << j << " of row " << i;
                    nonZero += expected != 0;
                }
            }
            EXPECT_GT(nonZero, 20);
        }
    }
}

TEST(TrendFloor, FollowsTheScrollPositionInStepsOf120)
{
    TrendState s;
    s.SceneWidth = 650;
    CalGuide(s, 250);
    EXPECT_FLOAT_EQ(s.FloorPoints[0].Z, 240 - 500);
    EXPECT_FLOAT_EQ(s.FloorPoints[1].Z, 240 + 600);
    EXPECT_FLOAT_EQ(s.FloorPoints[2].X, 950);
    EXPECT_FLOAT_EQ(s.FloorPoints[4].Z, 240 - 500 + 110);
    EXPECT_FLOAT_EQ(s.FloorPoints[22].X, 950);
    EXPECT_FLOAT_EQ(s.FloorPoints[13].X, -300 + 1250 / 10.0f);
    EXPECT_FLOAT_EQ(s.FloorPoints[31].Z, 240 - 500);
}

} // namespace
} // namespace lv::trend
