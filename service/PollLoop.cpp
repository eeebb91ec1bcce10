// The poll loop: one action per tick for one link of one device.
#include "service/PollLoop.h"

#include "platform/Clock.h"
#include "links/LinkPort.h"
#include "platform/LvError.h"
#include "device/Machine.h"

#include <QDebug>

namespace lv {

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
    discardLateReply();
    // A frame whose building failed part-way goes out as far as it was built.
    passOver([&] { BuildRequestFrame(D, PollLink, PollStep, CurrentLink->ReportLength(), Request); });
    passOver([&] { CurrentLink->SendCommandB(Request.RequestFrame, true); });
    lastRequest_[CurrentLink] = {PollMachine, PollLink};
    D.Stage = 1;
    if (DebugMode) {
        debugLine(QStringLiteral("Send Data") + debugHex(Request.RequestFrame));
        ++SendCount;
    }
}

void PollLoop::discardLateReply()
{
    // As a Modbus master flushes before each request: a reply that came after its read must not be read
    // as the reply to this request.
    QByteArray late;
    passOver([&] { late = CurrentLink->DiscardWaiting(); });
    if (late.isEmpty())
        return;
    if (DebugMode)
        debugLine(QStringLiteral("Late reply discarded") + debugHex(late));
    const auto sent = lastRequest_.find(CurrentLink);
    if (sent != lastRequest_.end() && size_t(sent->second.first) < machines_.size())
        passOver([&] { machines_[size_t(sent->second.first)]->LateReply(sent->second.second); });
}

void PollLoop::read(Machine& D)
{
    bool received = false;
    passOver([&] { received = CurrentLink->GetReceiveB(ReplyFrame); });
    if (!received) {
        if (DebugMode) {
            debugLine(QStringLiteral("NO Respond"));
            ++NoRespondCount;
        }
        passOver([&] { D.AddErrorConnect(PollLink); });
        D.Stage = 0;
        passOver([&] {
            if (!D.GetIsConnect(PollLink))
                NextLink();
        });
        return;
    }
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
