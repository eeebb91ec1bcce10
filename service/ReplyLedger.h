// Which request a reply on a shared line answers: the one home of that rule. Every request the poll loop
// sends is recorded with the part that must answer it, the sender its reply names (where replies name one)
// and what its reply must be. A line's replies come in the order their requests went out, but a frame can
// also be lost, and a lost frame must not be taken for a late reply. So a reply is taken for a late one only
// on evidence that cannot be a lost frame:
//   - bytes already waiting on the line before the next send;
//   - a reply in the read of another request, when it names another sender;
//   - a second reply in one read: the first is the oldest owed request's that it can answer (of any part
//     where it names no sender, as replies come in the order of their requests).
// A reply that comes in the read of a request sent again (the same step of the same part) is that request's
// reply; the missed one stays owed until the longest wait, and only a further reply proves it late. Another
// step of the part whose reply has the same shape (the hybrid's UPS status and alarm reads: one sender, one
// length) is not asked while the missed one is owed: nothing could tell their replies apart.
//
// A part seen to answer late may answer after the longest wait too, and where replies name no sender, any
// part may (nothing would tell its first late reply from another part's). Such a request stays possibly
// answerable up to LatestReplyMs after it went out, unless its reply comes first. Meanwhile no request whose
// reply the line could not tell from that one's goes out (heldBack): none to the same sender once its wait
// ran out, and where replies name no sender none to another part either. So a late reply is never taken
// for a request sent again or for the next device's, and the reply of a waited-for request that comes after
// its wait is still known for its reply (afterWait). A request sent again within the wait of a part never
// seen late is still sent at once: a lost frame is far more likely there, and costs one poll. A part whose
// last SilentRequests requests all went unanswered is taken for switched off or gone: its requests hold the
// line back no longer than their own read, so a dead device costs the poll one tick a visit, not a hold;
// its first reply after that may still meet the next request on its line.
//
// A request past its wait is kept until the next send on its line, so the bytes waiting there are still
// known for its part's late reply however long the line was idle: bytes that name its sender, or that name
// none on a line where only that part was asked (or where as many replies wait as requests were recorded, so
// that none was lost and they came in the order of the requests). A reply that names a sender no request on
// the line asked is nobody's (stray).
#pragma once

#include "device/protocol/DeviceProtocol.h"
#include "platform/Values.h"

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace lv {

class LinkPort;

// The longest the poll loop waits for the reply of a device seen to answer late, in milliseconds.
inline constexpr int64_t LongestReplyWaitMs = 2000;
// The latest a reply of a device seen to answer late (or of any device whose replies name no sender) is
// taken to be possible, in milliseconds after its request: until then no reply the line could not tell from
// it is asked for. A reply later than this can still meet a later request on the line.
inline constexpr int64_t LatestReplyMs = 2 * LongestReplyWaitMs;
// Unanswered requests in a row after which a part's requests hold its line back no more: as many misses as
// take a connected link down.
inline constexpr int SilentRequests = 4;

// A device part that answers requests: the device's index in the Machine array and its link number.
using DevicePart = std::pair<Integer, Integer>;

// One reply cut from the bytes read: the bytes as the line carried them, and the sender its frame names (out
// of its USB report, where it travels in one), if any.
struct LineReply {
    QByteArray bytes;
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
        bool waited = false;       // its part was waited for: seen to answer late
        bool mayComeLate = false;  // possibly answerable after its wait, up to LatestReplyMs
        bool holdsLine = true;     // requests its reply could not be told from wait for it: its part is not silent
    };
    // A reply to an earlier request than the one read: the reply of a waited-for request that came after
    // its wait, while the request was still possibly answerable (`afterWait`), or else a late reply.
    struct LateReply {
        Request request;
        QByteArray bytes;
        bool afterWait = false;
    };
    // The replies read for a request, sorted.
    struct Sorted {
        std::vector<LateReply> late;  // late replies of earlier requests
        std::vector<LineReply> stray; // replies naming a sender no request on the line asked
        QByteArray mine;              // the read request's reply; empty when none came
    };

    // Records a request sent over `line` now; its id. `waited`: its part has been seen to answer late.
    uint64_t sent(const LinkPort* line, DevicePart part, std::optional<int> sender, const ReplyContext& context, bool waited);
    // Whether the request is still owed its reply: not answered, and its longest wait not over.
    bool owed(const LinkPort* line, uint64_t id);
    // Whether a request of `part` to `sender` (nothing: a request whose reply names none) asking `context`
    // must not go out on the line yet: an earlier request is still possibly answerable, and the line could
    // not tell its reply from this one's.
    bool heldBack(const LinkPort* line, DevicePart part, std::optional<int> sender, const ReplyContext& context);
    // The replies that waited on the line before a send: the late replies among them, each with the request
    // it answers. Requests no longer possibly answerable are forgotten afterwards.
    std::vector<LateReply> waiting(const LinkPort* line, const std::vector<LineReply>& replies);
    // The replies read for request `current`. Where it has its reply, it is no longer owed.
    Sorted read(const LinkPort* line, uint64_t current, const std::vector<LineReply>& replies);

private:
    bool pastWait(const Request& request) const;
    // Its reply may still come: within its wait, or past it up to LatestReplyMs where it may come late.
    bool possiblyAnswerable(const Request& request) const;
    // Takes the oldest request that `chosen` picks from `requests`, with the reply that answers it.
    std::optional<LateReply> take(std::deque<Request>& requests, const std::function<bool(const Request&)>& chosen,
                                  const QByteArray& reply);

    // Forgets the requests whose replies can no longer come, each counted as unanswered for its part.
    void forgetUnanswerable(std::deque<Request>& requests);

    std::map<const LinkPort*, std::deque<Request>> lines_;
    // Each part's requests in a row that went unanswered; a reply of the part sets it back to 0.
    std::map<DevicePart, int> unanswered_;
    uint64_t lastId_ = 0;
};

} // namespace lv
