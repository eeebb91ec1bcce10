// A program folder with a logged history for the trend viewer; see SampleHistory.h.
#include "trends/gallery/SampleHistory.h"

#include "platform/dao/Database.h"
#include "platform/LvError.h"
#include "shared/Data1Tables.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <numbers>
#include <sqlite3.h>

namespace lv::trend {

namespace {

// Output power of device n at a time of day (hours with fractions), on a day of the year: a bell from
// 6:00 to 19:00 whose height changes from day to day.
double power(int n, double hour, int dayOfYear)
{
    // Hours outside 6 to 19 return early because the sine below would turn negative there. The two
    // limits themselves pass through and come out as practically zero.
    if (hour < 6 || hour > 19)
        return 0;
    // Half a sine wave over 13 hours: at 12.5 the argument is half of pi, so the bell peaks at 1.
    const double bell = std::sin(std::numbers::pi * (hour - 6) / 13);
    // Runs from 0.65 at the ends of the year up to 1 in the middle.
    const double season = 0.65 + 0.35 * std::sin(std::numbers::pi * dayOfYear / 365.0);
    // Stays between 0.5 and 1. Adding n shifts the phase, so devices differ on the same day, yet
    // every run gives the same figures.
    const double weather = 0.75 + 0.25 * std::cos(dayOfYear * 1.7 + n);
    return (1.8 + 0.7 * n) * bell * season * weather;
}

// Keeps one prepared insert for one table at a time, so table() must come before the first row().
// The connection is borrowed and must outlive the writer.
class Writer {
public:
    explicit Writer(sqlite3* db) : db_(db) {}
    ~Writer()
    {
        if (insert_)
            sqlite3_finalize(insert_);
    }
    void table(const QString& name)
    {
        if (insert_)
            sqlite3_finalize(insert_);
        insert_ = nullptr;
        // No columns are named, so values go in by position and the table must have exactly twelve
        // columns. A table name cannot be a bound parameter, hence the text substitution.
        const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(name).toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &insert_, nullptr) != SQLITE_OK)
            throw LvError(DatabaseError, QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    // One row at `time` for device n with output power p: the other columns follow from it.
    void row(const QDateTime& time, int n, double p)
    {
        const QByteArray stamp = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        // A statement that has been stepped must be reset before it accepts new bindings.
        sqlite3_reset(insert_);
        // SQLite takes its own copy, since the binding stays on the statement after stamp is gone.
        sqlite3_bind_text(insert_, 1, stamp.constData(), -1, SQLITE_TRANSIENT);
        const double hour = time.time().hour() + time.time().minute() / 60.0;
        // With p = 2.3 the second value is 10. The last divides p by the device's own scale from
        // power(), leaving 0 to 1, so it lies between 18 and 32 while there is output.
        const double values[10] = {p,
                                   p * 1000 / 230,
                                   p > 0 ? 280 + 20 * std::sin(hour) : 0,
                                   p > 0 ? 265 + 15 * std::cos(hour) : 0,
                                   p * 1000 / 2 / 280,
                                   p * 1000 / 2 / 265,
                                   p * 520,
                                   p * 480,
                                   p * 310 + n,
                                   p > 0 ? 18 + 14 * p / (1.8 + 0.7 * n) : 0};
        // Parameters count from 1 and the first is the time, so these fill 2 to 11.
        for (int c = 0; c < 10; ++c)
            sqlite3_bind_double(insert_, c + 2, values[c]);
        sqlite3_bind_int(insert_, 12, 0);
        if (sqlite3_step(insert_) != SQLITE_DONE)
            throw LvError(DatabaseError, QString::fromUtf8(sqlite3_errmsg(db_)));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* insert_ = nullptr;
};

// n starts at 1; the models repeat after four, so device 5 gets the first again.
QString machineLine(int n)
{
    // Table, number, sensors, thermometer, irradiance meter, link, model, name, money and CO2 rates, UPS.
    static const char* models[] = {"VR1020", "W58A", "Hybrid", "GMRT31LA"};
    return QStringLiteral("%1&%2&F&0&0&RS232,0&%3&Inverter %2&1&1&0").arg(sampleTable(n)).arg(n).arg(QLatin1String(models[(n - 1) % 4]));
}

} // namespace

// Pads to at least two digits: 3 gives Inv03, 12 gives Inv12.
QString sampleTable(int n) { return QStringLiteral("Inv%1").arg(n, 2, 10, QLatin1Char('0')); }

bool stageSampleHistory(const QString& folder, const QString& shippedDatabases, const SampleHistory& h, QString* error)
{
    try {
        QDir().mkpath(folder + QStringLiteral("/database"));
        for (const char* name : {"LangData.mdb", "Data1.mdb"}) {
            const QString target = folder + QStringLiteral("/database/") + QLatin1String(name);
            // QFile::copy refuses to overwrite, so a copy from an earlier run has to go first.
            QFile::remove(target);
            if (!QFile::copy(shippedDatabases + QLatin1Char('/') + QLatin1String(name), target))
                throw LvError(FileNotFound, QStringLiteral("cannot copy %1").arg(QLatin1String(name)));
            // The copy inherits the source's permissions; a read-only original would block the
            // inserts below.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        QStringList config = {QStringLiteral("500"), QStringLiteral("5"), QString::number(h.devices)};
        for (int n = 1; n <= h.devices; ++n)
            config += machineLine(n);
        config += {QStringLiteral("1"), QStringLiteral("1,9600,n,8,1"), QStringLiteral("0"), QStringLiteral("0")};
        QFile file(folder + QStringLiteral("/Config.qcf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(config.join(QStringLiteral("\r\n")).toUtf8() + "\r\n") < 0)
            throw LvError(PathNotFound, QStringLiteral("cannot write Config.qcf"));
        file.close();

        const QString dataPath = folder + QStringLiteral("/database/Data1.mdb");
        {
            // The tables must exist before the writer prepares inserts for them, and this
            // connection is closed before the second one opens the same file.
            Database db = Database::OpenDatabase(dataPath);
            for (int n = 1; n <= h.devices; ++n)
                for (const QString& t : Data1::deviceTables(sampleTable(n))) {
                    db.Execute(Data1::copyTemplateStatement(t));
                    db.Execute(Data1::timeIndexStatement(t));
                }
            db.Close();
        }
        sqlite3* db = nullptr;
        if (sqlite3_open(QFile::encodeName(dataPath).constData(), &db) != SQLITE_OK)
            throw LvError(DatabaseError, QStringLiteral("cannot open Data1.mdb"));
        // One transaction for all rows; otherwise each insert would commit separately, which is
        // far slower.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        try {
            // Declared inside the try block so its statement is finalized before either
            // sqlite3_close below.
            Writer w(db);
            const QDate first(h.today.year(), h.today.month(), 1);
            for (int n = 1; n <= h.devices; ++n) {
                if (h.rawDay) {
                    w.table(sampleTable(n));
                    // Both ends are included: 9361 rows per device, five seconds apart.
                    for (int s = 6 * 3600; s <= 19 * 3600; s += 5)
                        w.row(QDateTime(h.today, QTime(0, 0).addSecs(s)), n, power(n, s / 3600.0, h.today.dayOfYear()));
                }
                if (h.fiveMinute) {
                    w.table(Data1::fiveMinuteTable(sampleTable(n)));
                    // From the first of the month through today, 156 rows a day, the last at
                    // 18:55.
                    for (QDate d = first; d.month() == first.month() && d <= h.today; d = d.addDays(1))
                        for (int m = 6 * 60; m < 19 * 60; m += 5)
                            w.row(QDateTime(d, QTime(m / 60, m % 60)), n, power(n, m / 60.0, d.dayOfYear()));
                }
                if (h.hourly) {
                    w.table(Data1::hourTable(sampleTable(n)));
                    // Covers the whole year, including days after today. Power is taken at the
                    // half hour but stamped on the hour; with allHours the added night rows carry
                    // zero output.
                    for (QDate d(h.today.year(), 1, 1); d.year() == h.today.year(); d = d.addDays(1))
                        for (int hour = h.allHours ? 0 : 6; hour < (h.allHours ? 24 : 19); ++hour)
                            w.row(QDateTime(d, QTime(hour, 0)), n, power(n, hour + 0.5, d.dayOfYear()));
                }
            }
        } catch (...) {
            // Drops every row written so far, but the copied databases, Config.qcf and the new
            // tables remain. The rethrow hands the message to the outer handler.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            throw;
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace lv::trend
