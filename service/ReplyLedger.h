// Which request a reply on a shared line answers. Every request the poll loop sends is owed its reply from
// the send until its reply is read, or until the longest wait for a reply has passed. A line's replies come
// in the order their requests went out, so bytes that arrive are given to the oldest owed request that can
// have sent them (by the sender a Modbus reply names, else by the device part or the line): a late reply is
// charged to the device whose request it answers, never to the device being polled when it comes.
#pragma once

#include "platform/Values.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace lv {

class LinkPort;

// The longest the poll loop waits for the reply of a device seen to answer late, in milliseconds. A reply
// later than this can still meet a later request on the line.
inline constexpr int64_t LongestReplyWaitMs = 2000;

// A device part that answers requests: the device's index in the Machine array and its link number.
using DevicePart = std::pair<Integer, Integer>;

class ReplyLedger {
public:
    struct Request {
        uint64_t id = 0;
        DevicePart part;
        std::optional<int> sender; // the address its reply must come from; nothing where replies name none
        int64_t sentAt = 0;        // the clock's tick count at the send
    };

    // Records a request sent over `line` now; its id.
    uint64_t sent(const LinkPort* line, DevicePart part, std::optional<int> sender);
    // Whether the request is still owed its reply: not answered, and its longest wait not over.
    bool owed(const LinkPort* line, uint64_t id);
    // Takes the oldest request owed on the line that `fits`, off the line.
    std::optional<Request> takeOldest(const LinkPort* line, const std::function<bool(const Request&)>& fits);
    // The request is answered (or given up): no longer owed.
    void forget(const LinkPort* line, uint64_t id);

private:
    std::deque<Request>& owedOn(const LinkPort* line);

    std::map<const LinkPort*, std::deque<Request>> lines_;
    uint64_t lastId_ = 0;
};

} // namespace lv
