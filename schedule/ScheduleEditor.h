// What the schedule window does with the table, apart from its widgets: the shown month and its model, the
// selected day, and the entry box's add, edit and delete with cancel markers. Every change is written to
// Event.mdb at once; refresh() then rebuilds the month model and the store's today's list, so the schedule
// timer fires what the table now holds.
//
// The selected day is kept as a whole date at the click: entries are written for that date even after the
// shown month changed, so a date such as 31 June can never be stored. Rows are found by their number at
// every step, never by where an earlier recordset stood.
#pragma once

#include "schedule/MonthModel.h"
#include "schedule/ScheduleStore.h"
#include "platform/Values.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace lv {

// One entry of a day as the day list shows it (cancelled entries are left out).
struct DayEntry {
    Long munber = 0;
    QString time;
    QString event;
    QString rept;
    QString note;
};

class ScheduleEditor {
public:
    explicit ScheduleEditor(ScheduleStore& store);

    ScheduleStore& store() { return store_; }

    // The shown month and its model.
    Integer ShowYear = 0;
    Integer ShowMonth = 1;
    MonthModel MonthSchedule;

    // The last clicked day: its cell, day number, weekday (cell index mod 7) and whole date (null before
    // the first click).
    Integer SelectCell = 0;
    Integer SelectDay = 0;
    Integer SelectWeekday = 0;
    QDate SelectDate;

    // The entry box's state: whether OK rewrites the row found by Edit (EditMunber) or appends one, and
    // the codes it writes. EntryTime is also the time of cancel markers (empty before the first OK).
    bool EditMode = false;
    Long EditMunber = 0;
    QString EntryTime;
    QString EntryEvent;
    QString EntryRept;
    QString EntryNote;
    // The repeating row whose delete choice is pending.
    std::optional<Long> DeleteMunber;

    // Cells of the shown month: day d lies in cell firstCell() + d - 1; dayOfCell gives 0 for a cell
    // without a day.
    int firstCell() const;
    int monthLength() const;
    int dayOfCell(int cell) const;

    // Rebuilds the month model for ShowYear/ShowMonth. Database failures throw and keep the model.
    void reloadmon();
    // Selects cell `cell` of the shown month; false for a cell without a day, which changes nothing.
    bool selectCell(int cell);
    // The entries of day 1..31 of the model that a marker did not cancel, in the model's order.
    std::vector<DayEntry> dayEntries(int day) const;

    // The selected date as the table stores it ("2024/5/7"); empty before the first click.
    QString entryDate() const;

    // New: OK will append a row.
    void newEntry();

    // What Edit puts into the entry box: the row's time, and the action and repetition positions when the
    // row's codes name one (nothing leaves the list as it stood).
    struct EntryForm {
        QString time;
        std::optional<int> action;
        std::optional<int> repetition;
    };
    // Edit of the row numbered `munber`: nullopt when the table no longer holds it. Database failures throw.
    std::optional<EntryForm> edit(Long munber);

    // OK with the time box's text and the positions of the action list and the repetition list (-1 when
    // none is chosen): appends a row for the selected date, or rewrites the row found by Edit, which keeps
    // its number and note. Repetition 0 (or none) is one-time, 1 every day, 2 weekly on the selected
    // weekday, 3 monthly on the selected day. False, writing nothing, when the time is no "HH:MM" clock
    // time or no day is selected. Database failures throw and write nothing.
    bool ok(const QString& time, int action, int repetition);

    enum class DeleteResult { Nothing, Deleted, ChoicePending };
    // Delete of the row numbered `munber`: a one-time row or a cancel marker is deleted at once; for a
    // repeating row the delete choice becomes pending (DeleteMunber). Nothing when the row is gone.
    DeleteResult remove(Long munber);
    // The delete choice for the pending repeating row: 0 a cancel marker on the selected day only, 1 the
    // whole series with its markers, 2 a marker repeating on the selected weekday from that day on, 3 one
    // repeating on the selected day of the month. Ends the pending choice. Database failures throw.
    void deleteChoice(int k);

    // After a change: shows the selected day's month, rebuilds its model, then today's list of the store for
    // the clock's date. When that rebuild fails the store forgets the date it last built for, so the schedule
    // timer builds the list again at its next tick; the failure then goes to the caller.
    void refresh();
    // Today's list of the store rebuilt for the clock's date, as refresh() does it.
    void renewToday();

private:
    ScheduleStore& store_;
};

// The event code of action list position 0..7 ("T", "L", "C", "S", "R", "A", "B", "M").
QString actionCode(int position);

} // namespace lv
