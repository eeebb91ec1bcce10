// The TCP link over loopback: against a scripted peer where the segments matter, and against the simulated
// plant for a hybrid inverter's UPS part behind a network adapter.
#include "tests/support/FrameBytes.h"
#include "shared/Jbus.h"
#include "platform/LvError.h"
#include "simulator/Plant.h"
#include "links/RJ45.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace lv;
using test::bytes;
using test::withCrc;

namespace {

QByteArray pattern(int size, int first = 1)
{
    QByteArray a;
    for (int i = 0; i < size; ++i)
        a.append(char(first + i));
    return a;
}

// The link takes its remote port as a 16-bit signed number, so the loopback peers of these tests listen
// below 32768, out of the range the system hands out for "any free port".
quint16 listenBelow32768(const std::function<bool(quint16)>& listen)
{
    for (quint16 port = 20000 + quint16(QCoreApplication::applicationPid() % 5000); port < 32768; port += 7)
        if (listen(port))
            return port;
    return 0;
}

// A loopback peer whose side of the connection the test drives by hand.
class ScriptedPeer {
public:
    ScriptedPeer() { listenBelow32768([&](quint16 port) { return server.listen(QHostAddress::LocalHost, port); }); }
    int16_t port() const { return int16_t(server.serverPort()); }
    // The connection the link made, once it has been accepted.
    QTcpSocket* accepted()
    {
        if (!socket && QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 2000))
            socket = server.nextPendingConnection();
        return socket;
    }
    void send(const QByteArray& data)
    {
        accepted()->write(data);
        accepted()->flush();
    }
    QByteArray received()
    {
        (void)QTest::qWaitFor([&] { return accepted()->bytesAvailable() > 0; }, 2000);
        return accepted()->readAll();
    }

    QTcpServer server;
    QTcpSocket* socket = nullptr;
};

class RJ45WithPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        link.SetDevice(peer.port(), QStringLiteral("127.0.0.1"), RJ45::Binary);
        ASSERT_TRUE(link.Connect());
        ASSERT_TRUE(QTest::qWaitFor([&] { return link.TestConnect(); }, 2000));
        ASSERT_NE(peer.accepted(), nullptr);
    }
    // Lets the link's socket take what the peer sent.
    void settle() { QTest::qWait(30); }

    ScriptedPeer peer;
    RJ45 link;
};

} // namespace

TEST_F(RJ45WithPeer, ReplyInTwoSegmentsIsHandedOutWhole)
{
    link.SendCommandB(bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5}), true);
    EXPECT_EQ(peer.received(), bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5}));
    const QByteArray reply = pattern(45);
    peer.send(reply.left(20));
    settle();
    peer.send(reply.mid(20));
    settle();
    QByteArray got;
    EXPECT_TRUE(link.GetReceiveB(got));
    EXPECT_EQ(got, reply);
    // Handed out once only.
    EXPECT_FALSE(link.GetReceiveB(got));
    EXPECT_EQ(got, QByteArray(1, '\0'));
}

TEST_F(RJ45WithPeer, ShortArrivals)
{
    QByteArray got = "untouched";
    EXPECT_FALSE(link.GetReceiveB(got)); // nothing ever arrived
    EXPECT_EQ(got, QByteArray(1, '\0'));

    peer.send(bytes({0x42}));
    settle();
    EXPECT_FALSE(link.GetReceiveB(got)); // one byte is no reply, but it is handed out and gone
    EXPECT_EQ(got, bytes({0x42}));
    EXPECT_FALSE(link.GetReceiveB(got));
    EXPECT_EQ(got, QByteArray(1, '\0'));
}

TEST_F(RJ45WithPeer, SendingDropsWhatArrivedBefore)
{
    peer.send(pattern(7, 0x60)); // a late reply to an earlier request
    settle();
    link.SendCommandB(bytes({0x01, 0x03, 0xC0, 0x31, 0x00, 0x04, 0x29, 0xC6}), true);
    peer.send(pattern(13));
    settle();
    QByteArray got;
    EXPECT_TRUE(link.GetReceiveB(got));
    EXPECT_EQ(got, pattern(13));
}

// The poll loop takes a late reply out before its next send, to count it against the request it answered.
TEST_F(RJ45WithPeer, DiscardWaitingTakesALateReply)
{
    peer.send(pattern(7, 0x60));
    settle();
    EXPECT_EQ(link.DiscardWaiting(), pattern(7, 0x60));
    EXPECT_TRUE(link.DiscardWaiting().isEmpty());
    QByteArray got;
    EXPECT_FALSE(link.GetReceiveB(got));
}

