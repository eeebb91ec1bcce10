// The 2D lines of the trend viewer; see LineData.h.
#include "trends/LineData.h"

#include "platform/LvError.h"
#include "platform/dao/Database.h"
#include "shared/Data1Tables.h"

#include <QDate>

namespace lv::trend {

namespace {

// DataInLine writes this text into the all-machines query and LoadLinesAll replaces it, so both
// have to keep using the same constant.
const QString kToken = QStringLiteral("TervoReplace");

// The table of a machine that the query of the period kind reads.
QString queriedTable(const QString& DType, const QString& table)
{
    // DataInLine applies the same table function per kind when it writes the query. A change here
    // has to be made there too, or the existence check would look at a different table from the
    // one being read.
    if (DType == QLatin1String("M"))
        return Data1::fiveMinuteTable(table);
    if (DType == QLatin1String("Y"))
        return Data1::hourTable(table);
    return table;
}

// Month and day carry no leading zeros: 5 March 2024 becomes 2024/3/5. With the year in front, the
// date literal cannot be read with day and month exchanged.
QString dateText(const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()); }

// The value of field `index` of the current row as a number; 0 when it is Null or the table lacks it.
double fieldNumber(Recordset& rs, int index)
{
    // The 0 stands unless a number is actually read, so a short row and a Null value need no
    // branch of their own.
    double value = 0;
    if (index < rs.FieldCount())
        passOver([&] {
            const QVariant v = rs.Fields(index).Value();
            if (!v.isNull())
                value = v.toDouble();
        });
    return value;
}

// Opens the database, checks for the table and walks the query's rows; false when the table is missing.
template <typename Row>
bool readRows(const QString& path, const QString& table, const QString& text, Row row)
{
    Database db;
    if (!passOver([&] { db = Database::OpenDatabase(path); }))
        return false;
    bool found = false;
    passOver([&] { found = db.HasTable(table); });
    // From here on the result is settled as true: a query that fails later still counts as a found
    // table, even if no row was delivered.
    if (found)
        passOver([&] {
            Recordset rs = db.OpenRecordset(text);
            // The row callback has a passOver of its own inside the loop, so a row that fails is
            // skipped and the walk goes on with MoveNext. The outer one covers failures of the
            // query and of the walk itself.
            for (; !rs.Eof(); rs.MoveNext())
                passOver([&] { row(rs); });
        });
    db.Close();
    return found;
}

} // namespace

// World height per unit of value: with factor 50 a value of 3.2 is placed at Y = 160. draw2D
// divides by the same factor to label the axis, so a changed factor alters the curve's height but
// not the value read from it.
std::array<Single, kSeriesCount> seriesScaleOfOneMachine()
{
    return {50, 5, 1, 1, 10, 10, 10, 10, 0.1f, 1, 1, 0.1f, 1, 1, 0.1f, 1, 1, 1, 1, 1};
}

int lineSlot(const QString& DType, const DateTime& time)
{
    // Slots of five seconds counted from midnight: 01:00:10 gives 3610 / 5 = 722, and so does
    // 01:00:14.
    if (DType == QLatin1String("D"))
        return (time.hour() * 3600 + time.minute() * 60 + time.second()) / 5;
    // Slots of five minutes counted from the first of the month: day 2, 03:07 gives (1440 + 180 +
    // 7) / 5 = 325.
    if (DType == QLatin1String("M"))
        return ((time.day() - 1) * 1440 + time.hour() * 60 + time.minute()) / 5;
    // Each month takes 31 * 24 = 744 slots whatever its length, so the slots after the end of a
    // shorter month stay empty. 1 March, 05:00 gives 2 * 744 + 5 = 1493.
    if (DType == QLatin1String("Y"))
        return (time.month() - 1) * 744 + (time.day() - 1) * 24 + time.hour();
    return -1;
}

// Expects LinePoints to be sized and zeroed by DataInLine. Slots without a row keep Y = 0, which
// the drawing treats as a gap.
bool LoadLinesOne(TrendState& s, const QString& path, const QString& table, const QString& text)
{
    s.SeriesScale = seriesScaleOfOneMachine();
    s.GridSpan = s.GridRight - s.GridLeft;
    const int last = s.lastSlot();
    return readRows(path, queriedTable(s.DType, table), text, [&](Recordset& rs) {
        const int n = lineSlot(s.DType, rs.Fields(0).DateValue());
        if (n < 0 || n > last || s.LinePoints.size() < size_t(kLoadedSeries))
            return;
        for (int k = 0; k < kLoadedSeries; ++k) {
            // Field 0 is the time stamp, so series k reads field k + 1.
            const double value = fieldNumber(rs, k + 1);
            Point3D& p = s.LinePoints[size_t(k)][size_t(n)];
            // Z keeps the plain value and Y the scaled height. Both are assigned, not added, so a
            // later row in the same slot replaces the earlier one.
            p.Z = Single(value);
            p.Y = Single(s.SeriesScale[size_t(k)] * value);
            p.X = Single(double(s.GridSpan) * n / last + s.GridLeft);
        }
    });
}

