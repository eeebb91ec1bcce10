// The schedule store over Event.mdb; see ScheduleStore.h.
#include "schedule/ScheduleStore.h"

#include "platform/Clock.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "schedule/TodayRunList.h"
#include "platform/Values.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace lv {

namespace {

// Each call gives a new connection. Both callers assign the result to scheduleDb_, so when opening
// throws, the assignment never happens and the connection held before stays in place.
Database openEventDb()
{
    return Database::OpenDatabase(ProgramFolder::file(QStringLiteral("\\database\\Event.mdb")));
}

// A time text as "HH:MM" ("9:5" gives "09:05"); a text that is no time stays as it is.
QString hourMinute(const QString& time)
{
    // Seconds may follow the minutes and are dropped: "9:05:30" gives "09:05".
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::\d{1,2})?\s*$)"));
    const auto m = pattern.match(time);
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59)
        return time;
    const QLatin1Char zero('0');
    // "7:3" becomes "07:03", the same padded shape takeDueEvents builds from the clock, so the two
    // can be compared as plain text.
    return QStringLiteral("%1:%2").arg(m.captured(1).toInt(), 2, 10, zero).arg(m.captured(2).toInt(), 2, 10, zero);
}

// Reads a row number strictly: a Null or a text that is no number throws TypeMismatch instead of
// passing as 0, since the number is what edits, deletes and cancel markers go by.
Long readNumber(Field field)
{
    if (field.IsNull())
        throw LvError(TypeMismatch, QStringLiteral("schedule row without a number"));
    bool ok = false;
    const double value = field.Value().toDouble(&ok);
    if (!ok)
        throw LvError(TypeMismatch, QStringLiteral("schedule number \"%1\"").arg(field.Text()));
    return toLong(value);
}

} // namespace

ScheduleStore::ScheduleStore(QString programName)
    : programName_(std::move(programName))
{
}

void ScheduleStore::openScheduleDb()
{
    scheduleDb_ = openEventDb();
}

// Copies the whole result out of the recordset in the query's order. One row with an unreadable
// number throws, and the rows gathered so far are discarded with the local vector.
std::vector<ScheduleRow> ScheduleStore::readRows(const QString& sql)
{
    Recordset rows = scheduleDb_.OpenRecordset(sql);
    std::vector<ScheduleRow> result;
    for (; !rows.Eof(); rows.MoveNext()) {
        // Texts are read in their text form; a Null text (never written by the suite) reads as empty.
        result.push_back(ScheduleRow{readNumber(rows.Fields(QStringLiteral("munber"))),
            rows.Fields(QStringLiteral("date")).Text(), rows.Fields(QStringLiteral("time")).Text(),
            rows.Fields(QStringLiteral("event")).Text(), rows.Fields(QStringLiteral("rept")).Text(),
            rows.Fields(QStringLiteral("note")).Text()});
    }
    return result;
}

void ScheduleStore::ReNewRunTodayEvent(int Inyear, int Inmonth, int Inday)
{
    // The query text is made before the connection is replaced, so a throw here leaves scheduleDb_
    // as it was.
    const QString sql = todayQueryText(Inyear, Inmonth, Inday);
    scheduleDb_ = openEventDb();
    // The list is built aside and put in force whole: a failure on the way leaves the previous list as it was.
    TodaySchedule = buildTodaySchedule(readRows(sql), Inyear, Inmonth, Inday);
}

void ScheduleStore::renewIfDateChanged()
{
    const DateTime today = lv::now();
    if (LastScheduleDate.isBuiltFor(today.year(), today.month(), today.day()))
        return;
    // Stored ahead of the rebuild: after a failed one, further calls on the same day return at the
    // check above instead of opening the database again at each timer tick.
    LastScheduleDate = ScheduleDate{today.year(), today.month(), Integer(today.day())};
    try {
        ReNewRunTodayEvent(today.year(), today.month(), today.day());
    } catch (...) {
        // The list still describes an earlier day; its entries must not fire at their times today.
        TodaySchedule.count = 0;
        throw;
    }
}

// An entry is handed out once, by a call made within its own minute. With the time "9:5", a call
// at 09:05:10 returns it and clears its flag, and a call at 09:05:40 passes it over.
std::vector<QString> ScheduleStore::takeDueEvents()
{
    const DateTime t = lv::now();
    const QLatin1Char zero('0');
    const QString minute = QStringLiteral("%1:%2").arg(t.hour(), 2, 10, zero).arg(t.minute(), 2, 10, zero);
    std::vector<QString> due;
    for (size_t i = 0; i < size_t(TodaySchedule.count); ++i) {
        // A stored text that is no time, such as "25:00", comes back from hourMinute unchanged and
        // can never equal the clock's minute.
        if (!TodaySchedule.pending[i] || hourMinute(TodaySchedule.time[i]) != minute)
            continue;
        TodaySchedule.pending[i] = false;
        due.push_back(TodaySchedule.event[i]);
    }
    return due;
}

