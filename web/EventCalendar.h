// The event-log pages' tables from the Event table of Data1.mdb: a month as calendar rows, each day marked
// with an icon when alarms or errors were logged on it, and one day's events as table rows. The table
// element around them, the weekday header and the page's postdata script are the page's own.
//
// None of these has a failure handler of its own: a missing database, a month outside 1..12 or an event
// row without a readable day fails the call with the error (and stops the page's expansion at the tag).
#pragma once

#include "platform/Values.h"

#include <QString>
#include <array>
#include <vector>

namespace lv {

class Data1Link;
class Database;

class EventCalendar {
public:
    // Reads through `data1`'s kept connection; without one (nullptr) each call opens Data1.mdb itself.
    void setData1(Data1Link* data1) { data1_ = data1; }

    // The most event numbers kept (and counted) for one day.
    static constexpr int kMaxDayEvents = 2000;

    struct DayEvents {
        Integer count = 0;
        std::vector<Integer> numbers; // EventMun of the day's first events, in the order read
        bool alarm = false;           // some kept number is below 32
        bool error = false;           // some kept number is 32 or above
    };

    // Six rows of seven cells (Sunday first) for the month, starting with CR LF, each row followed by CR LF.
    // A day's cell calls the page's postdata with the day; today's cell is coloured; the icons
    // EventPic0.jpg (alarm) and EventPic1.jpg (error) mark days with events.
    QString BuildMonthCalendar(Integer year, Integer month);

    // Rebuilds WebDayEvents from the Event rows of the month. Fails for a month of 0 or less (no selection)
    // and for a month the database cannot take.
    void GetMonthEvents(Integer year, Integer month);

    // The weekday of the 1st of the month, 0 = Sunday .. 6 = Saturday; fills WebMonthLength for the year.
    // The schedule's own weekday rule (Getfirstday); a month of -1 (or any below 1) counts as January,
    // month 13 as January of the next year; error 9 for a month above 13.
    Integer FirstWeekday(Integer year, Integer month);

    // The rows of the day's event table: time stamp, device number, device name and the event's text
    // (raised or cleared), or the single "NoData" row. The day carries over as a calendar does (day 0 is
    // the last day of the month before, month 13 is January of the next year); a month of 0 or less fails.
    QString BuildDayEventTable(Integer year, Integer month, Integer day);

    const std::array<DayEvents, 31>& WebDayEvents() const { return WebDayEvents_; }
    const std::array<Integer, 12>& WebMonthLength() const { return WebMonthLength_; }

private:
    Database data1();

    Data1Link* data1_ = nullptr;
    std::array<DayEvents, 31> WebDayEvents_;
    std::array<Integer, 12> WebMonthLength_{};
};

} // namespace lv
