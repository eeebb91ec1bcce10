// Making and dropping a device's three tables in Data1.mdb.
#include "settings/sheet/MachineTables.h"

#include "platform/LvError.h"
#include "platform/dao/Database.h"
#include "shared/Data1Tables.h"

#include <QSet>

namespace lv {

namespace {

// Runs `work` inside a transaction of `db`; a failure rolls everything back and reaches the caller.
template <typename Work>
void inTransaction(Database& db, Work&& work)
{
    // This stands outside the try, so a transaction that fails to start is not rolled back.
    db.BeginTrans();
    try {
        work();
        // A failing commit lands in the same handler as a failing `work`, so it is rolled back
        // too.
        db.CommitTrans();
    } catch (...) {
        passOver([&] { db.Rollback(); });
        throw;
    }
}

} // namespace

MachineTables::MachineTables(QString path)
    : path_(path.isEmpty() ? Data1::path() : std::move(path))
{
}

QStringList MachineTables::tablesOf(const QString& tableName)
{
    const auto tables = Data1::deviceTables(tableName);
    return {tables.begin(), tables.end()};
}

QString MachineTables::createMachineTables(const QStringList& namesInUse)
{
    Database db = Database::OpenDatabase(path_);
    QString name;
    try {
        QSet<QString> taken;
        // A name in use reserves all three of its table names, even if the database lacks them.
        // Both sides are compared in lower case because Jet table names ignore case.
        for (const QString& inUse : namesInUse)
            for (const QString& table : tablesOf(inUse))
                taken.insert(table.toLower());
        for (const QString& table : db.TableDefs())
            taken.insert(table.toLower());
        // The number is padded to five digits, so 7 gives "00007". One leftover table is enough to
        // refuse a candidate: with only "00000SpeedN" present, the result is "00001".
        for (int k = 0; k <= 30000 && name.isEmpty(); ++k) {
            const QString candidate = QStringLiteral("%1").arg(k, 5, 10, QLatin1Char('0'));
            const QStringList three = tablesOf(candidate);
            if (std::none_of(three.begin(), three.end(), [&](const QString& t) { return taken.contains(t.toLower()); }))
                name = candidate;
        }
        if (name.isEmpty())
            throw LvError(TableExists, QStringLiteral("no free table name from 00000 to 30000"));
        // Each table is copied before its index is made, since the index needs an existing table.
        inTransaction(db, [&] {
            for (const QString& table : tablesOf(name)) {
                db.Execute(Data1::copyTemplateStatement(table));
                db.Execute(Data1::timeIndexStatement(table));
            }
        });
    } catch (...) {
        db.Close();
        throw;
    }
    db.Close();
    return name;
}

void MachineTables::dropMachineTables(const QString& tableName)
{
    // Checked before the database is opened, so a refused name leaves nothing to close.
    if (!isValidIdentifier(tableName))
        throw LvError(InvalidName, QStringLiteral("table name \"%1\"").arg(tableName));
    Database db = Database::OpenDatabase(path_);
    try {
        inTransaction(db, [&] {
            // Missing tables are skipped, so an incomplete set can still be dropped.
            for (const QString& table : tablesOf(tableName))
                if (db.HasTable(table))
                    db.DeleteTableDef(table);
        });
    } catch (...) {
        db.Close();
        throw;
    }
    db.Close();
}

} // namespace lv
