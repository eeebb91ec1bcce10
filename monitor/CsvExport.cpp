// The CSV export's text.
#include "monitor/CsvExport.h"

#include "platform/Values.h"
#include "platform/dao/Database.h"
#include "shared/Data1Tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lv {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr int kExportedValues[] = {0, 4, 11, 12, 13, 14, 15, 16, 17};
constexpr int kDateText = 451;
constexpr int kUnitText = 360;

QString dayText(const QDate& day)
{
    return QStringLiteral("%1/%2/%3").arg(day.year()).arg(day.month()).arg(day.day());
}

} // namespace

void appendCsvNumber(QByteArray& out, double value, int decimals)
{
    const double scale = decimals == 1 ? 10.0 : 1.0;
    double scaled = std::fabs(value) * scale;
    scaled = std::floor(scaled + 0.5 + 1e-9 * std::max(1.0, scaled));
    if (!std::isfinite(scaled) || scaled >= 1e15) {
        out += formatNumber(value, decimals == 1 ? QStringLiteral("0.0") : QStringLiteral("0")).toUtf8();
        return;
    }
    auto units = static_cast<std::int64_t>(scaled);
    char digits[24];
    int n = 0;
    if (decimals == 1) {
        digits[n++] = char('0' + units % 10);
        digits[n++] = '.';
        units /= 10;
    }
    do {
        digits[n++] = char('0' + units % 10);
        units /= 10;
    } while (units > 0);
    if (value < 0 && scaled != 0)
        digits[n++] = '-';
    while (n > 0)
        out += digits[--n];
}

namespace {

// Appends one data line to `line` (cleared first); false when a column is Null or cannot be read as a
// number, and the line is then not to be written.
bool dataLine(Recordset& rows, QByteArray& line)
{
    line.clear();
    Field when = rows.Fields(0);
    if (when.IsNull())
        return false;
    line += '"';
    line += when.Text().toUtf8();
    line += '"';
    auto number = [&](int column, int decimals) {
        Field field = rows.Fields(column);
        if (field.IsNull())
            return false;
        bool ok = false;
        const double value = field.Value().toDouble(&ok);
        if (!ok)
            return false;
        line += ",\"";
        appendCsvNumber(line, value, decimals);
        line += '"';
        return true;
    };
    for (int column = 1; column <= 8; ++column)
        if (!number(column, 1))
            return false;
    if (!number(11, 0))
        return false;
    line += kLineEnd;
    return true;
}

// The database and the rows read for one device's section.
struct SectionRows {
    Database db;
    Recordset rows;
};

// Appends one device's section to `text`. The rows read stay in `read` until the caller drops them.
// `devicesLeft` (this one included) sizes the text when it must grow, on the guess that the devices that
// follow hold as many rows as this one: devices log the same hours.
void appendMachineCsvText(QByteArray& text, const QString& databasePath, const CsvDevice& device, const QDate& start,
                          const QDate& end, const QByteArray& header, SectionRows& read, qsizetype devicesLeft)
{
    text += device.HumanName.toUtf8();
    text += kLineEnd;
    text += header;
    text += kLineEnd;
    try {
        read.db = Database::OpenDatabase(databasePath);
        read.rows = read.db.OpenRecordset(csvQuery(device.TableName, start, end));
        Recordset& rows = read.rows;
        int count = 0;
        if (!rows.Eof()) {
            rows.MoveLast();
            count = rows.RecordCount();
            if (count > 0)
                rows.MoveFirst();
        }
        // A line is about a hundred characters; the text at least doubles when it grows.
        const qsizetype section = qsizetype(count) * 100 + 256;
        if (text.capacity() < text.size() + section)
            text.reserve(std::max(text.size() + section * std::max<qsizetype>(devicesLeft, 1), text.capacity() * 2));
        QByteArray line;
        for (int i = 0; i < count; ++i) {
            try {
                if (dataLine(rows, line))
                    text += line;
            } catch (...) {
                // This row is left out; the next one follows.
            }
            rows.MoveNext();
        }
    } catch (const std::exception& e) {
        qInfo("CSV export of %s: %s", qPrintable(device.TableName), e.what());
    }
    text += "\r\n\r\n\r\n";
}

} // namespace

QString csvHeader(const LangTextArray& texts)
{
    QString header = texts[kDateText];
    for (int n : kExportedValues)
        header += QLatin1Char(',') + texts[size_t(n)] + QLatin1Char('(') + texts[size_t(kUnitText + n)] + QLatin1Char(')');
    return header;
}

QString csvQuery(const QString& tableName, const QDate& start, const QDate& end)
{
    return QStringLiteral("Select * From [%1] Where [%2] Between #%3 00:00:00# And #%4 23:59:59#")
        .arg(Data1::hourTable(tableName), Data1::TimeColumn, dayText(start), dayText(end));
}

QString MachineCsvText(const QString& databasePath, const CsvDevice& device, const QDate& start, const QDate& end,
                       const LangTextArray& texts)
{
    QByteArray text;
    SectionRows read;
    appendMachineCsvText(text, databasePath, device, start, end, csvHeader(texts).toUtf8(), read, 1);
    return QString::fromUtf8(text);
}

QByteArray csvExportText(const QString& databasePath, const std::vector<CsvDevice>& devices, const QDate& start,
                         const QDate& end, const LangTextArray& texts)
{
    const QByteArray header = csvHeader(texts).toUtf8();
    QByteArray text;
    // The rows of the previous device are released only once the next device's rows are read: memory freed
    // below the rows in use is taken again by the next device, where memory freed at the top of the heap
    // would go back to the system and be faulted in afresh for every device (the larger part of the
    // export's time where page faults are dear).
    SectionRows previous;
    for (size_t k = 0; k < devices.size(); ++k) {
        SectionRows read;
        appendMachineCsvText(text, databasePath, devices[k], start, end, header, read, qsizetype(devices.size() - k));
        previous = std::move(read);
    }
    return text;
}

} // namespace lv
