// The suite's one date-time type: local wall-clock time without a zone, counted in whole seconds from the
// zero date 30 December 1899 00:00:00, as the classic Date type was. Day arithmetic, weekday numbering and
// the counting of minute and hour boundaries follow that type, and it reads and writes the database
// timestamp text "2024/3/5 08:07:09".
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>

namespace lv {

class DateTime {
public:
    DateTime() = default; // the zero date, 1899-12-30 00:00:00
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime fromSeconds(int64_t secondsSinceZero);
    static DateTime fromQDateTime(const QDateTime& local);
    static DateTime fromQDate(const QDate& date);

    int64_t seconds() const { return seconds_; }
    // The classic serial value: whole days since the zero date, fraction for the time of day.
    double serial() const { return double(seconds_) / 86400.0; }

    QDate date() const;
    QTime time() const;
    QDateTime toQDateTime() const;
    int year() const { return date().year(); }
    int month() const { return date().month(); }
    int day() const { return date().day(); }
    int hour() const { return int(secondOfDay() / 3600); }
    int minute() const { return int(secondOfDay() / 60 % 60); }
    int second() const { return int(secondOfDay() % 60); }
    // 1 = Sunday .. 7 = Saturday, as the classic Weekday function counts.
    int weekday() const;

    DateTime dayStart() const { return fromSeconds(seconds_ - secondOfDay()); }
    DateTime addSeconds(int64_t s) const { return fromSeconds(seconds_ + s); }
    DateTime addMinutes(int64_t m) const { return addSeconds(m * 60); }
    DateTime addHours(int64_t h) const { return addSeconds(h * 3600); }
    DateTime addDays(int64_t d) const { return addSeconds(d * 86400); }

    // Number of minute (hour, day) boundaries crossed from `from` to `to`; negative when `to` is earlier.
    static int64_t minuteBoundaries(const DateTime& from, const DateTime& to);
    static int64_t hourBoundaries(const DateTime& from, const DateTime& to);
    static int64_t dayBoundaries(const DateTime& from, const DateTime& to);

    // Database timestamp text: "2024/3/5 08:07:09" (no leading zeros in the date, two digits in the time).
    QString toDbText() const;
    // The date part alone, "2024/3/5".
    QString toDbDateText() const;
    // Reads "y/m/d h:mm:ss" or "y-m-d hh:mm:ss" (also date alone); nothing when the text is not a valid time.
    static std::optional<DateTime> parseDbText(const QString& text);

    auto operator<=>(const DateTime&) const = default;

private:
    int64_t secondOfDay() const;
    int64_t seconds_ = 0;
};

// Days of January .. December of `year` (Gregorian leap years).
std::array<int, 12> monthLengths(int year);

// Weekday 0..6 (0 = Sunday) of the first day of month `monthin` (1..12) of `year`. The weekday of day d of
// that month is (Getfirstday + d - 1) mod 7. Error 9 for a month outside 1..12.
int Getfirstday(int year, int monthin);

} // namespace lv
