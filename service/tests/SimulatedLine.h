// A line with simulated devices behind it, for poll-loop tests where timing and faults matter. Each request
// reaches the device it names (Modbus address or ASCII number); the device's reply comes back after the
// delay its fate gives, or is lost, or comes garbled. Replies arrive by the clock's tick count, in the order
// they arrive. Every reply carries a serial number no other reply carries (the first data word of a Modbus
// read, the third of a UPS alarm read, whose alarm words are 0; the output power of an ASCII reply) and, in
// its other data bytes, a mark of its sender and register. The line keeps what it served for each request,
// so a test can tell whether a value the poll loop took is the reply to the request it was read for.
#pragma once

#include "links/LinkPort.h"
#include "platform/Clock.h"
#include "shared/Jbus.h"
#include "tests/support/DeviceTestSupport.h"

#include <QByteArray>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace lv::test {

class SimulatedLine : public LinkPort {
public:
    struct Fate {
        int delayMs = 0;
        bool lost = false;
        bool garbled = false;
    };
    // The fate of the n-th request (from 0) that reaches the device at `address`.
    using Schedule = std::function<Fate(int address, int n)>;
    // The register an ASCII request asks for, as the line records it.
    static constexpr int kAsciiRegister = -1;
    // The UPS part's alarm block: its two alarm words are always 0.
    static constexpr int kUpsAlarmRegister = 0x1040;

    SimulatedLine(int pollIntervalMs, std::set<int> devices, Schedule schedule, int reportLength = 0)
        : interval_(pollIntervalMs), devices_(std::move(devices)), schedule_(std::move(schedule)), reportLength_(reportLength)
    {
    }

    // The mark of a Modbus reply's data bytes from `address` for register `reg`: never 0.
    static char mark(int address, int reg) { return char(uint8_t(address * 31 + reg * 7) | 1); }

    // Whether `data` (a Modbus read's data bytes, or an ASCII reply's serial as text) is what the device
    // served for a request to (`address`, `reg`) sent at most `windowMs` before the latest such request.
    bool servedRecently(int address, int reg, const QByteArray& data, int64_t windowMs) const
    {
        const auto latest = std::find_if(asked_.rbegin(), asked_.rend(), [&](const Asked& a) { return a.address == address && a.reg == reg; });
        return std::any_of(asked_.rbegin(), asked_.rend(), [&](const Asked& a) {
            return a.address == address && a.reg == reg && a.sentAt >= latest->sentAt - windowMs && !a.data.isEmpty() && a.data == data;
        });
    }
    // Devices whose reply ever came after the read one poll interval after its request; devices that ever
    // garbled a reply.
    const std::set<int>& everLate() const { return everLate_; }
    // Whether a reply of the device came between `fromMs` and `toMs` after its request.
    bool delayedBetween(int address, int64_t fromMs, int64_t toMs) const
    {
        return std::any_of(asked_.begin(), asked_.end(), [&](const Asked& a) {
            return a.address == address && a.delayMs && *a.delayMs >= fromMs && *a.delayMs <= toMs;
        });
    }
    const std::set<int>& everGarbled() const { return everGarbled_; }
    int requests(int address) const
    {
        return int(std::count_if(asked_.begin(), asked_.end(), [&](const Asked& a) { return a.address == address; }));
    }

    bool TestConnect() override { return true; }
    bool Connect() override { return true; }
    void SendCommand(const QString&, bool) override {}
    QString GetReceive() override { return {}; }
    void SendCommandB(const QByteArray& Command, bool) override
    {
        const QByteArray frame = reportLength_ > 0 ? Command.mid(3, uint8_t(Command[2])) : Command;
        const bool ascii = frame.startsWith('\x02') && frame.contains("31Ra"); // a Modbus request to address 2 starts with 02 too
        const int address = ascii ? frame.mid(1, 2).toInt() : (frame.isEmpty() ? -1 : uint8_t(frame[0]));
        if (!devices_.count(address))
            return;
        const int reg = ascii ? kAsciiRegister : (uint8_t(frame[2]) << 8 | uint8_t(frame[3]));
        const Fate fate = schedule_(address, requests(address));
        asked_.push_back({address, reg, Clock::instance().tickCount(), {}, std::nullopt});
        if (fate.lost)
            return;
        asked_.back().delayMs = fate.delayMs;
        const int serial = ++lastSerial_;
        QByteArray reply = ascii ? asciiReplyOf(address, serial) : modbusReplyOf(frame, serial);
        if (fate.garbled) {
            reply[reply.size() - 1] = char(reply[reply.size() - 1] ^ 0x5A);
            everGarbled_.insert(address);
        } else {
            asked_.back().data = ascii ? QByteArray::number(serial) : reply.mid(3, uint8_t(reply[2]));
        }
        if (fate.delayMs > interval_)
            everLate_.insert(address);
        if (reportLength_ > 0)
            reply = (bytes({0}) + reply).leftJustified(reportLength_, '\0');
        inFlight_.emplace(Clock::instance().tickCount() + fate.delayMs, reply);
    }
    bool GetReceiveB(QByteArray& RecByte) override
    {
        RecByte = arrived();
        return !RecByte.isEmpty();
    }
    QByteArray DiscardWaiting() override { return reportLength_ > 0 ? QByteArray() : arrived(); }
    void DisConnect() override {}
    bool GetIsSetting() override { return true; }
    void SetIsSetting(bool) override {}
    int ReportLength() const override { return reportLength_; }

private:
    struct Asked {
        int address, reg;
        int64_t sentAt;
        QByteArray data; // what its reply carried; empty when it was lost or garbled
        std::optional<int> delayMs; // when its reply came; nothing when it was lost
    };

    // The replies that have come by now, in the order they came. A USB adapter holds one report: the
    // newest.
    QByteArray arrived()
    {
        QByteArray bytes;
        const auto end = inFlight_.upper_bound(Clock::instance().tickCount());
        for (auto it = inFlight_.begin(); it != end; ++it)
            bytes = reportLength_ > 0 ? it->second : bytes + it->second;
        inFlight_.erase(inFlight_.begin(), end);
        return bytes;
    }
    static QByteArray modbusReplyOf(const QByteArray& request, int serial)
    {
        const int address = uint8_t(request[0]);
        const int reg = uint8_t(request[2]) << 8 | uint8_t(request[3]);
        const int count = uint8_t(request[5]);
        QByteArray data(2 * count, mark(address, reg));
        const int at = reg == kUpsAlarmRegister && count > 2 ? 4 : 0;
        if (at > 0)
            data.replace(0, at, QByteArray(at, '\0'));
        data[at] = char(serial >> 8);
        data[at + 1] = char(serial & 0xFF);
        return readReply(data, address);
    }
    static QByteArray asciiReplyOf(int number, int serial)
    {
        return asciiReply(asciiFields(QStringLiteral("00"), {{14, QString::number(serial * 100)}}), "00", number);
    }

    int interval_;
    std::set<int> devices_;
    Schedule schedule_;
    int reportLength_;
    std::vector<Asked> asked_;
    std::multimap<int64_t, QByteArray> inFlight_;
    std::set<int> everLate_;
    std::set<int> everGarbled_;
    int lastSerial_ = 0;
};

} // namespace lv::test
