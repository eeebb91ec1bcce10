// The poll loop: one action per tick for one link of one device.
#include "service/PollLoop.h"

#include "platform/Clock.h"
#include "links/LinkPort.h"
#include "platform/LvError.h"
#include "device/Machine.h"

#include <QDebug>
#include <algorithm>
#include <utility>

namespace lv {

namespace {

// A part seen to answer late is waited for until it has answered within the poll interval this many times
// in a row: one reply on time proves little about a device whose delay wanders.
constexpr int kOnTimeRepliesToEndWait = 20;

// The replies that bytes read from a line hold: cut where each reply's header says it ends, as long as the
// piece cut off passes its check; the rest as one. A USB adapter's report is one reply, read for its sender
// from the frame it carries where the device's frames travel in reports.
std::vector<LineReply> repliesIn(const Machine& D, int reportLength, const QByteArray& bytes)
{
    const DeviceProtocol& family = D.Protocol();
    if (reportLength > 0) {
        const QByteArray frame = ReplyBodyOf(D, reportLength, bytes);
        return {LineReply{bytes, family.framesInUsbReport() ? family.replySender(frame) : std::nullopt}};
    }
    std::vector<LineReply> replies;
    QByteArray rest = bytes;
    for (int length = family.replyLength(rest); length > 0 && length < rest.size() && family.passesCheck(rest.left(length));
         length = family.replyLength(rest)) {
        const QByteArray reply = rest.left(length);
        replies.push_back({reply, family.replySender(reply)});
        rest = rest.mid(length);
    }
    replies.push_back({rest, family.replySender(rest)});
    return replies;
}

} // namespace

PollLoop::PollLoop(const std::vector<std::unique_ptr<Machine>>& machines, LinkLookup links, QObject* parent)
    : QObject(parent), Timer1(this, 0, false), machines_(machines), links_(std::move(links))
{
    connect(&Timer1, &LvTimer::tick, this, [this] { guardBoundary("Timer1", [this] { tick(); }); });
}

Machine& PollLoop::device() const
{
    if (PollMachine < 0 || size_t(PollMachine) >= machines_.size())
        throw LvError(SubscriptOutOfRange, QStringLiteral("Machine(%1)").arg(PollMachine));
    return *machines_[size_t(PollMachine)];
}

void PollLoop::tick()
{
    skipRefused();
    if (RefusedDevices.count(PollMachine)) {
        if (!nothingToPollLogged_) {
            nothingToPollLogged_ = true;
            qWarning("Every device of Config.qcf is refused: nothing is polled");
        }
        return;
    }
    Machine* D = nullptr;
    if (!passOver([&] { D = &device(); }))
        return;

    // Choose the link control. A device link that names no existing control is a missed poll: nothing is
    // sent over some other device's link.
    LinkPort* chosen = nullptr;
    passOver([&] {
        const EnumConnectType kind = D->GetConnectType(PollLink);
        chosen = links_(kind, toInteger(D->GetLineMun(PollLink)));
    });
    if (!chosen) {
        missedPoll(*D);
    } else {
        CurrentLink = chosen;
        bool connected = true;
        passOver([&] { connected = CurrentLink->TestConnect(); });
        if (!connected) {
            passOver([&] { CurrentLink->DisConnect(); });
            passOver([&] { CurrentLink->Connect(); });
            missedPoll(*D);
        } else {
            bool setupDone = false;
            passOver([&] { setupDone = CurrentLink->GetIsSetting(); });
            if (!setupDone) {
                // The step, the stage and the link stay: the next tick polls the same link again.
                bool toSend = false;
                passOver([&] { toSend = BuildSetupFrame(*D, PollLink, CurrentLink->ReportLength(), Request); });
                if (toSend)
                    passOver([&] { CurrentLink->SendCommandB(Request.RequestFrame, true); });
                else if (!serialSetupLogged_) {
                    // Serial links report their set-up as done; a link that does not is left without one.
                    serialSetupLogged_ = true;
                    qWarning("Syetem Alerm 1443: a serial link asked for a set-up frame (device %d, link %d); none is sent",
                             int(PollMachine), int(PollLink));
                }
                passOver([&] { CurrentLink->SetIsSetting(true); });
            } else if (D->Stage == 0) {
                send(*D);
            } else if (D->Stage == 1) {
                read(*D);
            }
        }
    }
    if (DebugMode)
        emit TickDone();
}

void PollLoop::missedPoll(Machine& D)
{
    passOver([&] { D.AddErrorConnect(PollLink); });
    passOver([&] {
        if (D.GetIsConnect(PollLink))
            D.DisConnect(PollLink);
    });
    passOver([&] { NextLink(); });
}

void PollLoop::send(Machine& D)
{
    // A frame whose building failed part-way goes out as far as it was built.
    passOver([&] { BuildRequestFrame(D, PollLink, PollStep, CurrentLink->ReportLength(), Request); });
    const ReplyContext context{PollLink, Request.ReplyAddress, Request.ReplyLength};
    std::optional<int> sender;
    passOver([&] { sender = D.Protocol().polledAddress(D.Addresses(), context); });
    const DevicePart part{PollMachine, PollLink};
    const std::vector<ReplyLedger::Request> answered = discardLateReply(D, ledger_.heldBack(CurrentLink, part, sender, context));
    if (std::any_of(answered.begin(), answered.end(), [&](const ReplyLedger::Request& r) {
            return r.part == part && r.context.adress == context.adress && r.context.anticipateLong == context.anticipateLong;
        })) {
        passOver([&] { AdvanceStep(); }); // this step's request, missed, has had its reply after all
        return;
    }
    if (ledger_.heldBack(CurrentLink, part, sender, context))
        return; // an earlier request's reply may still come, and could not be told from this one's
    passOver([&] { CurrentLink->SendCommandB(Request.RequestFrame, true); });
    currentRequest_ = ledger_.sent(CurrentLink, part, sender, context, waitedFor_.count(part) > 0);
    currentSentAt_ = Clock::instance().tickCount();
    extraReads_ = 0;
    D.Stage = 1;
    if (DebugMode) {
        debugLine(QStringLiteral("Send Data") + debugHex(Request.RequestFrame));
        ++SendCount;
    }
}

int64_t PollLoop::lookAtLine()
{
    const int64_t now = Clock::instance().tickCount();
    const auto [look, fresh] = lastLook_.emplace(CurrentLink, now);
    return fresh ? now : std::exchange(look->second, now);
}

std::vector<ReplyLedger::Request> PollLoop::discardLateReply(const Machine& D, bool readReport)
{
    // As a Modbus master flushes before each request: a reply that came after its read must not be read
    // as the reply to this request.
    QByteArray waiting;
    passOver([&] {
        if (CurrentLink->ReportLength() == 0)
            waiting = CurrentLink->DiscardWaiting();
        else if (QByteArray report; readReport && CurrentLink->GetReceiveB(report))
            waiting = report;
    });
    const int64_t lookedBefore = lookAtLine();
    std::vector<ReplyLedger::LateReply> late;
    passOver([&] {
        late = ledger_.waiting(CurrentLink, waiting.isEmpty() ? std::vector<LineReply>{} : repliesIn(D, CurrentLink->ReportLength(), waiting));
    });
    std::vector<ReplyLedger::Request> answered;
    for (const ReplyLedger::LateReply& reply : late)
        if (earlierReply(reply, lookedBefore))
            answered.push_back(reply.request);
    if (late.empty() && !waiting.isEmpty() && DebugMode)
        debugLine(QStringLiteral("Late reply discarded") + debugHex(waiting));
    return answered;
}

void PollLoop::read(Machine& D)
{
    bool received = false;
    passOver([&] { received = CurrentLink->GetReceiveB(ReplyFrame); });
    std::optional<QByteArray> reply;
    if (received && !passOver([&] { reply = replyOf(D, ReplyFrame); }))
        reply = ReplyFrame;
    if (!reply) {
        noReply(D, received);
        return;
    }
    countWait({PollMachine, PollLink});
    ReplyFrame = *reply;
    // The reply as the device's decoder sees it: out of its USB report where it travelled in one.
    ReplyBody = ReplyFrame;
    passOver([&] { ReplyBody = ReplyBodyOf(D, CurrentLink->ReportLength(), ReplyFrame); });
    // Judging the reply is the device's business: every reply, good or bad, advances the step.
    passOver([&] { D.PotocalToData(ReplyBody, Request.ReplyAddress, PollLink, Request.ReplyLength); });
    D.Stage = 0;
    passOver([&] { AdvanceStep(); });
    if (DebugMode) {
        // Each reply is judged by its own protocol's check, as the device's decoder sees it.
        bool crcOk = false;
        passOver([&] { crcOk = D.Protocol().passesCheck(ReplyBody); });
        debugLine(QStringLiteral("Receive ") + (crcOk ? QStringLiteral("CRC OK") : QStringLiteral("CRC FAIL"))
                  + debugHex(ReplyFrame));
        ++(crcOk ? CrcOkCount : CrcFailCount);
    }
}

std::optional<QByteArray> PollLoop::replyOf(const Machine& D, const QByteArray& bytes)
{
    const int64_t lookedBefore = lookAtLine();
    const ReplyLedger::Sorted sorted = ledger_.read(CurrentLink, currentRequest_, repliesIn(D, CurrentLink->ReportLength(), bytes));
    for (const ReplyLedger::LateReply& reply : sorted.late)
        earlierReply(reply, lookedBefore);
    for (const LineReply& stray : sorted.stray)
        strayReply(stray);
    if (sorted.mine.isEmpty())
        return std::nullopt;
    return sorted.mine;
}

void PollLoop::noReply(Machine& D, bool othersOnly)
{
    lookAtLine();
    const DevicePart part{PollMachine, PollLink};
    // A device is owed a whole poll interval however soon the read comes (ticks that catch up after a
    // pause of the loop come close together); a read that found only others' replies, another look; a
    // part that is waited for, its whole wait.
    const bool tooSoon = Clock::instance().tickCount() - currentSentAt_ < Timer1.interval();
    const bool owed = ledger_.owed(CurrentLink, currentRequest_);
    if (tooSoon || ((othersOnly || waitedFor_.count(part)) && owed)) {
        ++extraReads_;
        return; // read again on the next tick
    }
    if (DebugMode) {
        debugLine(QStringLiteral("NO Respond"));
        ++NoRespondCount;
    }
    passOver([&] { D.AddErrorConnect(PollLink); });
    D.Stage = 0;
    passOver([&] {
        // A part that has dropped its link (or never had it) is polled again on its next visit; a slow part
        // keeps its wait meanwhile, since its replies may still come after it.
        if (!D.GetIsConnect(PollLink))
            NextLink();
    });
}

void PollLoop::countWait(DevicePart part)
{
    const auto waited = waitedFor_.find(part);
    if (waited == waitedFor_.end())
        return;
    waited->second = extraReads_ == 0 ? waited->second + 1 : 0;
    if (waited->second < kOnTimeRepliesToEndWait)
        return;
    waitedFor_.erase(waited);
    qWarning().noquote() << QStringLiteral("%1: %2 replies in a row within the poll interval; its requests get one poll interval again")
                                .arg(partName(part)).arg(kOnTimeRepliesToEndWait);
}

bool PollLoop::earlierReply(const ReplyLedger::LateReply& reply, int64_t lookedBefore)
{
    if (!reply.afterWait) {
        lateReply(reply.request, reply.bytes, lookedBefore);
        return false;
    }
    const auto [machine, link] = reply.request.part;
    Machine& asked = *machines_[size_t(machine)];
    QByteArray body = reply.bytes;
    passOver([&] { body = ReplyBodyOf(asked, CurrentLink->ReportLength(), reply.bytes); });
    if (DebugMode)
        debugLine(QStringLiteral("Receive after its wait") + debugHex(reply.bytes));
    const ReplyContext& context = reply.request.context;
    passOver([&] { asked.PotocalToData(body, context.adress, link, context.anticipateLong); });
    return true;
}

void PollLoop::lateReply(const ReplyLedger::Request& request, const QByteArray& bytes, int64_t lookedBefore)
{
    if (DebugMode)
        debugLine(QStringLiteral("Late reply discarded") + debugHex(bytes));
    const auto [machine, link] = request.part;
    if (machine < 0 || size_t(machine) >= machines_.size())
        return;
    passOver([&] { machines_[size_t(machine)]->LateReply(link); });
    const auto [waited, fresh] = waitedFor_.emplace(request.part, 0);
    waited->second = 0;
    if (!fresh)
        return;
    // The reply came after the look before this one and by this one: that is all the line tells of its delay.
    const int64_t now = Clock::instance().tickCount();
    const int64_t earliest = std::max<int64_t>(lookedBefore - request.sentAt, 0) / 100 * 100;
    const int64_t latest = (now - request.sentAt + 99) / 100 * 100;
    qWarning().noquote() << QStringLiteral("%1: a reply came late, %2 to %3 ms after its request (poll interval %4 ms). "
                                           "Its requests are now waited for, up to %5 ms each, with nothing else sent "
                                           "meanwhile; a poll interval above its delay spares the wait")
                                .arg(partName(request.part)).arg(earliest).arg(latest).arg(Timer1.interval()).arg(LongestReplyWaitMs);
}

void PollLoop::strayReply(const LineReply& reply)
{
    if (DebugMode)
        debugLine(QStringLiteral("Stray reply discarded") + debugHex(reply.bytes));
    if (!strayLogged_.insert(CurrentLink).second)
        return;
    qWarning().noquote() << QStringLiteral("%1: a reply from address %2, which no request on the line asked, was set aside "
                                           "(logged once for the line)")
                                .arg(lineName({PollMachine, PollLink})).arg(reply.sender.value_or(-1));
}

QString PollLoop::lineName(DevicePart part) const
{
    const Machine& m = *machines_[size_t(part.first)];
    QString line;
    passOver([&] {
        static const char* const kinds[] = {"RS232", "USB", "RJ45"};
        line = QStringLiteral("%1 line %2").arg(QLatin1String(kinds[m.GetConnectType(part.second)])).arg(m.GetLineMun(part.second));
    });
    return line;
}

QString PollLoop::partName(DevicePart part) const
{
    return QStringLiteral("Device %1 link %2 (%3)").arg(machines_[size_t(part.first)]->GetTableName()).arg(part.second).arg(lineName(part));
}

void PollLoop::AdvanceStep()
{
    // The count is taken after the reply was handed on, so a command pushed meanwhile, or one the reply
    // took off, counts at once; ">=" lets a command's write end the cycle either way.
    Machine& D = device();
    PollStepCount = D.Protocol().stepCount(PollLink, D.GetCommandNum());
    ++PollStep;
    if (PollStep >= PollStepCount)
        NextLink();
}

void PollLoop::NextLink()
{
    PollStep = 0;
    ++PollLink;
    if (PollLink > device().AdjunctNum()) {
        PollLink = 0;
        ++PollMachine;
        if (size_t(PollMachine) >= machines_.size())
            PollMachine = 0;
        skipRefused();
    }
}

void PollLoop::skipRefused()
{
    // All devices refused: stays on a refused one, which the tick then leaves alone.
    for (size_t tried = 0; tried < machines_.size() && RefusedDevices.count(PollMachine); ++tried) {
        PollLink = 0;
        PollStep = 0;
        ++PollMachine;
        if (size_t(PollMachine) >= machines_.size())
            PollMachine = 0;
    }
}

void PollLoop::debugLine(const QString& line)
{
    emit DebugLine(line);
}

void PollLoop::refreshLabels(std::array<QString, 14>& Label1, const DateTime& now) const
{
    Label1[0] = QStringLiteral("Start Time:") + StartTime.toDbText();
    const int64_t elapsed = now.seconds() - StartTime.seconds();
    Label1[1] = QStringLiteral("Test Time:") + formatNumber(double(elapsed / 3600), QStringLiteral("00")) + QLatin1Char(':')
                + formatNumber(double(elapsed / 60 % 60), QStringLiteral("00")) + QLatin1Char(':')
                + formatNumber(double(elapsed % 60), QStringLiteral("00"));
    Label1[2] = QStringLiteral("Total send times:");
    Label1[3] = QStringLiteral("Success times:");
    Label1[4] = QStringLiteral("CRC error times:");
    Label1[5] = QStringLiteral("No respond times:");
    const std::array<Long, 4> counts{SendCount, CrcOkCount, CrcFailCount, NoRespondCount};
    for (size_t i = 0; i < counts.size(); ++i) {
        Label1[6 + i] = QString::number(counts[i]);
        if (SendCount >= 1)
            Label1[10 + i] = formatNumber(double(counts[i]) / SendCount * 100, QStringLiteral("00.00")) + QLatin1Char('%');
    }
}

QString debugHex(const QByteArray& frame)
{
    QString text;
    for (char c : frame) {
        QString digits = QString::number(uint8_t(c), 16).toUpper();
        if (digits.size() == 1 && digits[0].isDigit())
            digits.prepend(QLatin1Char('0'));
        text += QLatin1Char(' ') + digits;
    }
    return text;
}

} // namespace lv
