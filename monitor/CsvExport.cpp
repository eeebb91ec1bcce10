// The CSV export's text.
#include "monitor/CsvExport.h"

#include "platform/Values.h"
#include "platform/dao/Database.h"

#include <optional>

namespace lv {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr int kExportedValues[] = {0, 4, 11, 12, 13, 14, 15, 16, 17};
constexpr int kDateText = 451;
constexpr int kUnitText = 360;

QString dayText(const QDate& day)
{
    return QStringLiteral("%1/%2/%3").arg(day.year()).arg(day.month()).arg(day.day());
}

// One data line, or nothing when a column is Null or cannot be read as a number.
std::optional<QString> dataLine(Recordset& rows)
{
    QStringList fields;
    Field when = rows.Fields(0);
    if (when.IsNull())
        return std::nullopt;
    fields << when.Text();
    auto number = [&](int column, const QString& pattern) -> std::optional<QString> {
        Field field = rows.Fields(column);
        if (field.IsNull())
            return std::nullopt;
        bool ok = false;
        const double value = field.Value().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return formatNumber(value, pattern);
    };
    for (int column = 1; column <= 8; ++column) {
        const auto text = number(column, QStringLiteral("0.0"));
        if (!text)
            return std::nullopt;
        fields << *text;
    }
    const auto energy = number(11, QStringLiteral("0"));
    if (!energy)
        return std::nullopt;
    fields << *energy;
    for (QString& f : fields)
        f = QLatin1Char('"') + f + QLatin1Char('"');
    return fields.join(QLatin1Char(','));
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
    return QStringLiteral("Select * From [%1SpeedH] Where [DateAndTime] Between #%2 00:00:00# And #%3 23:59:59#")
        .arg(tableName, dayText(start), dayText(end));
}

QString MachineCsvText(const QString& databasePath, const CsvDevice& device, const QDate& start, const QDate& end,
                       const LangTextArray& texts)
{
    QString text = device.HumanName + kLineEnd + csvHeader(texts) + kLineEnd;
    try {
        Database db = Database::OpenDatabase(databasePath);
        Recordset rows = db.OpenRecordset(csvQuery(device.TableName, start, end));
        int count = 0;
        if (!rows.Eof()) {
            rows.MoveLast();
            count = rows.RecordCount();
            if (count > 0)
                rows.MoveFirst();
        }
        for (int i = 0; i < count; ++i) {
            try {
                if (const auto line = dataLine(rows))
                    text += *line + kLineEnd;
            } catch (...) {
                // This row is left out; the next one follows.
            }
            rows.MoveNext();
        }
    } catch (const std::exception& e) {
        qInfo("CSV export of %s: %s", qPrintable(device.TableName), e.what());
    }
    return text + kLineEnd + kLineEnd + kLineEnd;
}

QString csvExportText(const QString& databasePath, const std::vector<CsvDevice>& devices, const QDate& start,
                      const QDate& end, const LangTextArray& texts)
{
    QString text;
    for (const CsvDevice& device : devices)
        text += MachineCsvText(databasePath, device, start, end, texts);
    return text;
}

} // namespace lv
