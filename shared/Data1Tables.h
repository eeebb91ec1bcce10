// The logging database Data1.mdb: where it lies in the program folder and how its tables and columns are
// named. Each device has three tables named after its table name T (Config.qcf): raw samples T, 5-minute
// averages T"SpeedN" and hourly averages T"SpeedH", all copies of the template table with an index on the
// time column; the alarm events of every device share one table. The device log, the settings editor's
// table maker and every reader (web pages, chart card, trend viewer, CSV export, event log) take the names
// from here.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace lv::Data1 {

// The program folder's Data1.mdb.
QString path();

// The tables of device table name `table`.
QString fiveMinuteTable(const QString& table);
QString hourTable(const QString& table);
// Raw, 5-minute and hourly, in that order.
std::array<QString, 3> deviceTables(const QString& table);
// The names a device table may not bear, because the template or the event table already bears them
// (compared without regard to case, as the database compares table names).
bool isReservedTable(const QString& name);
// The two statements that make one device table: the copy of the template and its time index.
QString copyTemplateStatement(const QString& table);
QString timeIndexStatement(const QString& table);

// The event table and its columns.
inline const QString EventTable = QStringLiteral("Event");
inline const QString EventTimeColumn = QStringLiteral("DateANDTime");

// The columns of the device tables: the sample time, then columns 1 to 10 (averaged as well as logged raw,
// output power first), then the energy counter in column 11, which readers take by position.
inline const QString TimeColumn = QStringLiteral("DateAndTime");
inline const QString PowerColumn = QStringLiteral("Output_power");
const QStringList& averagedColumns();

} // namespace lv::Data1
