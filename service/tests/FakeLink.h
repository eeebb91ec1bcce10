// A link control for poll-loop tests: records what is sent, answers from a queue, and can be told that it
// is not connected or that its set-up is still to be done.
#pragma once

#include "shared/Jbus.h"
#include "links/LinkPort.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <utility>
#include <vector>

namespace lv::test {

class FakeLink : public LinkPort {
public:
    // A serial link needs no set-up; USB and TCP links do after every connect.
    explicit FakeLink(bool needsSetup = false) : needsSetup(needsSetup), setupDone(!needsSetup) {}

    bool needsSetup;
    bool connected = true;
    bool setupDone;
    // Answers every request by itself: Modbus reads with zero registers, writes with the echo.
    bool autoAnswer = false;
    // What the link was asked to do, one letter per call: D DisConnect, C Connect, S SendCommandB,
    // U SetIsSetting, G GetReceiveB.
    QString events;
    std::vector<QByteArray> sent;
    std::deque<QByteArray> replies; // an empty entry: no reply at that read
    // Bytes that came after their read: the next read takes them first, unless DiscardWaiting takes them.
    QByteArray late;
    int connects = 0;
    int disconnects = 0;
    // The report length of a USB adapter; 0 for a link that moves bytes.
    int reportLength = 0;
    int ReportLength() const override { return reportLength; }

    bool TestConnect() override
    {
        if (!connected && needsSetup)
            setupDone = false;
        return connected;
    }
    bool Connect() override
    {
        events += QLatin1Char('C');
        ++connects;
        connected = true;
        return true;
    }
    void SendCommand(const QString&, bool) override {}
    QString GetReceive() override { return {}; }
    void SendCommandB(const QByteArray& Command, bool) override
    {
        events += QLatin1Char('S');
        sent.push_back(Command);
        if (autoAnswer)
            replies.push_back(answer(Command));
    }
    bool GetReceiveB(QByteArray& RecByte) override
    {
        events += QLatin1Char('G');
        RecByte = std::exchange(late, QByteArray());
        if (!replies.empty()) {
            RecByte += replies.front();
            replies.pop_front();
        }
        return !RecByte.isEmpty();
    }
    QByteArray DiscardWaiting() override { return std::exchange(late, QByteArray()); }
    void DisConnect() override
    {
        events += QLatin1Char('D');
        ++disconnects;
        connected = false;
        if (needsSetup)
            setupDone = false;
    }
    bool GetIsSetting() override { return setupDone; }
    void SetIsSetting(bool Argument) override
    {
        events += QLatin1Char('U');
        if (needsSetup)
            setupDone = Argument;
    }

    static QByteArray answer(const QByteArray& request)
    {
        if (request.size() != 8)
            return QByteArray("?");
        if (request[1] == 6)
            return request;
        QByteArray reply;
        reply.append(request[0]).append('\x03').append(char(2 * uint8_t(request[5])));
        reply.append(QByteArray(2 * uint8_t(request[5]), '\0'));
        JbusAppendCrc(reply);
        return reply;
    }
};

} // namespace lv::test
