// The sender against loopback fake gateways: plain TCP for gateways 0 and 1, HTTPS with a test authority
// (trusted through SSL_CERT_FILE in this process only) for gateway 2.
#include "tools/textsender/SmsSender.h"
#include "platform/Messages.h"
#include "tests/support/FakeSmsGateway.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestCertificates.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace lv;
using lv::test::FakeSmsGateway;
using lv::test::ScopedEnvironment;

namespace {

// Each entry spells its own table and index, so a label assertion shows which text was picked:
// "result7" is ResultTexts[7], and "status5-status3" is two status texts joined by a hyphen.
SmsTexts sampleTexts()
{
    SmsTexts t;
    for (size_t i = 0; i < t.StatusTexts.size(); ++i)
        t.StatusTexts[i] = QStringLiteral("status%1").arg(i);
    for (size_t i = 0; i < t.ResultTexts.size(); ++i)
        t.ResultTexts[i] = QStringLiteral("result%1").arg(i);
    for (size_t i = 0; i < t.ErrorTexts.size(); ++i)
        t.ErrorTexts[i] = QStringLiteral("error%1").arg(i);
    return t;
}

// The password holds "&" and the message holds colons, a double space, a tab and CR LF, so the
// request assertions also check the encoding: "&" must arrive as %26, a space as "+", the tab as
// %09 and CR LF as %0D%0A.
SmsCommandLine message(Integer gateway, const char* phone = "886912345678")
{
    SmsCommandLine f;
    f.severmun = gateway;
    f.name = QStringLiteral("plant01");
    f.PASS = QStringLiteral("Pw42&x");
    f.PhoneMun = QString::fromUtf8(phone);
    f.msg = QStringLiteral("Name:Roof  Event:\tAlarm 3\r\n");
    f.ApiId = QStringLiteral("3311");
    return f;
}

QByteArray portVariable(quint16 port)
{
    return "127.0.0.1:" + QByteArray::number(port);
}

// Runs one send to its end and gives the progress steps seen.
struct SendRun {
    explicit SendRun(bool shown = false) : sender(sampleTexts(), shown), spy(&sender, &SmsSender::finished)
    {
        // Set before the send, so a label still holding "start" proves that no later status
        // replaced it. "start-status3" is this caption with the failure text added.
        sender.setLabel(QStringLiteral("start"));
        QObject::connect(&sender, &SmsSender::progress, [this](int p) { steps << p; });
    }
    bool send(SmsCommandLine f, int waitMs = 10000)
    {
        sender.SendMsg(f);
        // Copied after SendMsg, not before, because the sender may change the fields it is given:
        // the gateway 0 test finds the "+" gone from PhoneMun here.
        fields = f;
        // A send can finish inside SendMsg itself. QSignalSpy::wait sees only signals emitted
        // after it is called, so the count is looked at first; false means that waitMs ran out.
        return spy.count() > 0 || spy.wait(waitMs);
    }
    // Declared before spy, as members are built in declaration order and the spy needs a
    // constructed sender to attach to.
    SmsSender sender;
    QSignalSpy spy;
    QList<int> steps;
    SmsCommandLine fields;
};

} // namespace

TEST(SmsSender, Gateway0SendsTheAlarmAndReadsASplitReply)
{
    FakeSmsGateway gateway;
    // The length of 15 covers both pieces: 11 bytes of "12.0,1,1,0," and 4 of "-101". A sender
    // that stopped after the first piece would miss the code.
    gateway.answer({"HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n12.0,1,1,0,", "-101"}, 300, false);
    const ScopedEnvironment env("LUMIVOLTA_SMS_GATEWAY0", portVariable(gateway.port()));
    SendRun run;
    run.sender.setTickInterval(20);
    ASSERT_TRUE(run.send(message(0, "+886912345678")));
    // An assertion that stops the test, since front() on an empty list is undefined.
    ASSERT_EQ(gateway.requests().size(), 1);
    const QByteArray request = gateway.requests().front();
    EXPECT_EQ(request, run.sender.requestText());
    // The "+" dropped from the stored number returns in the body as %2B.
    EXPECT_TRUE(request.endsWith("\r\n\r\nWR=1&MT=0&UID=plant01&PW=Pw42%26x&DA=%2B886912345678"
                                 "&SM=Name%3ARoof++Event%3A%09Alarm+3%0D%0A\r\n"))
        << request.constData();
    EXPECT_EQ(run.fields.PhoneMun, QStringLiteral("886912345678"));
    // The code came in the second piece: the reply was read to its length, not taken from the first.
    EXPECT_EQ(run.sender.label(), QStringLiteral("result7"));
    EXPECT_FALSE(run.sender.succeeded());
    // The whole list is compared, so a repeated or additional progress step fails too.
    EXPECT_EQ(run.steps, (QList<int>{50, 100}));
}

