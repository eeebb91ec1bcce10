// The requests each line owes a reply, oldest first.
#include "service/ReplyLedger.h"

#include "platform/Clock.h"

#include <algorithm>

namespace lv {

std::deque<ReplyLedger::Request>& ReplyLedger::owedOn(const LinkPort* line)
{
    std::deque<Request>& requests = lines_[line];
    const int64_t now = Clock::instance().tickCount();
    while (!requests.empty() && now - requests.front().sentAt > LongestReplyWaitMs)
        requests.pop_front();
    return requests;
}

uint64_t ReplyLedger::sent(const LinkPort* line, DevicePart part, std::optional<int> sender)
{
    owedOn(line).push_back(Request{++lastId_, part, sender, Clock::instance().tickCount()});
    return lastId_;
}

bool ReplyLedger::owed(const LinkPort* line, uint64_t id)
{
    const std::deque<Request>& requests = owedOn(line);
    return std::any_of(requests.begin(), requests.end(), [id](const Request& r) { return r.id == id; });
}

std::optional<ReplyLedger::Request> ReplyLedger::takeOldest(const LinkPort* line, const std::function<bool(const Request&)>& fits)
{
    std::deque<Request>& requests = owedOn(line);
    const auto found = std::find_if(requests.begin(), requests.end(), fits);
    if (found == requests.end())
        return std::nullopt;
    const Request taken = *found;
    requests.erase(found);
    return taken;
}

void ReplyLedger::forget(const LinkPort* line, uint64_t id)
{
    std::deque<Request>& requests = owedOn(line);
    std::erase_if(requests, [id](const Request& r) { return r.id == id; });
}

} // namespace lv
