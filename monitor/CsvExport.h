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

#include <QByteArray>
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

// Appends `value` in the pattern "0.0" (decimals 1) or "0" (decimals 0), the same text as formatNumber gives
// for those patterns, without its general pattern handling: the export formats nine numbers a row.
void appendCsvNumber(QByteArray& out, double value, int decimals);

// The query of one device's hourly rows from the start of `start` to the last second of `end`.
QString csvQuery(const QString& tableName, const QDate& start, const QDate& end);

// One device's section, read from the database file at `databasePath`.
QString MachineCsvText(const QString& databasePath, const CsvDevice& device, const QDate& start, const QDate& end,
                       const LangTextArray& texts);

// Every device's section, joined with nothing between them, in UTF-8 (the encoding of WriteTextFile): built
// as bytes, the export of a year of 32 devices takes half the memory it would as a QString.
QByteArray csvExportText(const QString& databasePath, const std::vector<CsvDevice>& devices, const QDate& start,
                         const QDate& end, const LangTextArray& texts);

} // namespace lv