TEST(SmsSender, Gateway1OutcomesFromTheGatewaysReply)
{
    // `close` tells whether the gateway ends the connection after the reply. Where it is false,
    // the sender has to find the end of the reply from its length.
    struct Case {
        QByteArray reply;
        bool close;
        const char* label;
        bool success;
    } cases[] = {
        {FakeSmsGateway::httpReply("ID: 7a1f"), false, "result0", true},
        {FakeSmsGateway::httpReply("ERR: 114, Cannot route message\r\n"), false, "error18", false},
        {FakeSmsGateway::httpReply("<html><body>Internal error</body></html>", "500 Internal Server Error"), false,
         "status5-status3", false},
        {"HTTP/1.0 200 OK\r\n\r\nID: 99", true, "result0", true}, // no length: read to the close
        {{}, true, "status5-status3", false},                     // closed without a reply
    };
    for (const Case& c : cases) {
        // A new gateway for each case starts with no requests, so the count of 1 below belongs to
        // this case alone. Its port differs as well, which is why the variable is set inside the
        // loop.
        FakeSmsGateway gateway;
        gateway.answer({c.reply}, 0, c.close);
        const ScopedEnvironment env("LUMIVOLTA_SMS_GATEWAY1", portVariable(gateway.port()));
        SendRun run;
        run.sender.setTickInterval(20);
        ASSERT_TRUE(run.send(message(1))) << c.reply.constData();
        EXPECT_EQ(run.sender.label(), QString::fromUtf8(c.label)) << c.reply.constData();
        EXPECT_EQ(run.sender.succeeded(), c.success) << c.reply.constData();
        ASSERT_EQ(gateway.requests().size(), 1);
        EXPECT_TRUE(gateway.requests().front().contains("&text=Name%3ARoof++Event%3A%09Alarm+3%0D%0A HTTP/1.1\r\n"));
    }
}

TEST(SmsSender, AReplyThatNeverEndsTimesOut)
{
    // The body stops short of its length: what came holds "ID:", yet the message counts as not sent.
    FakeSmsGateway gateway;
    // Only 3 of the 40 promised bytes come and the connection stays open, so neither the length
    // nor a close can end the reply.
    gateway.answer({"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nID:"}, 0, false);
    const ScopedEnvironment env("LUMIVOLTA_SMS_GATEWAY1", portVariable(gateway.port()));
    SendRun run;
    run.sender.setTickInterval(20);
    // Far below the 10000 ms that send() waits, so the sender's own timeout ends the run before
    // the test gives up.
    run.sender.setReplyTimeout(300);
    ASSERT_TRUE(run.send(message(1)));
    EXPECT_FALSE(run.sender.succeeded());
    EXPECT_EQ(run.sender.label(), QStringLiteral("status5-status3"));

    FakeSmsGateway silent;
    // No pieces at all: the connection is accepted but stays silent, and the outcome must equal
    // that of the cut-off reply.
    silent.answer({}, 0, false);
    const ScopedEnvironment env2("LUMIVOLTA_SMS_GATEWAY1", portVariable(silent.port()));
    SendRun quiet;
    quiet.sender.setTickInterval(20);
    quiet.sender.setReplyTimeout(300);
    ASSERT_TRUE(quiet.send(message(1)));
    EXPECT_FALSE(quiet.sender.succeeded());
    EXPECT_EQ(quiet.sender.label(), QStringLiteral("status5-status3"));
}

TEST(SmsSender, NoConnectionWithin31TicksFails)
{
    FakeSmsGateway gateway;
    const ScopedEnvironment env("LUMIVOLTA_SMS_GATEWAY0", portVariable(gateway.port()));
    SendRun run;
    SmsCommandLine f = message(0);
    // Called directly, not through run.send(), which would wait in the event loop and let the
    // connection to this listening gateway complete.
    run.sender.SendMsg(f);
    // The ticks run before the event loop could complete the connection.
    for (int tick = 0; tick < SmsSender::ConnectTicks; ++tick)
        run.sender.Timer1_Timer();
    // The limit is inclusive: after ConnectTicks calls the sender still waits, and only the next
    // call ends it.
    EXPECT_FALSE(run.sender.isFinished());
    run.sender.Timer1_Timer();
    EXPECT_TRUE(run.sender.isFinished());
    EXPECT_EQ(run.sender.label(), QStringLiteral("status6-status3"));
    EXPECT_TRUE(gateway.requests().isEmpty());
}

