// Building the benchmarks' logging databases with a history.
#include "bench/HistoryDatabase.h"

#include "platform/dao/ColumnValue.h"
#include "platform/dao/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <sqlite3.h>

namespace lv::bench {

// Builds each history once: it copies the shipped file, creates the tables through the database
// layer, then fills the raw ones over a plain SQLite connection opened after the layer's has gone
// out of scope. Table names come from deviceTable, which pads to five digits, so 32 becomes 00032.
QString deviceTable(int n)
{
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

QString historyFolder(int devices, int days)
{
    static QTemporaryDir dir;
    // Callers asking for the same pair share one folder, so rows that one benchmark adds are still
    // there for the next.
    static std::map<std::pair<int, int>, QString> built;
    if (auto it = built.find({devices, days}); it != built.end())
        return it->second;
    const QString folder = dir.filePath(QStringLiteral("%1-devices-%2-days").arg(devices).arg(days));
    const QString path = folder + QStringLiteral("/database/Data1.mdb");
    QDir().mkpath(folder + QStringLiteral("/database"));
    QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/Data1.mdb"), path);
    // QFile::copy carries over the source's permissions; a read-only original would leave a copy
    // that cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        Database db = Database::OpenDatabase(path);
        for (int n = 1; n <= devices; ++n) {
            // The empty suffix stands for the raw table. The index exists before the rows go in,
            // so each insert maintains it.
            for (const char* suffix : {"", "SpeedN", "SpeedH"}) {
                const QString t = deviceTable(n) + QLatin1String(suffix);
                db.Execute(QStringLiteral("SELECT * Into [%1] From [base]").arg(t));
                db.Execute(QStringLiteral("CREATE INDEX MYINDEX on %1 (DateAndTime)").arg(t));
            }
        }
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int n = 1; n <= devices; ++n) {
        sqlite3_stmt* insert = nullptr;
        const QByteArray sql =
            QStringLiteral("INSERT INTO \"%1\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(deviceTable(n)).toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
        // With 0 days the loop does not run and the raw table gets no history.
        for (int64_t i = 0; i < int64_t(days) * kRowsPerDay; ++i) {
            const QByteArray time = dao::storageText(historyStart().addSeconds(i * 5)).toUtf8();
            sqlite3_bind_text(insert, 1, time.constData(), int(time.size()), SQLITE_TRANSIENT);
            for (int c = 2; c <= 11; ++c)
                sqlite3_bind_double(insert, c, double(float(100.0 + double(i % 977) / 7.0)));
            // Goes up by one every 720 rows, an hour of 5-second rows: the first day ends at 17279
            // / 720 = 23.
            sqlite3_bind_int64(insert, 12, i / 720);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Recorded only after the commit and close, so a later call finds a finished database.
    built[{devices, days}] = folder;
    return folder;
}

} // namespace lv::bench
