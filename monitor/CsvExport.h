// The CSV export of hourly rows: one section per device, in the order of the device list, each the
// device's name line, the header line and one quoted line per hourly row between two days, followed by
// three empty lines. Lines end in CR LF. The rows come from the device's table "<table>SpeedH" of
// Data1.mdb, selected by date through the database layer (the date literals become bound values and the
// table name is checked and quoted by the layer).
//
// Each step that fails is passed over: a missing database or table gives a section without rows, and a
// row with a Null or unreadable column is left out while the others are written.
#pragma once

#include "shared/LanguageTexts.h"

#include <QDate>
#include <QString>
#include <vector>

namespace lv {

struct CsvDevice {
    QString TableName; // GetTableName
    QString HumanName; // GetHumanName
};

// The header: language text 451, then name(unit) of the values 0, 4, 11, 12, 13, 14, 15, 16, 17.
QString csvHeader(const LangTextArray& texts);

// The query of one device's hourly rows from the start of `start` to the last second of `end`.
QString csvQuery(const QString& tableName, const QDate& start, const QDate& end);

// One device's section, read from the database file at `databasePath`.
QString MachineCsvText(const QString& databasePath, const CsvDevice& device, const QDate& start, const QDate& end,
                       const LangTextArray& texts);

// Every device's section, joined with nothing between them.
QString csvExportText(const QString& databasePath, const std::vector<CsvDevice>& devices, const QDate& start,
                      const QDate& end, const LangTextArray& texts);

} // namespace lv
