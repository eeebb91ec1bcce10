// The schedule window's table work; see ScheduleEditor.h.
#include "schedule/ScheduleEditor.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "schedule/TimeMask.h"

#include <exception>

namespace lv {

namespace {

// Same letters and order as the month model's icon codes: position 0 is "T", 7 is "M".
const QString kActionCodes = QStringLiteral("TLCSRABM");

} // namespace

// A position outside the list, such as -1 for no choice, gives an empty code.
QString actionCode(int position)
{
    return position >= 0 && position < kActionCodes.size() ? QString(kActionCodes.at(position)) : QString();
}

ScheduleEditor::ScheduleEditor(ScheduleStore& store)
    : store_(store)
{
}

int ScheduleEditor::firstCell() const
{
    return Getfirstday(ShowYear, ShowMonth);
}

int ScheduleEditor::monthLength() const
{
    // ShowMonth must be 1..12, as it indexes the table directly.
    return monthLengths(ShowYear)[size_t(ShowMonth - 1)];
}

// With the 1st in cell 3 of a 30-day month, cell 3 is day 1 and cell 32 is day 30; cells 2 and 33
// give 0.
int ScheduleEditor::dayOfCell(int cell) const
{
    const int day = cell - firstCell() + 1;
    return day >= 1 && day <= monthLength() ? day : 0;
}

void ScheduleEditor::reloadmon()
{
    // Built aside so a failure keeps the model that is shown.
    MonthModel model;
    store_.reloadmon(ShowYear, ShowMonth, model);
    MonthSchedule = std::move(model);
}

bool ScheduleEditor::selectCell(int cell)
{
    const int day = dayOfCell(cell);
    // A cell outside the month leaves the earlier selection as it was.
    if (day == 0)
        return false;
    SelectCell = Integer(cell);
    SelectDay = Integer(day);
    // The column is the weekday number, in the same count as Getfirstday, so a "W" code built from
    // it matches the days the month model computes.
    SelectWeekday = Integer(cell % 7);
    SelectDate = QDate(ShowYear, ShowMonth, day);
    return true;
}

std::vector<DayEntry> ScheduleEditor::dayEntries(int day) const
{
    std::vector<DayEntry> entries;
    if (day < 1 || day > 31)
        return entries;
    const ScheduleDay& d = MonthSchedule.MonthSchedule[size_t(day - 1)];
    for (size_t i = 0; i < size_t(d.count); ++i) {
        // Cancelled entries keep their slot and are still counted, so they have to be skipped
        // here.
        if (d.munber[i] != -1)
            entries.push_back(DayEntry{d.munber[i], d.time[i], d.event[i], d.rept[i], d.note[i]});
    }
    return entries;
}

QString ScheduleEditor::entryDate() const
{
    if (!SelectDate.isValid())
        return {};
    // Month and day are not padded: 2010/8/5.
    return QStringLiteral("%1/%2/%3").arg(SelectDate.year()).arg(SelectDate.month()).arg(SelectDate.day());
}

void ScheduleEditor::newEntry()
{
    // Only the mode changes. The Entry fields keep their values, so ok with a negative action
    // reuses the last event.
    EditMode = false;
}

// Besides the form's values this loads the event and note into the Entry fields, from which ok
// writes them back. When the row is gone, nothing changes and an earlier edit stays in force.
std::optional<ScheduleEditor::EntryForm> ScheduleEditor::edit(Long munber)
{
    const std::optional<ScheduleRow> row = store_.findRow(munber);
    if (!row)
        return std::nullopt;
    EntryForm form;
    form.time = row->time;
    EntryEvent = row->event;
    EntryRept = row->rept;
    EntryNote = row->note;
    // The list offers the timed command only, so no other code selects a position.
    if (row->event == QLatin1String("T"))
        form.action = 0;
    if (row->rept.isEmpty() || row->rept.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        form.repetition = 0;
    else if (row->rept.startsWith(QLatin1Char('D')))
        form.repetition = 1;
    else if (row->rept.startsWith(QLatin1Char('W')))
        form.repetition = 2;
    else if (row->rept.startsWith(QLatin1Char('M')))
        form.repetition = 3;
    EditMunber = munber;
    EditMode = true;
    return form;
}

// Time and date are checked before any field is touched, so false means nothing was changed or
// stored.
bool ScheduleEditor::ok(const QString& time, int action, int repetition)
{
    if (!TimeMask::isClockTime(time) || !SelectDate.isValid())
        return false;
    const QString date = entryDate();
    // A negative action keeps the event that edit loaded, so a row whose code the list does not
    // offer survives being edited.
    if (action >= 0)
        EntryEvent = actionCode(action);
    // Cell 10 is column 3 and gives "W3"; day 15 gives "M15". "Null" marks a one-time row, which
    // the month model recognizes by its "N".
    switch (repetition) {
    case 1:
        EntryRept = QStringLiteral("Day");
        break;
    case 2:
        EntryRept = QStringLiteral("W%1").arg(SelectWeekday);
        break;
    case 3:
        EntryRept = QStringLiteral("M%1").arg(SelectDay);
        break;
    default:
        EntryRept = QStringLiteral("Null");
        break;
    }
    EntryTime = time;
    // A rewritten row takes the selected date, which for a repeating row is the day it starts
    // from. Its note is kept, while a new row gets an empty one.
    if (EditMode)
        store_.rewriteRow(ScheduleRow{EditMunber, date, time, EntryEvent, EntryRept, EntryNote});
    else
        store_.addschdeule(date, time, EntryEvent, EntryRept, QString());
    return true;
}

ScheduleEditor::DeleteResult ScheduleEditor::remove(Long munber)
{
    const std::optional<ScheduleRow> row = store_.findRow(munber);
    if (!row)
        return DeleteResult::Nothing;
    // This test must come before the repetition test: a cancel marker can itself repeat, such as
    // event "D42" with "W3", and is deleted at once without a choice.
    if (row->rept.startsWith(QLatin1Char('N')) || row->event.startsWith(QLatin1Char('D'))) {
        store_.deleteRow(munber);
        return DeleteResult::Deleted;
    }
    if (row->rept.startsWith(QLatin1Char('D')) || row->rept.startsWith(QLatin1Char('W'))
        || row->rept.startsWith(QLatin1Char('M'))) {
        DeleteMunber = munber;
        return DeleteResult::ChoicePending;
    }
    return DeleteResult::Nothing;
}

// Choice 1 deletes the whole series; the others leave it and add a cancel marker. For series 42 on
// weekday 3, choice 2 stores "D42" with "W3", which cancels that entry on this weekday from the
// selected date on. Choice 3 does so by day of the month, and any other value for the selected
// date alone.
void ScheduleEditor::deleteChoice(int k)
{
    if (!DeleteMunber || !SelectDate.isValid())
        return;
    const Long series = *DeleteMunber;
    if (k == 1) {
        store_.deleteSeries(series);
    } else {
        const QString rept = k == 2   ? QStringLiteral("W%1").arg(SelectWeekday)
                             : k == 3 ? QStringLiteral("M%1").arg(SelectDay)
                                      : QStringLiteral("Null");
        EntryEvent = QStringLiteral("D%1").arg(series);
        EntryRept = rept;
        // The time is whatever ok last accepted; cancelling goes by the row number and ignores it.
        store_.addschdeule(entryDate(), EntryTime, EntryEvent, EntryRept, QString());
    }
    // Cleared last, so a store call that throws leaves the choice pending.
    DeleteMunber.reset();
}

void ScheduleEditor::refresh()
{
    if (SelectDate.isValid()) {
        ShowYear = Integer(SelectDate.year());
        ShowMonth = Integer(SelectDate.month());
        // firstCell reads ShowYear and ShowMonth, so they must be set first. With the 1st in cell
        // 3, day 15 is cell 17.
        SelectCell = Integer(firstCell() + SelectDay - 1);
    }
    // Today's list follows the table even when the month cannot be read; the first failure is reported.
    std::exception_ptr failure;
    try {
        reloadmon();
    } catch (...) {
        failure = std::current_exception();
    }
    renewToday();
    if (failure)
        std::rethrow_exception(failure);
}

void ScheduleEditor::renewToday()
{
    const DateTime today = lv::now();
    try {
        store_.ReNewRunTodayEvent(today.year(), today.month(), today.day());
    } catch (...) {
        // An empty year and month match no date, so the list counts as not built and the next date
        // check asks for it again.
        store_.LastScheduleDate = ScheduleDate{};
        throw;
    }
}

} // namespace lv
