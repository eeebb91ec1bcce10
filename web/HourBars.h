// The hourly energy bars of the graph page: one day's energy hour by hour from the devices' hourly tables
// in Data1.mdb, and for today the running hour from the raw samples, which have no hourly row yet.
#pragma once

#include "platform/Values.h"

#include <array>
#include <optional>

namespace lv {

class Data1Link;
class WebHost;

// Fills `HourBars` (all 24 set to 0 first) for device `machine` of the host's Machine array, or for all
// devices added together when `machine` is -1, and the day year/month/day. A value is an hour's average
// output power, that is the hour's energy; the running hour of today is the sum of its raw samples times
// the save period over 3600 s. Every failure is passed over: no Data1.mdb or an unknown device leaves the
// bars at 0, a device whose tables or queries fail adds nothing, a row without a usable hour or value is
// skipped.
void BuildHourBars(const WebHost& host, std::array<double, 24>& HourBars, Integer machine, Integer year, Integer month,
                   Integer day);

// The same bars over the server's kept connection to Data1.mdb. The hourly rows are read once and kept
// until the hour or the day of the clock changes, or other bars are asked for; today's running hour is read
// from the raw samples every time.
class HourBarsSource {
public:
    void build(const WebHost& host, Data1Link& data1, std::array<double, 24>& HourBars, Integer machine, Integer year,
               Integer month, Integer day);

private:
    struct Key {
        Integer machine, year, month, day;
        int clockYear, clockMonth, clockDay, clockHour;
        size_t devices;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> cached_;
    std::array<double, 24> finished_{};
};

} // namespace lv
