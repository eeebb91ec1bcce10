// Data1.mdb as the end-to-end tests read it beside the running program: a copy of the shipped file staged
// in a program folder, numbers read through a read-only connection, rows counted by their time.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <sqlite3.h>

namespace lv::test {

// Copies the shipped Data1.mdb beside `program` into the folder's database folder; its path, or the empty
// text when the copy failed.
inline QString stageData1(const QString& folder, const QString& program)
{
    const QString target = QDir(folder).filePath(QStringLiteral("database/Data1.mdb"));
    QDir().mkpath(QFileInfo(target).path());
    if (!QFile::copy(QFileInfo(program).dir().filePath(QStringLiteral("database/Data1.mdb")), target))
        return {};
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// One number from Data1.mdb, -1 while the database cannot be read.
inline int queryNumber(const QString& database, const QString& sql)
{
    sqlite3* db = nullptr;
    int result = -1;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            result = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// The rows of a table whose DateAndTime lies in [from, to], each time counted once.
inline int rowsBetween(const QString& database, const char* table, const QDateTime& from, const QDateTime& to)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return queryNumber(database, QStringLiteral("SELECT COUNT(DISTINCT DateAndTime) FROM \"%1\" WHERE DateAndTime BETWEEN '%2' AND '%3'")
                                     .arg(QLatin1String(table), from.toString(format), to.toString(format)));
}

// The save slots in [from, to]: the seconds that are a multiple of the save period.
inline int slotsBetween(const QDateTime& from, const QDateTime& to, int period)
{
    int count = 0;
    for (QDateTime t = from; t <= to; t = t.addSecs(1))
        count += t.time().second() % period == 0;
    return count;
}

} // namespace lv::test
