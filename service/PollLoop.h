// Timer1 of the main window: the poll loop. Each tick does one thing for one link of one device:
// reconnect the link, send its one-time set-up frame, send the next request, or read the reply and hand it
// to the device's PotocalToData. It visits links 0..AdjunctNum of device 0, then of device 1, and so on,
// wrapping after the last device. Nothing waits: a request goes out on one tick and its reply is read on
// the next one, so the interval is also the time a device has to answer. A device part seen to answer
// later than that is waited for: each of its requests gets read ticks until its reply comes, up to
// LongestReplyWaitMs, with nothing else sent meanwhile, until it has answered within the interval for a
// while; one that has never answered late gets one tick. A waited-for request whose wait ran out may still
// be answered: until its reply came (it is then that request's reply) or LatestReplyMs passed, no request
// goes out on its line whose reply could not be told from that one's (ReplyLedger::heldBack); the line is
// looked at instead.
// Bytes that come on a line go to the request they answer (ReplyLedger.h), never to the one being read.
//
// In debug mode it writes the frame log and the counters that the debug view shows.
#pragma once

#include "device/ConnectObj.h"
#include "platform/DateTime.h"
#include "platform/LvTimer.h"
#include "service/ReplyLedger.h"
#include "service/RequestFrames.h"
#include "platform/Values.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace lv {

class LinkPort;
class Machine;

class PollLoop : public QObject {
    Q_OBJECT
public:
    // The link control of a kind and index in the main window's arrays; nullptr when there is none.
    using LinkLookup = std::function<LinkPort*(EnumConnectType kind, int index)>;

    // `machines` is the main window's Machine array (element 0 always there); it is read at every tick.
    PollLoop(const std::vector<std::unique_ptr<Machine>>& machines, LinkLookup links, QObject* parent = nullptr);

    // The poll timer: created stopped; start-up sets its interval from Config.qcf and enables it. Its
    // ticks run tick() behind the event-loop boundary.
    LvTimer Timer1;

    // One poll step. Every statement that fails is passed over and the tick goes on with the next one.
    void tick();
    // After each reply: takes the link's step count and moves to the next step, or to the next link
    // after the last step.
    void AdvanceStep();
    // Moves to the next link of the device, or to link 0 of the next device to be polled, wrapping.
    void NextLink();

    // Devices refused at start-up (their addresses do not fit a frame): never sent a frame. With every
    // device refused the loop polls nothing and says so once.
    std::set<int> RefusedDevices;

    Integer PollMachine = 0;
    Integer PollLink = 0;
    Integer PollStep = 0;
    Integer PollStepCount = 0;
    LinkPort* CurrentLink = nullptr;
    RequestState Request; // RequestFrame, ReplyAddress, ReplyLength
    QByteArray ReplyFrame;
    QByteArray ReplyBody;

    // Debug view: log lines and counters, only while DebugMode is set.
    bool DebugMode = false;
    Long SendCount = 0;
    Long CrcOkCount = 0;
    Long CrcFailCount = 0;
    Long NoRespondCount = 0;
    DateTime StartTime;

    // The captions of Label1(0..13) at time `now`. Labels 10..13 are left as they are while SendCount is 0.
    void refreshLabels(std::array<QString, 14>& Label1, const DateTime& now) const;

signals:
    // A line for the top of the debug log (debug mode only).
    void DebugLine(const QString& line);
    // The end of a tick in debug mode: the labels are to be refreshed.
    void TickDone();

private:
    Machine& device() const;
    // Moves from a refused device to link 0 of the next one that is polled.
    void skipRefused();
    // The device counts a missed poll on the current link and drops the link when it still counts as
    // connected; then the loop moves on.
    void missedPoll(Machine& D);
    // Sends the current step's request, unless the line must first show whether an earlier request's
    // reply still comes: then this tick only looks at the line.
    void send(Machine& D);
    // Before a send: bytes still waiting on the current link from an earlier exchange are taken out and go
    // to the request they answer, where the ledger knows it (earlierReply); the requests among them that
    // had their reply after their wait. `readReport`: a USB adapter's report is read too (while a send is
    // held back, a late reply can only be seen there).
    std::vector<ReplyLedger::Request> discardLateReply(const Machine& D, bool readReport);
    void read(Machine& D);
    // The bytes read for the current request, sorted by the ledger: late replies of earlier requests go to
    // their devices, replies of senders nobody asked are set aside; the rest is this request's reply.
    // Nothing when nothing of them is this request's.
    std::optional<QByteArray> replyOf(const Machine& D, const QByteArray& bytes);
    // No reply for the current request on this tick (`othersOnly`: bytes came, but none of them its): a
    // request not yet given a whole poll interval, or read while its wait lasts where only others' replies
    // came or its part is waited for, is read again; otherwise the poll is missed.
    void noReply(Machine& D, bool othersOnly);
    // A reply of the part came: one more on time, or the count starts again.
    void countWait(DevicePart part);
    // The previous look at the current link (read or discard), and this one now: bytes found now came
    // after the previous look.
    int64_t lookAtLine();
    // A reply to an earlier request: after its wait, it is that request's reply and goes to its device
    // (true); else it is a late reply. `lookedBefore`: the look at the line before the one that found it.
    bool earlierReply(const ReplyLedger::LateReply& reply, int64_t lookedBefore);
    // Bytes that answer an earlier request, found by a look at the line that followed one at `lookedBefore`:
    // counted against its device part, which is waited for from now on.
    void lateReply(const ReplyLedger::Request& request, const QByteArray& bytes, int64_t lookedBefore);
    // A reply that names a sender no request on its line asked: set aside, logged once for the line.
    void strayReply(const LineReply& reply);
    QString partName(DevicePart part) const;
    // The kind and number of the line a device part answers on ("RS232 line 0").
    QString lineName(DevicePart part) const;
    void debugLine(const QString& line);

    const std::vector<std::unique_ptr<Machine>>& machines_;
    LinkLookup links_;
    ReplyLedger ledger_;
    // The request sent last, and when; the next read is for it.
    uint64_t currentRequest_ = 0;
    int64_t currentSentAt_ = 0;
    // When each line was last looked at (read or discarded).
    std::map<const LinkPort*, int64_t> lastLook_;
    // The lines that have carried a reply nobody asked for (logged once each).
    std::set<const LinkPort*> strayLogged_;
    // The device parts seen to answer late, each with its replies in a row that came within the poll
    // interval; waited for until that count is reached.
    std::map<DevicePart, int> waitedFor_;
    // The read ticks the current request has had beyond its first.
    int extraReads_ = 0;
    bool serialSetupLogged_ = false;
    bool nothingToPollLogged_ = false;
};

// The bytes of a frame as the debug log writes them: each byte as a blank and its hexadecimal digits,
// two digits when both are decimal digits ("01", "14"), else as they come ("C0", "A", "1F").
QString debugHex(const QByteArray& frame);

} // namespace lv
