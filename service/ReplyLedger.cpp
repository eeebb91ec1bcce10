// The requests each line owes a reply, oldest first, and which of them each reply answers.
#include "service/ReplyLedger.h"

#include "platform/Clock.h"

#include <algorithm>

namespace lv {

namespace {

// Whether the reply can come from the part the request asked: by the sender it names, else by the part
// whose request is read.
bool canAnswer(const LineReply& reply, const ReplyLedger::Request& request, DevicePart readPart)
{
    return reply.sender ? request.sender == reply.sender : request.part == readPart;
}

// Whether two requests asked the same thing.
bool sameAsk(const ReplyContext& a, const ReplyContext& b)
{
    return a.link == b.link && a.adress == b.adress && a.anticipateLong == b.anticipateLong;
}

} // namespace

bool ReplyLedger::pastWait(const Request& request) const
{
    return Clock::instance().tickCount() - request.sentAt > LongestReplyWaitMs;
}

bool ReplyLedger::possiblyAnswerable(const Request& request) const
{
    return Clock::instance().tickCount() - request.sentAt <= (request.mayComeLate ? LatestReplyMs : LongestReplyWaitMs);
}

std::optional<ReplyLedger::LateReply> ReplyLedger::take(std::deque<Request>& requests, const std::function<bool(const Request&)>& chosen,
                                                         const QByteArray& reply)
{
    const auto found = std::find_if(requests.begin(), requests.end(), chosen);
    if (found == requests.end())
        return std::nullopt;
    const LateReply taken{*found, reply, found->waited && possiblyAnswerable(*found)};
    unanswered_.erase(found->part);
    requests.erase(found);
    return taken;
}

uint64_t ReplyLedger::sent(const LinkPort* line, DevicePart part, std::optional<int> sender, const ReplyContext& context, bool waited)
{
    // A reply that names no sender could not be told from another part's: it may come late whatever the
    // part's record.
    const bool silent = unanswered_[part] >= SilentRequests;
    lines_[line].push_back(Request{++lastId_, part, sender, context, Clock::instance().tickCount(), waited, waited || !sender, !silent});
    return lastId_;
}

bool ReplyLedger::owed(const LinkPort* line, uint64_t id)
{
    const std::deque<Request>& requests = lines_[line];
    return std::any_of(requests.begin(), requests.end(), [&](const Request& r) { return r.id == id && !pastWait(r); });
}

bool ReplyLedger::heldBack(const LinkPort* line, DevicePart part, std::optional<int> sender, const ReplyContext& context)
{
    const std::deque<Request>& requests = lines_[line];
    return std::any_of(requests.begin(), requests.end(), [&](const Request& r) {
        if (!r.holdsLine || r.sender != sender || !possiblyAnswerable(r))
            return false;
        const bool waitRanOut = r.mayComeLate && pastWait(r);
        const bool anotherPartNameless = !sender && r.part != part;
        // Where replies name their sender, another step of the part whose reply has the same length.
        const bool sameShape = sender && r.part == part && !sameAsk(r.context, context) && r.context.anticipateLong == context.anticipateLong;
        return waitRanOut || anotherPartNameless || sameShape;
    });
}

std::vector<ReplyLedger::LateReply> ReplyLedger::waiting(const LinkPort* line, const std::vector<LineReply>& replies)
{
    std::deque<Request>& requests = lines_[line];
    // Bytes that name no sender can be told apart only where one part was asked, or where every request
    // recorded has its reply waiting (none was lost: they came in the order of their requests).
    const bool onePart = !requests.empty() && std::all_of(requests.begin(), requests.end(), [&](const Request& r) {
        return r.part == requests.front().part;
    });
    const bool eachAnswered = replies.size() == requests.size();
    std::vector<LateReply> late;
    for (const LineReply& reply : replies) {
        const auto answered = take(requests, [&](const Request& r) { return reply.sender ? r.sender == reply.sender : onePart || eachAnswered; },
                                   reply.bytes);
        if (answered)
            late.push_back(*answered);
    }
    forgetUnanswerable(requests);
    return late;
}

void ReplyLedger::forgetUnanswerable(std::deque<Request>& requests)
{
    std::erase_if(requests, [this](const Request& r) {
        if (possiblyAnswerable(r))
            return false;
        int& count = unanswered_[r.part];
        count = std::min(count + 1, SilentRequests);
        return true;
    });
}

ReplyLedger::Sorted ReplyLedger::read(const LinkPort* line, uint64_t current, const std::vector<LineReply>& replies)
{
    std::deque<Request>& requests = lines_[line];
    const auto found = std::find_if(requests.begin(), requests.end(), [&](const Request& r) { return r.id == current; });
    const std::optional<Request> read = found == requests.end() ? std::nullopt : std::optional<Request>(*found);
    const DevicePart readPart = read ? read->part : DevicePart{-1, -1};

    Sorted sorted;
    for (auto reply = replies.begin(); reply != replies.end(); ++reply) {
        std::function<bool(const Request&)> earlier = [&](const Request& r) { return r.id != current && canAnswer(*reply, r, readPart); };
        const bool mayBeMine = read && canAnswer(*reply, *read, readPart);
        if (mayBeMine) {
            // It answers an earlier request only when a later reply in the same read can be the current
            // one's: a lost frame never makes that. A reply that names no sender and is followed by another
            // is the oldest owed request's, whichever part sent it: replies come in the order of their requests.
            const bool secondReply = std::any_of(reply + 1, replies.end(), [&](const LineReply& r) { return canAnswer(r, *read, readPart); });
            earlier = [&, secondReply](const Request& r) {
                return r.id != current && secondReply && (!reply->sender || canAnswer(*reply, r, readPart));
            };
        }
        if (const auto answered = take(requests, earlier, reply->bytes))
            sorted.late.push_back(*answered);
        else if (mayBeMine || !reply->sender)
            sorted.mine += reply->bytes;
        else
            sorted.stray.push_back(*reply);
    }
    if (!sorted.mine.isEmpty()) {
        unanswered_.erase(readPart);
        std::erase_if(requests, [current](const Request& r) { return r.id == current; });
    }
    return sorted;
}

} // namespace lv