TEST_F(RJ45WithPeer, ReconnectAfterThePeerCloses)
{
    link.SetIsSetting(true);
    peer.send(pattern(5));
    settle();
    peer.accepted()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.TestConnect(); }, 2000));
    EXPECT_FALSE(link.GetIsSetting());

    // What the poll loop does on a failed TestConnect: DisConnect, then Connect, in one tick.
    link.DisConnect();
    QByteArray got;
    EXPECT_FALSE(link.GetReceiveB(got)); // DisConnect emptied the buffer
    EXPECT_TRUE(link.Connect());
    EXPECT_FALSE(link.Connect()); // already connecting
    EXPECT_FALSE(link.TestConnect()); // not connected yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.TestConnect(); }, 2000));
    peer.socket = nullptr;
    ASSERT_NE(peer.accepted(), nullptr);
    link.SendCommandB(bytes({0x00, 0x06, 0x17, 0x00, 0x00, 0x03, 0xCD, 0xAE}), true);
    EXPECT_EQ(peer.received(), bytes({0x00, 0x06, 0x17, 0x00, 0x00, 0x03, 0xCD, 0xAE}));
}

TEST_F(RJ45WithPeer, TextBuffer)
{
    link.SetDevice(peer.port(), QStringLiteral("127.0.0.1"), RJ45::Text);
    link.SendCommand(QStringLiteral("Q1\r"), true);
    EXPECT_EQ(peer.received(), QByteArray("Q1\r"));
    peer.send("(230.0 50.0");
    settle();
    peer.send(" 229.9)\r");
    settle();
    EXPECT_EQ(link.GetReceive(), QStringLiteral("(230.0 50.0 229.9)\r"));
    EXPECT_EQ(link.GetReceive(), QString());
    QByteArray got;
    EXPECT_FALSE(link.GetReceiveB(got)); // text arrivals never reach the byte buffer
}

TEST(RJ45, FailuresReportedToTheCaller)
{
    RJ45 link;
    EXPECT_FALSE(link.TestConnect());
    link.SetIsSetting(true);
    EXPECT_FALSE(link.TestConnect());
    EXPECT_FALSE(link.GetIsSetting());
    try {
        link.SendCommandB(bytes({1, 2}), true);
        FAIL() << "sent while not connected";
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), InvalidCall);
    }
    EXPECT_THROW(link.SendCommand(QStringLiteral("x"), true), LvError);
    EXPECT_THROW(link.SetDevice(-1, QStringLiteral("127.0.0.1"), RJ45::Binary), LvError);
    link.DisConnect(); // closing a closed socket is no failure
}

TEST(RJ45, ConnectionRefusedShowsAsNotConnected)
{
    QTcpServer reserve;
    const int16_t port = int16_t(listenBelow32768([&](quint16 p) { return reserve.listen(QHostAddress::LocalHost, p); }));
    reserve.close(); // nobody listens there now
    RJ45 link;
    link.SetDevice(port, QStringLiteral("127.0.0.1"), RJ45::Binary);
    EXPECT_TRUE(link.Connect());
    QTest::qWait(100);
    EXPECT_FALSE(link.TestConnect());
    EXPECT_TRUE(link.Connect()); // the failed attempt left the socket closed
}

TEST(RJ45, HybridUpsPartThroughThePlant)
{
    sim::Plant plant;
    QString error;
    ASSERT_NE(listenBelow32768([&](quint16 port) {
                  sim::PlantConfig config;
                  return sim::PlantConfig::parse(sim::PlantConfig::words(QStringLiteral("tcp %1 hybrid 4 ups=33 ups-alarm=0").arg(port)), config, error)
                         && plant.start(config, error);
              }),
              0)
        << qPrintable(error);
    RJ45 link;
    link.SetDevice(int16_t(plant.tcpPort(0)), QStringLiteral("127.0.0.1"), RJ45::Binary);
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.TestConnect(); }, 2000));

    const auto exchange = [&](const QByteArray& request, QByteArray& reply) {
        link.SendCommandB(request, true);
        QTest::qWait(30);
        return link.GetReceiveB(reply);
    };
    QByteArray reply;
    // The set-up frame goes to address 0, the adapter itself: no device answers it.
    EXPECT_FALSE(exchange(bytes({0x00, 0x06, 0x17, 0x00, 0x00, 0x03, 0xCD, 0xAE}), reply));
    ASSERT_TRUE(exchange(withCrc(bytes({0x21, 0x03, 0x10, 0x40, 0x00, 0x04})), reply)) << "UPS alarms";
    EXPECT_EQ(reply.size(), 13);
    EXPECT_TRUE(JbusCheckCrc(reply));
    EXPECT_EQ(reply.mid(3, 2), bytes({0x00, 0x01})); // UPS alarm bit 0
    ASSERT_TRUE(exchange(withCrc(bytes({0x04, 0x03, 0xC0, 0x00, 0x00, 0x14})), reply)) << "inverter";
    EXPECT_EQ(reply.size(), 45);
}
