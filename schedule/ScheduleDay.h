// One day's schedule entries, the record shared by the month model (31 of them) and today's run list.
// Fixed arrays as the record always had: room for 101 entries, of which the builders fill at most 100.
#pragma once

#include "schedule/ScheduleRow.h"
#include "platform/Values.h"

#include <QString>
#include <array>

namespace lv {

// The most entries a builder puts into one day; slot 100 of the arrays is never filled.
constexpr int kScheduleDayLimit = 100;
constexpr int kScheduleDaySlots = kScheduleDayLimit + 1;
constexpr int kScheduleIconCount = 8;

struct ScheduleDay {
    Integer count = 0; // entries 0 .. count-1 are valid, in the order the query returned their rows
    std::array<Long, kScheduleDaySlots> munber{}; // -1 when a cancel marker removed the entry
    std::array<QString, kScheduleDaySlots> time;
    std::array<QString, kScheduleDaySlots> event;
    std::array<QString, kScheduleDaySlots> note;
    std::array<QString, kScheduleDaySlots> rept;
    std::array<QString, kScheduleDaySlots> date; // the row's date in text form
    // Month model only: the day has an entry whose event begins with "T", "L", "C", "S", "R", "A", "B", "M".
    std::array<bool, kScheduleIconCount> icon{};
    // Today's run list only: the entry has not fired yet.
    std::array<bool, kScheduleDaySlots> pending{};

    // Fills the next entry from `row` (not pending) and counts it. Error 9 when all slots are taken.
    void add(const ScheduleRow& row);
};

} // namespace lv
