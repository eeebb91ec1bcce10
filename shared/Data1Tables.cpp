// The names of Data1.mdb's tables and columns; see Data1Tables.h.
#include "shared/Data1Tables.h"

#include "platform/ProgramFolder.h"

namespace lv::Data1 {

namespace {

const QString kTemplateTable = QStringLiteral("base");

} // namespace

QString path()
{
    return ProgramFolder::file(QStringLiteral("\\database\\Data1.mdb"));
}

QString fiveMinuteTable(const QString& table)
{
    return table + QStringLiteral("SpeedN");
}

QString hourTable(const QString& table)
{
    return table + QStringLiteral("SpeedH");
}

std::array<QString, 3> deviceTables(const QString& table)
{
    // Table "00000" gives "00000", "00000SpeedN" and "00000SpeedH".
    return {table, fiveMinuteTable(table), hourTable(table)};
}

bool isReservedTable(const QString& name)
{
    // Whole names are compared: "BASE" and "event" are reserved, "base1" is not.
    return name.compare(kTemplateTable, Qt::CaseInsensitive) == 0 || name.compare(EventTable, Qt::CaseInsensitive) == 0;
}

QString copyTemplateStatement(const QString& table)
{
    // SELECT INTO creates the target table itself and copies the template's columns and rows, but
    // no indexes, hence the separate index statement. Both names go in through one arg call, so a
    // "%2" inside a table name is not replaced.
    return QStringLiteral("SELECT * Into [%1] From [%2]").arg(table, kTemplateTable);
}

QString timeIndexStatement(const QString& table)
{
    // Run this after the copy, since the table must exist; an index name belongs to its table, so
    // each table can have its own MYINDEX.
    return QStringLiteral("CREATE INDEX MYINDEX on %1 (%2)").arg(table, TimeColumn);
}

const QStringList& averagedColumns()
{
    // Built once on the first call, so the returned reference stays valid for later callers. Keep
    // the order: output power comes first, and the list follows columns 1 to 10.
    static const QStringList columns = {PowerColumn,
                                        QStringLiteral("AC_output_current"),
                                        QStringLiteral("DC1_input_voltage"),
                                        QStringLiteral("DC2_input_voltage"),
                                        QStringLiteral("DC1_input_current"),
                                        QStringLiteral("DC2_input_current"),
                                        QStringLiteral("Input_power1"),
                                        QStringLiteral("Input_power2"),
                                        QStringLiteral("ZebeeActino1"),
                                        QStringLiteral("ZeBeeSurfaceTemperature1")};
    return columns;
}

} // namespace lv::Data1
