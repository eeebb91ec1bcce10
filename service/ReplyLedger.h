// Which request a reply on a shared line answers: the one home of that rule. Every request the poll loop
// sends is recorded with the part that must answer it, the sender its reply names (where replies name one)
// and what its reply must be. A line's replies come in the order their requests went out, but a frame can
// also be lost, and a lost frame must not be taken for a late reply. So a reply is taken for a late one only
// on evidence that cannot be a lost frame:
//   - bytes already waiting on the line before the next send;
//   - a reply in the read of another request, when it names another sender;
//   - a second reply in one read: the first is the oldest owed request's that it can answer (of any part
//     where it names no sender, as replies come in the order of their requests);
//   - a reply that fits an earlier request which differs from the one being read (another step of the part)
//     and fits it as well as the current one: the two cannot be told apart (the hybrid's UPS status and
//     alarm reads), and the earlier one's reply comes first.
// A reply that comes in the read of a request sent again (the same step of the same part) is that request's
// reply; the missed one stays owed until the longest wait, and only a further reply proves it late.
//
// A request past its longest wait is no longer owed, but it is kept until the next send on its line, so
// the bytes waiting there are still known for its part's late reply however long the line was idle:
// bytes that name its sender, or that name none on a line where only that part was asked (or where as many
// replies wait as requests were recorded, so that none was lost and they came in the order of the requests).
#pragma once

#include "device/protocol/DeviceProtocol.h"
#include "platform/Values.h"

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace lv {

class LinkPort;

// The longest the poll loop waits for the reply of a device seen to answer late, in milliseconds. A reply
// later than this can still meet a later request on the line.
inline constexpr int64_t LongestReplyWaitMs = 2000;

// A device part that answers requests: the device's index in the Machine array and its link number.
using DevicePart = std::pair<Integer, Integer>;

// One reply cut from the bytes read: the bytes as the line carried them, the frame as the device's decoder
// sees it (out of its USB report), and the sender that frame names, if any.
struct LineReply {
    QByteArray bytes;
    QByteArray frame;
    std::optional<int> sender;
};

class ReplyLedger {
public:
    struct Request {
        uint64_t id = 0;
        DevicePart part;
        std::optional<int> sender; // the address its reply must come from; nothing where replies name none
        ReplyContext context;      // where its reply lands and how long it must be
        int64_t sentAt = 0;        // the clock's tick count at the send
    };
    struct LateReply {
        Request request;
        QByteArray bytes;
    };
    // Whether a reply frame is a good reply to the request (its check, length and sender).
    using Fits = std::function<bool(const QByteArray& frame, const Request& request)>;

    // Records a request sent over `line` now; its id.
    uint64_t sent(const LinkPort* line, DevicePart part, std::optional<int> sender, const ReplyContext& context);
    // Whether the request is still owed its reply: not answered, and its longest wait not over.
    bool owed(const LinkPort* line, uint64_t id);
    // The replies that waited on the line before a send: the late replies among them, each with the request
    // it answers. Requests past their longest wait are forgotten afterwards.
    std::vector<LateReply> waiting(const LinkPort* line, const std::vector<LineReply>& replies);
    // The replies read for request `current`: the late replies of earlier requests, and the bytes that are
    // the current request's reply (empty when none are). Where some are, the request is no longer owed.
    std::pair<std::vector<LateReply>, QByteArray> read(const LinkPort* line, uint64_t current,
                                                       const std::vector<LineReply>& replies, const Fits& fits);
    // Bytes read for a request of `readPart` that name no sender and fail their check: the late reply, run
    // into this one's, of the oldest request owed on the line by another part that has answered late before
    // (taken off the line); nothing where no such part owes one. A part never seen late is never charged.
    std::optional<Request> spoiledBy(const LinkPort* line, DevicePart readPart);

private:
    // The request is answered: no longer owed.
    void forget(const LinkPort* line, uint64_t id);
    bool pastWait(const Request& request) const;
    // Takes the oldest request that `chosen` picks from `requests`.
    std::optional<Request> take(std::deque<Request>& requests, const std::function<bool(const Request&)>& chosen);
    // The same for a late reply: the request's part has answered late.
    std::optional<Request> takeLate(std::deque<Request>& requests, const std::function<bool(const Request&)>& chosen);

    std::map<const LinkPort*, std::deque<Request>> lines_;
    // Every part that has answered late in this run.
    std::set<DevicePart> lateParts_;
    uint64_t lastId_ = 0;
};

} // namespace lv
