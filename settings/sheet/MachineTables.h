// The logging tables of the settings editor's devices in "\database\Data1.mdb": each device has a raw
// table T, a 5-minute table T + "SpeedN" and an hourly table T + "SpeedH", all copied from the template
// table `base` with the index MYINDEX on DateAndTime. The editor makes them when a row is added and drops
// them when a row is removed.
#pragma once

#include "settings/sheet/OptSheetObj.h"

namespace lv {

class MachineTables : public DeviceTables {
public:
    // Over the database file at `path`; the program folder's Data1.mdb when empty.
    explicit MachineTables(QString path = {});

    // Takes the first name "00000" .. "30000" that is not in `namesInUse` and under which none of the
    // three tables exists, and makes the
    // three tables with their indexes in one transaction: on any failure (database missing or locked, no
    // free name, a statement refused) nothing is made and the LvError reaches the caller.
    QString createMachineTables(const QStringList& namesInUse) override;
    // Drops those of the three tables of `tableName` that exist, in one transaction. A name that is no
    // plain identifier (letters, digits, underscore) fails with error 3125 before any SQL.
    void dropMachineTables(const QString& tableName) override;

    // The names of the three tables of `tableName`.
    static QStringList tablesOf(const QString& tableName);

private:
    QString path_;
};

} // namespace lv
