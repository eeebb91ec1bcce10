// The bar grid of the 3D view; see BarData.h.
#include "trends/BarData.h"

#include "trends/Engine.h"

#include "platform/LvError.h"
#include "platform/ProgramFolder.h"

#include <QDate>

namespace lv::trend {

namespace {

struct GridShape {
    int rows = 1, bars = 1;
    double width = 0, gap = 0;
};

GridShape shapeOf(const TrendState& s)
{
    if (s.DType == QLatin1String("D"))
        return {Month_Days(s.SelYear, s.SelMonth), 24, 20, 5};
    if (s.DType == QLatin1String("M"))
        return {12, 31, 20, 5};
    if (s.DType == QLatin1String("Y"))
        return {5, 12, 30, 20};
    return {};
}

// The SUM of one query as a number: 0 when the query fails (a missing table, a name the database layer
// refuses) or finds no rows.
double sumOf(Database& db, const QString& sql)
{
    double sum = 0;
    passOver([&] {
        Recordset rs = db.OpenRecordset(sql);
        const QVariant value = rs.Fields(0).Value();
        if (!value.isNull())
            sum = value.toDouble();
    });
    return sum;
}

// Adds the query built for each machine concerned: the chosen one, or all of the list.
template <typename Query>
double sumOverMachines(const TrendState& s, Database& db, Query query)
{
    double total = 0;
    if (s.MachineIndex == -1) {
        for (const MachineItem& m : s.Machines)
            total += sumOf(db, query(m.TableName));
    } else if (s.MachineIndex >= 0 && size_t(s.MachineIndex) < s.Machines.size()) {
        total = sumOf(db, query(s.Machines[size_t(s.MachineIndex)].TableName));
    }
    return total;
}

QString dateText(int year, int month, int day) { return QStringLiteral("%1/%2/%3").arg(year).arg(month).arg(day); }

} // namespace

Integer Month_Days(int InYear, int InMon)
{
    // Months outside 1..12 roll into the neighbouring years, as a date built from year and month does.
    const QDate first = QDate(InYear, 1, 1).addMonths(InMon - 1);
    return Integer(first.daysTo(first.addMonths(1)));
}

Single SumHourEnergy(const TrendState& s, int dayIndex, int hour, Database& db)
{
    const QString day = dateText(s.SelYear, s.SelMonth, dayIndex + 1);
    const QString hh = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
    const double sum = sumOverMachines(s, db, [&](const QString& table) {
        return QStringLiteral("SELECT  SUM(Output_power)  FROM %1SpeedN  Where [DateAndTime]  Between #%2 %3:00:00# And #%2 %3:59:59#")
            .arg(table, day, hh);
    });
    // Twelve 5-minute rows make an hour.
    return Single(sum / 12);
}

Single SumDayEnergy(const TrendState& s, int monthIndex, int dayIndex, Database& db)
{
    if (dayIndex + 1 > Month_Days(s.SelYear, monthIndex + 1))
        return 0;
    const QString day = dateText(s.SelYear, monthIndex + 1, dayIndex + 1);
    return Single(sumOverMachines(s, db, [&](const QString& table) {
        return QStringLiteral("SELECT  SUM(Output_power)  FROM %1SpeedH  Where [DateAndTime]  Between #%2 00:00:00# And #%2 23:59:59#")
            .arg(table, day);
    }));
}

Single SumMonthEnergy(const TrendState& s, int yearOffset, int monthIndex, Database& db)
{
    const QDate start(firstYearOfFive(s.SelYear) + yearOffset, monthIndex + 1, 1);
    const QDate end = start.addMonths(1);
    // From midnight of the first to midnight of the next first, both included.
    return Single(sumOverMachines(s, db, [&](const QString& table) {
        return QStringLiteral("SELECT  SUM(Output_power)  FROM %1SpeedH  Where [DateAndTime]  Between #%2# And #%3#")
            .arg(table, dateText(start.year(), start.month(), start.day()), dateText(end.year(), end.month(), end.day()));
    }));
}

void BarDataIn(TrendState& s, TrendHost& host, const QString& DType1)
{
    s.SceneHeight = 500;
    s.DType = DType1.toUpper();
    const GridShape g = shapeOf(s);
    if (s.DType == QLatin1String("D") || s.DType == QLatin1String("M") || s.DType == QLatin1String("Y"))
        host.SetValue(50 * g.rows + 100, 100); // may run the scroll handler on the old grid

    s.Bars.assign(size_t(g.rows), BarRow{});
    for (BarRow& row : s.Bars) {
        for (auto& corner : row.Corner)
            corner.assign(size_t(g.bars), Point3D{});
        row.Values.assign(size_t(g.bars), 0);
    }
    s.BarOutlines.assign(size_t(g.bars), BarOutline{});

    Database db;
    passOver([&] { db = Database::OpenDatabase(ProgramFolder::file(QStringLiteral("\\database\\data1.mdb"))); });
    const double machines = double(s.Machines.size());
    const int firstYear = firstYearOfFive(s.SelYear);
    for (int i = 0; i < g.rows; ++i) {
        BarRow& row = s.Bars[size_t(i)];
        double xL = 20 + g.gap / 2;
        for (int j = 0; j < g.bars; ++j) {
            double value = 0, height = 0;
            if (db.isOpen()) {
                if (s.DType == QLatin1String("D"))
                    value = SumHourEnergy(s, i, j, db);
                else if (s.DType == QLatin1String("M"))
                    value = SumDayEnergy(s, i, j, db);
                else if (s.DType == QLatin1String("Y"))
                    value = SumMonthEnergy(s, i, j, db);
            }
            if (machines > 0) {
                if (s.DType == QLatin1String("D"))
                    height = value * 60 / machines;
                else if (s.DType == QLatin1String("M"))
                    height = value * 5 / machines;
                else if (s.DType == QLatin1String("Y"))
                    height = value / 10 / machines;
            }
            row.Values[size_t(j)] = Single(value);
            const double front = 50.0 * i, back = 50.0 * i - 50, right = xL + g.width;
            const double corners[8][3] = {{xL, 0, front},        {right, 0, front},     {right, 0, back},
                                          {right, height, back}, {xL, height, back},    {xL, height, front},
                                          {right, height, front}, {xL, 0, back}};
            for (int k = 0; k < 8; ++k)
                SetPoint3D(row.Corner[size_t(k)][size_t(j)], Single(corners[k][0]), Single(corners[k][1]), Single(corners[k][2]));
            xL += g.width + g.gap;
        }
        if (s.DType == QLatin1String("D"))
            row.RowLabel = QString::number(i + 1) + QStringLiteral("_th");
        else if (s.DType == QLatin1String("M"))
            row.RowLabel = QString::number(i + 1) + QStringLiteral("_Mon");
        else if (s.DType == QLatin1String("Y"))
            row.RowLabel = QString::number(firstYear + i) + QStringLiteral("_YEAR");
    }
    db.Close();

    s.GridLeft = 20;
    s.GridRight = Single(20 + g.bars * (g.width + g.gap));
    s.SceneWidth = Single(20 + (g.bars + 1) * (g.width + g.gap) + g.gap);
    s.ScaleMax = 500;
    s.ScaleMin = 0;
    s.AxisPoints.assign(22, Point3D{});
    for (int k = 0; k <= 10; ++k) {
        SetPoint3D(s.AxisPoints[size_t(k)], 20, Single(50 * k), 0);
        SetPoint3D(s.AxisPoints[size_t(11 + k)], s.GridRight, Single(50 * k), 0);
    }
    s.GridPoints.assign(size_t(2 * g.bars + 2), Point3D{});
    for (int j = 0; j <= g.bars; ++j) {
        const Single x = Single(20 + j * (g.width + g.gap));
        SetPoint3D(s.GridPoints[size_t(j)], x, 0, 0);
        SetPoint3D(s.GridPoints[size_t(g.bars + 1 + j)], x, 500, 0);
    }
}

void CalGuide(TrendState& s, Long valueLeft)
{
    const double v0 = double(valueLeft) - double(valueLeft % 120);
    const double left = -300, right = double(s.SceneWidth) + 300, back = v0 - 500, front = v0 + 600;
    s.FloorPoints.resize(40);
    auto set = [&](int i, double x, double z) { SetPoint3D(s.FloorPoints[size_t(i)], Single(x), 0, Single(z)); };
    set(0, left, back);
    set(1, left, front);
    set(2, right, front);
    set(3, right, back);
    for (int i = 1; i <= 9; ++i) {
        set(3 + i, left, back + 110.0 * i);
        set(21 + i, right, back + 110.0 * i);
        const double x = left + (double(s.SceneWidth) + 600) * i / 10;
        set(12 + i, x, front);
        set(30 + i, x, back);
    }
}

} // namespace lv::trend