void ScheduleStore::reloadmon(int ShowYear, int ShowMonth, MonthModel& model)
{
    // All rows are read before the model is touched, so a database failure leaves the shown month
    // as it was.
    const std::vector<ScheduleRow> rows = readRows(MonthModel::queryText(ShowYear, ShowMonth));
    const ScheduleRow* overflow = model.place(rows, ShowYear, ShowMonth);
    if (!overflow)
        return;
    // A one-time row's message carries the application's title, every other the program's name.
    const bool oneTime = overflow->rept.startsWith(QLatin1Char('N'));
    const QString title = oneTime ? QCoreApplication::applicationName() : programName_;
    Messages::show(QStringLiteral("DATA EVENT ERROR"), title, MessageButtons::Ok);
}

void ScheduleStore::addschdeule(const QString& InDate, const QString& InTime, const QString& inevent,
    const QString& Inrept, const QString& innote)
{
    // The rows come in the table's stored order, so the last row is the one added last; removing it lets
    // its number be given again.
    Recordset rows = scheduleDb_.OpenRecordset(QStringLiteral("Select *  From [schedule]"));
    // Stays 0 for an empty table, which makes the first number 1.
    Long last = 0;
    if (!rows.Eof()) {
        rows.MoveLast();
        // Taken by position, so munber has to remain the first column of the table.
        last = readNumber(rows.Fields(0));
    }
    // The sum is formed in double, so it cannot overflow as an integer before toLong checks it
    // against the range of Long.
    const Long next = toLong(double(last) + 1);
    rows.AddNew();
    rows.Fields(QStringLiteral("munber")).setValue(next);
    rows.Fields(QStringLiteral("date")).setValue(InDate);
    rows.Fields(QStringLiteral("time")).setValue(InTime);
    rows.Fields(QStringLiteral("event")).setValue(inevent);
    rows.Fields(QStringLiteral("rept")).setValue(Inrept);
    rows.Fields(QStringLiteral("note")).setValue(innote);
    // The new row exists only from here on; a throw while the fields are being set saves nothing.
    rows.Update();
}

std::optional<ScheduleRow> ScheduleStore::findRow(Long munber)
{
    Recordset rows = scheduleDb_.OpenRecordset(QStringLiteral("Select *  From [schedule]"));
    rows.FindFirst(QStringLiteral("[munber] = %1").arg(munber));
    if (rows.NoMatch())
        return std::nullopt;
    return ScheduleRow{readNumber(rows.Fields(QStringLiteral("munber"))), rows.Fields(QStringLiteral("date")).Text(),
        rows.Fields(QStringLiteral("time")).Text(), rows.Fields(QStringLiteral("event")).Text(),
        rows.Fields(QStringLiteral("rept")).Text(), rows.Fields(QStringLiteral("note")).Text()};
}

// The number itself is not written, so cancel markers that name this row as "D" and its number
// still find it.
bool ScheduleStore::rewriteRow(const ScheduleRow& row)
{
    Recordset rows = scheduleDb_.OpenRecordset(QStringLiteral("Select *  From [schedule]"));
    rows.FindFirst(QStringLiteral("[munber] = %1").arg(row.munber));
    if (rows.NoMatch())
        return false;
    // A DAO recordset takes field values for an existing row only between Edit and Update.
    rows.Edit();
    rows.Fields(QStringLiteral("date")).setValue(row.date);
    rows.Fields(QStringLiteral("time")).setValue(row.time);
    rows.Fields(QStringLiteral("event")).setValue(row.event);
    rows.Fields(QStringLiteral("rept")).setValue(row.rept);
    rows.Fields(QStringLiteral("note")).setValue(row.note);
    rows.Update();
    return true;
}

bool ScheduleStore::deleteRow(Long munber)
{
    Recordset rows = scheduleDb_.OpenRecordset(QStringLiteral("Select *  From [schedule]"));
    rows.FindFirst(QStringLiteral("[munber] = %1").arg(munber));
    if (rows.NoMatch())
        return false;
    rows.Delete();
    return true;
}

// The markers are removed even when the repeating row itself is already gone, so a second call can
// finish a deletion that stopped halfway.
void ScheduleStore::deleteSeries(Long munber)
{
    Recordset rows = scheduleDb_.OpenRecordset(QStringLiteral("Select *  From [schedule]"));
    rows.FindFirst(QStringLiteral("[munber] = %1").arg(munber));
    if (!rows.NoMatch())
        rows.Delete();
    // Compared as a whole text: for number 4 the marker is 'D4', which leaves 'D41' of another
    // series alone.
    const QString marker = QStringLiteral("[event] = 'D%1'").arg(munber);
    // FindNext searches on from the place of the row just deleted, so one pass reaches the
    // remaining markers.
    for (rows.FindFirst(marker); !rows.NoMatch(); rows.FindNext(marker))
        rows.Delete();
}

} // namespace lv
