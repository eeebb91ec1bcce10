// Copies of the shipped databases in a throw-away program folder, and the row writers that tests seed them
// with (through the database layer, as the suite writes its rows). A test target that uses it defines
// LV_SHIPPED_DATABASES as the staged program folder's database folder (data/ builds the files there).
#pragma once

#include "platform/dao/Database.h"
#include "platform/LvError.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace lv::test {

// Runs `call` and returns the LvError number it threw, 0 when it threw none.
template <typename Call>
int errorOf(Call&& call)
{
    try {
        call();
    } catch (const LvError& e) {
        return e.number();
    }
    return 0;
}

class DaoTest : public ::testing::Test {
protected:
    ~DaoTest() override { Database::setSizeCap(Database::kDefaultSizeCap); }

    // Copies the shipped database into the test's program folder and returns its path there.
    QString ship(const QString& name)
    {
        const QString target = folder.file(QStringLiteral("database/") + name);
        QDir().mkpath(folder.file(QStringLiteral("database")));
        EXPECT_TRUE(QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/") + name, target)) << name.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    Database open(const QString& name) { return Database::OpenDatabase(ship(name)); }

    TempProgramFolder folder;
};

// The six statements that give a device its raw, 5-minute and hourly tables.
inline void createDeviceTables(Database& db, const QString& t)
{
    for (const QString& table : {t, t + QStringLiteral("SpeedN"), t + QStringLiteral("SpeedH")}) {
        db.Execute(QStringLiteral("SELECT * Into [%1] From [base]").arg(table));
        db.Execute(QStringLiteral("CREATE INDEX MYINDEX on %1 (DateAndTime)").arg(table));
    }
}

// A row of a device table: the timestamp text and `value` in columns 1 to 10, `counter` in column 11.
inline void addRow(Database& db, const QString& table, const QString& time, double value, double counter = 0)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from ") + table);
    rs.AddNew();
    rs.Fields(0).setValue(time);
    for (int c = 1; c <= 10; ++c)
        rs.Fields(c).setValue(value);
    rs.Fields(11).setValue(counter);
    rs.Update();
}

inline void addEvent(Database& db, const QString& time, int machine, const QString& name, int flag, bool raised)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from Event"));
    rs.AddNew();
    rs.Fields(0).setValue(time);
    rs.Fields(1).setValue(machine);
    rs.Fields(2).setValue(name);
    rs.Fields(3).setValue(flag);
    rs.Fields(4).setValue(raised);
    rs.Update();
}

inline void addSchedule(Database& db, int munber, const QString& date, const QString& event, const QString& rept)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("Select *  From [schedule]"));
    rs.AddNew();
    rs.Fields(QStringLiteral("munber")).setValue(munber);
    rs.Fields(QStringLiteral("date")).setValue(date);
    rs.Fields(QStringLiteral("time")).setValue(QStringLiteral("09:30"));
    rs.Fields(QStringLiteral("event")).setValue(event);
    rs.Fields(QStringLiteral("rept")).setValue(rept);
    rs.Fields(QStringLiteral("note")).setValue(QString(""));
    rs.Update();
}

// Field `field` of every row, first to last, in its text form.
inline QStringList columnTexts(Recordset rs, int field)
{
    QStringList texts;
    for (; !rs.Eof(); rs.MoveNext())
        texts.append(rs.Fields(field).Text());
    return texts;
}

} // namespace lv::test