bool LoadLinesAll(TrendState& s, const QString& path, const QString& text)
{
    // The rows of the machines are added into these points, so they have to start at 0; otherwise
    // a second load would add to the sums of the first.
    for (auto& series : s.LinePoints)
        for (Point3D& p : series)
            p.X = p.Y = p.Z = 0;
    s.SeriesScale = seriesScaleOfOneMachine();
    const double machines = double(s.Machines.size());
    // Dividing by the number of machines keeps the summed curve at the height of an average
    // machine: with 4 machines the factor is 12.5, and a sum of 8 lies at Y = 100, as one machine
    // delivering 2 does at factor 50.
    s.SeriesScale[0] = machines > 0 ? Single(50 / machines) : 50;
    s.GridSpan = s.GridRight - s.GridLeft;
    const int last = s.lastSlot();
    bool every = true;
    for (const MachineItem& m : s.Machines) {
        // A fresh copy per machine, because replace changes the string and the next machine needs
        // the placeholder again.
        QString query = text;
        query.replace(kToken, m.TableName);
        const bool found = readRows(path, queriedTable(s.DType, m.TableName), query, [&](Recordset& rs) {
            const int n = lineSlot(s.DType, rs.Fields(0).DateValue());
            if (n < 0 || n > last || s.LinePoints.empty())
                return;
            Point3D& p = s.LinePoints[0][size_t(n)];
            if (!rs.Fields(1).IsNull()) {
                const double value = fieldNumber(rs, 1);
                p.Z = Single(p.Z + value);
                p.Y = Single(p.Y + s.SeriesScale[0] * value);
            }
            p.X = Single(double(s.GridSpan) * n / last + s.GridLeft);
        });
        // A machine without its table adds nothing; the machines after it still count.
        every = every && found;
    }
    return every;
}

// The order matters: the points are sized before the loaders index them, and the host draws last,
// when lines, front row and distance limit belong to the new period.
void DataInLine(TrendState& s, TrendHost& host)
{
    const int last = s.lastSlot();
    s.LinePoints.assign(kSeriesCount, std::vector<Point3D>(size_t(last + 1)));
    const QString& kind = s.DType;
    // Rows count from 0: day 5 is row 4 and March is row 2. Years share five rows by remainder, so
    // 2023 is row 3.
    if (kind == QLatin1String("D"))
        s.FrontRow = Integer(s.SelDay - 1);
    else if (kind == QLatin1String("M"))
        s.FrontRow = Integer(s.SelMonth - 1);
    else if (kind == QLatin1String("Y"))
        s.FrontRow = Integer(s.SelYear % 5);

    QString text;
    // An index outside the machine list gives an empty name. The check before loading then skips
    // the query and the lines stay at 0.
    const QString t = s.MachineIndex == -1 ? kToken
                      : (s.MachineIndex >= 0 && size_t(s.MachineIndex) < s.Machines.size())
                          ? s.Machines[size_t(s.MachineIndex)].TableName
                          : QString();
    if (kind == QLatin1String("D")) {
        // Adding days to the first of the month gives a valid date even when SelDay exceeds the
        // month's length: day 30 of February 2023 becomes 2 March.
        const QString day = dateText(QDate(s.SelYear, s.SelMonth, 1).addDays(s.SelDay - 1));
        text = QStringLiteral("Select * From [%1] Where [%2] > #%3 00:00:00# And [%2] < #%3 23:59:59#")
                   .arg(t, Data1::TimeColumn, day);
    } else if (kind == QLatin1String("M")) {
        const QDate start(s.SelYear, s.SelMonth, 1);
        text = QStringLiteral("Select * From [%1] Where [%2] Between #%3# And #%4#")
                   .arg(Data1::fiveMinuteTable(t), Data1::TimeColumn, dateText(start), dateText(start.addMonths(1)));
    } else if (kind == QLatin1String("Y")) {
        const QDate start(s.SelYear, 1, 1);
        text = QStringLiteral("Select * From [%1] Where [%2] Between #%3# And #%4#")
                   .arg(Data1::hourTable(t), Data1::TimeColumn, dateText(start), dateText(start.addYears(1)));
    }
    if (!text.isEmpty() && !t.isEmpty()) {
        const QString path = Data1::path();
        if (s.MachineIndex == -1)
            LoadLinesAll(s, path, text);
        else
            LoadLinesOne(s, path, t, text);
    }
    const double width = s.BackWidth - 30;
    // The eye distance at which the whole scene width fills the picture less 30 pixels: a scene of
    // 1000 on 500 pixels with focal length 600 gives 1200. The integer division rounds the scroll
    // value down to a full row, 137 to 100.
    s.MaxDistance2D = Single((width == 0 ? 0 : s.SceneWidth / width * s.HomeCamera2D.Focal) + host.ValueLeft() / 50 * 50);
    host.DrawBrowseMap();
    host.DrawScene();
}

} // namespace lv::trend
