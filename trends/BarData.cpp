// The bar grid of the 3D view; see BarData.h.
#include "trends/BarData.h"

#include "shared/Data1Tables.h"
#include "trends/Engine.h"

#include "platform/LvError.h"

#include <QDate>

#include <algorithm>
#include <optional>

namespace lv::trend {

namespace {

// The page cache of the connection that reads the bars: each page is read once, so a few hundred KiB that
// stay in the processor's caches beat the default megabytes.
constexpr int kScanCacheKiB = 512;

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

// One bar's share of the table: the rows from `from` to `to`, both included, as its SUM query took them.
struct BarSpan {
    DateTime from, to;
    int row = 0, bar = 0;
};

// The bars of the view in time order (each starts after the one before, and ends no earlier), and the
// table they read. A bar of a day that the month lacks has no span and stays 0.
struct ViewSpans {
    QString (*tableOf)(const QString& table) = nullptr; // the 5-minute or the hourly table of a machine
    std::vector<BarSpan> spans;
};

ViewSpans spansOf(const TrendState& s, const GridShape& g)
{
    ViewSpans v;
    if (s.DType == QLatin1String("D")) {
        // Each hour of each day of the month: from HH:00:00 to HH:59:59 in the 5-minute table.
        v.tableOf = Data1::fiveMinuteTable;
        if (!QDate::isValid(s.SelYear, s.SelMonth, 1))
            return v;
        for (int i = 0; i < g.rows; ++i)
            for (int j = 0; j < g.bars; ++j)
                v.spans.push_back({DateTime(s.SelYear, s.SelMonth, i + 1, j, 0, 0), DateTime(s.SelYear, s.SelMonth, i + 1, j, 59, 59), i, j});
    } else if (s.DType == QLatin1String("M")) {
        // Each day of each month of the year: from 00:00:00 to 23:59:59 in the hourly table.
        v.tableOf = Data1::hourTable;
        for (int i = 0; i < g.rows; ++i)
            for (int j = 0; j < Month_Days(s.SelYear, i + 1); ++j)
                v.spans.push_back({DateTime(s.SelYear, i + 1, j + 1), DateTime(s.SelYear, i + 1, j + 1, 23, 59, 59), i, j});
    } else if (s.DType == QLatin1String("Y")) {
        // Each month of the five years: from midnight of its first to midnight of the next first, both
        // included, so a row at that midnight counts in both months.
        v.tableOf = Data1::hourTable;
        const int firstYear = firstYearOfFive(s.SelYear);
        for (int i = 0; i < g.rows; ++i)
            for (int j = 0; j < g.bars; ++j) {
                const QDate start(firstYear + i, j + 1, 1), end = start.addMonths(1);
                v.spans.push_back({DateTime::fromQDate(start), DateTime::fromQDate(end), i, j});
            }
    }
    return v;
}

QString literal(const DateTime& t)
{
    return QStringLiteral("#%1#").arg(t.toDbText());
}

// The sums of one machine's rows per span, from one range read over all the spans. The rows come in the
// order of the table's time index, so each sum adds its rows in the order its own SUM query over its span
// would. Nothing when the table cannot be read (missing, a name the database layer refuses, a failure
// halfway): the machine then adds 0 to every bar.
std::optional<std::vector<double>> machineSums(Database& db, const QString& table, const ViewSpans& v)
{
    std::vector<double> sums(v.spans.size(), 0.0);
    const bool read = passOver([&] {
        Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT %1, %2 FROM [%3] WHERE [%1] Between %4 And %5")
                .arg(Data1::TimeColumn, Data1::PowerColumn, v.tableOf(table), literal(v.spans.front().from),
                     literal(v.spans.back().to)),
            Database::dbOpenForwardOnly);
        Field time = rs.Fields(0), power = rs.Fields(1);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QVariant p = power.Value();
            if (p.isNull())
                continue;
            DateTime at;
            try {
                at = time.DateValue();
            } catch (const LvError& e) {
                if (e.number() != TypeMismatch)
                    throw;
                continue; // a row whose time is Null or no date is in no span
            }
            // The first span that ends at or after the row, and the next one too while it has begun.
            auto k = std::lower_bound(v.spans.begin(), v.spans.end(), at,
                                      [](const BarSpan& span, const DateTime& time) { return span.to < time; });
            const double value = p.toDouble();
            for (; k != v.spans.end() && k->from <= at; ++k)
                sums[size_t(k - v.spans.begin())] += value;
        }
    });
    if (!read)
        return std::nullopt;
    return sums;
}

// The energy of every bar of the view, summed over the chosen machine or all machines of the list.
void readBars(TrendState& s, Database& db, const ViewSpans& v)
{
    if (v.spans.empty())
        return;
    std::vector<double> totals(v.spans.size(), 0.0);
    auto add = [&](const MachineItem& m) {
        if (const auto sums = machineSums(db, m.TableName, v))
            for (size_t k = 0; k < totals.size(); ++k)
                totals[k] += (*sums)[k];
    };
    if (s.MachineIndex == -1) {
        for (const MachineItem& m : s.Machines)
            add(m);
    } else if (s.MachineIndex >= 0 && size_t(s.MachineIndex) < s.Machines.size()) {
        add(s.Machines[size_t(s.MachineIndex)]);
    }
    for (size_t k = 0; k < totals.size(); ++k) {
        const BarSpan& span = v.spans[k];
        // Twelve 5-minute rows make an hour.
        const double value = s.DType == QLatin1String("D") ? totals[k] / 12 : totals[k];
        s.Bars[size_t(span.row)].Values[size_t(span.bar)] = Single(value);
    }
}

} // namespace

Integer Month_Days(int InYear, int InMon)
{
    // Months outside 1..12 roll into the neighbouring years, as a date built from year and month does.
    const QDate first = QDate(InYear, 1, 1).addMonths(InMon - 1);
    return Integer(first.daysTo(first.addMonths(1)));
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
    const QString path = Data1::path();
    QString problem;
    try {
        db = Database::OpenDatabase(path);
    } catch (const LvError& e) {
        problem = QString::fromUtf8(e.what());
    }
    host.DatabaseOpened(path, problem);
    if (db.isOpen()) {
        // A year of every machine's rows is read once, table after table: a small cache is the fast one.
        passOver([&] { db.setCacheKiB(kScanCacheKiB); });
        readBars(s, db, spansOf(s, g));
    }
    db.Close();
    const double machines = double(s.Machines.size());
    const int firstYear = firstYearOfFive(s.SelYear);
    for (int i = 0; i < g.rows; ++i) {
        BarRow& row = s.Bars[size_t(i)];
        double xL = 20 + g.gap / 2;
        for (int j = 0; j < g.bars; ++j) {
            const double value = row.Values[size_t(j)];
            double height = 0;
            if (machines > 0) {
                if (s.DType == QLatin1String("D"))
                    height = value * 60 / machines;
                else if (s.DType == QLatin1String("M"))
                    height = value * 5 / machines;
                else if (s.DType == QLatin1String("Y"))
                    height = value / 10 / machines;
            }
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
