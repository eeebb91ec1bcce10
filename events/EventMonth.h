// The event log's month model: the rows of table Event of Data1.mdb for one calendar month, spread over 31
// day records, with the icon marks of each day (alarm rows 0..31, error rows 32..63 of the flag numbering).
// The records are allocated once at full capacity (31 days by 2000 rows) and reused by every load.
#pragma once

#include "platform/Values.h"

#include <QString>
#include <array>
#include <memory>

namespace lv {

struct EventDay {
    static constexpr int kMaxRows = 2000;
    static constexpr int kIconSlots = 12;

    Integer Count = 0; // rows held, 0..2000; entries 0..Count-1 of the row fields are valid
    std::array<Integer, kMaxRows> EventMun{};
    std::array<QString, kMaxRows> DateANDTime;
    std::array<Integer, kMaxRows> MachineMun{};
    // Icon of each of the day cell's 12 icon positions: -1 none, 0 the alarm picture, 1 the error picture.
    // Only positions 0 (alarm) and 1 (error) are ever set.
    std::array<Integer, kIconSlots> IconSlot;
    std::array<bool, kMaxRows> Type{}; // true raised, false cleared
    std::array<QString, kMaxRows> MachineName;

    EventDay() { IconSlot.fill(-1); }
};

class EventMonth {
public:
    EventMonth();

    Integer ShownYear = 0;
    Integer ShownMonth = 1; // 1..12
    // Days of month 1..12 of the year last given to Getfirstday; entry 0 unused.
    std::array<Integer, 13> MonthDays{};

    // Day record of day d at index d - 1.
    const EventDay& day(int index) const { return (*days_)[size_t(index)]; }

    // The query of the month's rows: every row from the 1st of the month up to, not including, the 1st of
    // the next ("Select *  From [Event] Where  [DateANDTime] >= #2024/3/01# AND  [DateANDTime] < #2024/4/01#").
    static QString monthQuery(Integer year, Integer month);

    // Rebuilds the model for ShownYear/ShownMonth from "\database\Data1.mdb", rows in the order of the
    // query; a day keeps its first 2000 rows. Returns false when the load failed (no database, a locked
    // one, a row that cannot be read): the model is then empty, so no day keeps the icons of an earlier
    // month, and `problem` (when given) holds the failure.
    bool reloadmon(QString* problem = nullptr);

    // Weekday of the 1st of year/month, 0 Sunday .. 6 Saturday; fills MonthDays for the year. A month of
    // -1 is taken as January; error 9 for any other month outside 1..12.
    Integer Getfirstday(Integer year, Integer month);

    // Every Count 0 and every IconSlot -1.
    void clear();

private:
    std::unique_ptr<std::array<EventDay, 31>> days_;
};

} // namespace lv
