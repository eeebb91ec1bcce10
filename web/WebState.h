// The choice of device and date that the web pages show, one for all browsers: the last POST of any
// browser sets it for every later page until the next POST. Also the hourly bars of the last "CalBar" tag.
#pragma once

#include "platform/Values.h"

#include <QString>
#include <array>

namespace lv {

struct WebState {
    // The text behind "MachineIndexArgu=" in the last POST, to the end of the request; empty at start and
    // after a POST without that key.
    QString WebArg;
    // The date the pages show: today from the main program's start-up, then the date of the last POST to
    // a date page.
    Integer WebYear = 0;
    Integer WebMonth = 0;
    Integer WebDay = 0;
    // Energy of each hour of the day (0..23) as the last "CalBar" tag left it.
    std::array<double, 24> HourBars{};

    // The first two characters of WebArg, or "00" when it has fewer.
    QString WebArgMachine() const;
    // The chosen device: the number at the start of WebArgMachine, -1 for all devices. Error 6 when it
    // does not fit 16 bits.
    Integer MachineIndex() const;

    // Take the date of an argument "<machine>&T1=<year>%2F<month>[%2F<day>]": ParseMonthArg sets WebYear
    // and WebMonth, ParseDateArg also WebDay. Both act only when the argument holds "T1"; each part is the
    // number at its start (none gives 0), rounded to 16 bits. A missing "&" piece or date part fails with
    // error 9, a number beyond 16 bits with error 6; the date then stays as it was, every part of it, since
    // one browser's unreadable date would otherwise change the pages of all.
    void ParseMonthArg(const QString& arg);
    void ParseDateArg(const QString& arg);

    // What a POST may change: the device alone, or the date of a month or of a day page as well.
    enum class PostedDate { None, Month, Day };
    // The four years the pages can show: four-digit years whose next year has four digits too, since
    // December's events run to the 1st of January.
    static constexpr Integer kFirstYear = 1000;
    static constexpr Integer kLastYear = 9998;

    // Takes the argument of one POST as WebArg, with the date of a month or day page: all of it, or
    // nothing when one part is out of its range, since one browser's choice is what every browser sees.
    // Refused with error 9: a device that is neither -1 nor an index below `devices`; a posted date whose
    // year lies outside kFirstYear..kLastYear, whose month lies outside 1..12, or (day pages) whose day is
    // not a day of that month. Unreadable dates fail as ParseDateArg does, also changing nothing.
    void TakePost(const QString& arg, PostedDate date, size_t devices);
};

} // namespace lv