TEST(SmsSender, RefusedConnectionAndUnknownGatewayEndAtOnce)
{
    // The gateway lives only in the inner block. Once it is destroyed nothing listens on its port,
    // which gives a refused connection without guessing a free port number.
    quint16 closedPort = 0;
    {
        FakeSmsGateway gone;
        closedPort = gone.port();
    }
    const ScopedEnvironment env("LUMIVOLTA_SMS_GATEWAY1", portVariable(closedPort));
    SendRun refused;
    ASSERT_TRUE(refused.send(message(1), 5000));
    EXPECT_EQ(refused.sender.label(), QStringLiteral("start-status3"));

    SendRun unknown;
    SmsCommandLine f = message(3);
    unknown.sender.SendMsg(f);
    // Checked straight after SendMsg, with no event loop between: an unknown gateway must finish
    // before the call returns.
    EXPECT_TRUE(unknown.sender.isFinished());
    EXPECT_FALSE(unknown.sender.succeeded());
    EXPECT_EQ(unknown.sender.label(), QStringLiteral("start")); // nothing sent, the label unchanged
}

TEST(SmsSender, NumberBeginningWith0IsToldInAShownRunAndNeverSent)
{
    FakeSmsGateway gateway;
    gateway.answer({FakeSmsGateway::httpReply("0")});
    const ScopedEnvironment env("LUMIVOLTA_SMS_GATEWAY0", portVariable(gateway.port()));
    for (const bool shown : {true, false}) {
        // The record of shown messages outlives a run. Without this the hidden pass would still
        // count the message of the shown pass and fail.
        Messages::clearShown();
        SendRun run(shown);
        ASSERT_TRUE(run.send(message(0, "0912345678")));
        EXPECT_EQ(Messages::shown().size(), shown ? 1u : 0u);
        if (shown) {
            EXPECT_EQ(Messages::shown().front().text, QStringLiteral("status0"));
            EXPECT_EQ(Messages::shown().front().title, QStringLiteral("status1"));
        }
        EXPECT_FALSE(run.sender.succeeded());
        EXPECT_EQ(run.sender.label(), QStringLiteral("start-status3"));
    }
    // Counts connections, not requests, over both passes: a rejected number must not even open
    // one.
    EXPECT_EQ(gateway.connections(), 0);
}

TEST(SmsSender, Gateway2OverHttpsTrustsOnlyVerifiedCertificates)
{
    const lv::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    FakeSmsGateway gateway(certificates.serverCertificate(), certificates.serverKey());
    gateway.answer({FakeSmsGateway::httpReply("Message: success")});
    // Stays set for both sends, while the trust below ends with its block, so the certificate
    // trust is what differs between the two.
    const ScopedEnvironment url("LUMIVOLTA_SMS_GATEWAY2", "https://127.0.0.1:" + QByteArray::number(gateway.port()));
    {
        const ScopedEnvironment trust("SSL_CERT_FILE", certificates.authorityFile().toUtf8());
        SendRun run;
        ASSERT_TRUE(run.send(message(2)));
        EXPECT_TRUE(run.sender.succeeded());
        EXPECT_EQ(run.sender.label(), QStringLiteral("result0"));
        // Only the first and last steps are fixed here; those between them are left open.
        EXPECT_EQ(run.steps.front(), 10);
        EXPECT_EQ(run.steps.back(), 100);
        ASSERT_EQ(gateway.requests().size(), 1);
        EXPECT_TRUE(gateway.requests().front().startsWith(
            "GET /clx/sendsms.php?username=plant01&password=Pw42%26x&from=plant01&to=886912345678"
            "&text=Name%3ARoof++Event%3A%09Alarm+3%0D%0A HTTP/1.1\r\n"))
            << gateway.requests().front().constData();
    }
    // Without the test authority the certificate does not verify: nothing is sent.
    const ScopedEnvironment distrust("SSL_CERT_FILE", QByteArray());
    SendRun untrusted;
    ASSERT_TRUE(untrusted.send(message(2)));
    EXPECT_FALSE(untrusted.sender.succeeded());
    EXPECT_EQ(untrusted.sender.label(), QStringLiteral("start-status3"));
    // Still the one request of the trusted send; the refused certificate added none.
    EXPECT_EQ(gateway.requests().size(), 1);
}
