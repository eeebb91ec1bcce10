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

// Whether a reply to one request could also be a reply to the other: the same part asked the same thing.
bool sameAsk(const ReplyLedger::Request& a, const ReplyLedger::Request& b)
{
    return a.part == b.part && a.context.link == b.context.link && a.context.adress == b.context.adress
           && a.context.anticipateLong == b.context.anticipateLong;
}

} // namespace

bool ReplyLedger::pastWait(const Request& request) const
{
    return Clock::instance().tickCount() - request.sentAt > LongestReplyWaitMs;
}

std::optional<ReplyLedger::Request> ReplyLedger::takeLate(std::deque<Request>& requests,
                                                         const std::function<bool(const Request&)>& chosen)
{
    const std::optional<Request> taken = take(requests, chosen);
    if (taken)
        lateParts_.insert(taken->part);
    return taken;
}

std::optional<ReplyLedger::Request> ReplyLedger::take(std::deque<Request>& requests, const std::function<bool(const Request&)>& chosen)
{
    const auto found = std::find_if(requests.begin(), requests.end(), chosen);
    if (found == requests.end())
        return std::nullopt;
    const Request taken = *found;
    requests.erase(found);
    return taken;
}

uint64_t ReplyLedger::sent(const LinkPort* line, DevicePart part, std::optional<int> sender, const ReplyContext& context)
{
    lines_[line].push_back(Request{++lastId_, part, sender, context, Clock::instance().tickCount()});
    return lastId_;
}

bool ReplyLedger::owed(const LinkPort* line, uint64_t id)
{
    const std::deque<Request>& requests = lines_[line];
    return std::any_of(requests.begin(), requests.end(), [&](const Request& r) { return r.id == id && !pastWait(r); });
}

std::vector<ReplyLedger::LateReply> ReplyLedger::waiting(const LinkPort* line, const std::vector<LineReply>& replies)
{
    std::deque<Request>& requests = lines_[line];
    // Bytes that name no sender can be told apart only where one part was asked, or where every request
    // recorded has its reply waiting (none was lost): they then came in the order of their requests.
    const bool onePart = !requests.empty() && std::all_of(requests.begin(), requests.end(), [&](const Request& r) {
        return r.part == requests.front().part;
    });
    const bool eachAnswered = replies.size() == requests.size();
    std::vector<LateReply> late;
    for (const LineReply& reply : replies) {
        const auto request = takeLate(requests, [&](const Request& r) { return reply.sender ? r.sender == reply.sender : onePart || eachAnswered; });
        if (request)
            late.push_back({*request, reply.bytes});
    }
    std::erase_if(requests, [this](const Request& r) { return pastWait(r); });
    return late;
}

std::pair<std::vector<ReplyLedger::LateReply>, QByteArray> ReplyLedger::read(const LinkPort* line, uint64_t current,
                                                                             const std::vector<LineReply>& replies, const Fits& fits)
{
    std::deque<Request>& requests = lines_[line];
    const auto found = std::find_if(requests.begin(), requests.end(), [&](const Request& r) { return r.id == current; });
    const std::optional<Request> read = found == requests.end() ? std::nullopt : std::optional<Request>(*found);
    const DevicePart readPart = read ? read->part : DevicePart{-1, -1};

    std::vector<LateReply> late;
    QByteArray mine;
    for (auto reply = replies.begin(); reply != replies.end(); ++reply) {
        std::function<bool(const Request&)> earlier = [&](const Request& r) { return r.id != current && canAnswer(*reply, r, readPart); };
        if (read && canAnswer(*reply, *read, readPart)) {
            // It may be the current request's reply. It answers an earlier request only when a later reply
            // in the same read can be the current one's, or when the earlier request asked something else
            // and the reply fits it: a lost frame never makes either.
            const bool secondReply = std::any_of(reply + 1, replies.end(), [&](const LineReply& r) { return canAnswer(r, *read, readPart); });
            // A reply that names no sender and is followed by another is the oldest owed request's, whichever
            // part sent it: replies come in the order of their requests.
            earlier = [&, secondReply](const Request& r) {
                if (r.id == current)
                    return false;
                if (secondReply)
                    return !reply->sender || canAnswer(*reply, r, readPart);
                return canAnswer(*reply, r, readPart) && !sameAsk(r, *read) && fits(reply->frame, r);
            };
        }
        if (const auto request = takeLate(requests, earlier))
            late.push_back({*request, reply->bytes});
        else
            mine += reply->bytes; // this request's reply, or a reply from a sender no request on the line asked
    }
    if (!mine.isEmpty())
        forget(line, current);
    return {late, mine};
}

std::optional<ReplyLedger::Request> ReplyLedger::spoiledBy(const LinkPort* line, DevicePart readPart)
{
    return take(lines_[line], [&](const Request& r) { return !pastWait(r) && r.part != readPart && lateParts_.count(r.part); });
}

void ReplyLedger::forget(const LinkPort* line, uint64_t id)
{
    std::erase_if(lines_[line], [id](const Request& r) { return r.id == id; });
}

} // namespace lv
