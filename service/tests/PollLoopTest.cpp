// The poll loop driven tick by tick over fake links: the order of steps, links and devices for every
// machine type, the set-up frame, missed polls, the wrap after the last device, and the debug log.
#include "service/tests/FakeLink.h"
#include "service/tests/SimulatedLine.h"
#include "tests/support/FrameBytes.h"
#include "device/Machine.h"
#include "service/PollLoop.h"
#include "tests/support/DeviceTestSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WarningCatcher.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <map>
#include <random>

using lv::test::bytes;
using lv::test::FakeLink;
using lv::test::withCrc;

namespace {

class PollLoopTest : public ::testing::Test {
protected:
    // Adds a device: model, link text, sensor flag and addresses as in a Config.qcf line.
    lv::Machine& addDevice(const QString& model, const QString& links, int number = 1, const QString& sensor = QStringLiteral("F"),
                           int temperature = 2, int illumination = 3, int ups = 33)
    {
        machines.push_back(std::make_unique<lv::Machine>());
        machines.back()->Init(QStringLiteral("0000%1").arg(machines.size()), lv::Integer(number), sensor, lv::Integer(temperature),
                              lv::Integer(illumination), links, model, QStringLiteral("Machine"), 0.1, 0.1, lv::Integer(ups));
        return *machines.back();
    }
    FakeLink& addLink(lv::EnumConnectType kind, int index, bool needsSetup = false)
    {
        auto& link = links[{kind, index}];
        link = std::make_unique<FakeLink>(needsSetup);
        if (kind == lv::USB)
            link->reportLength = 47;
        return *link;
    }
    // One tick, written as "device.link.step events" with the events of every link in the tick.
    QString tick()
    {
        const QString where = QStringLiteral("%1.%2.%3 ").arg(loop.PollMachine).arg(loop.PollLink).arg(loop.PollStep);
        for (auto& [key, link] : links)
            link->events.clear();
        loop.tick();
        QString events;
        for (auto& [key, link] : links)
            events += link->events;
        return where + events;
    }
    QStringList ticks(int n)
    {
        QStringList trace;
        for (int i = 0; i < n; ++i)
            trace << tick();
        return trace;
    }

    lv::test::TempProgramFolder folder;
    std::vector<std::unique_ptr<lv::Machine>> machines;
    std::map<std::pair<lv::EnumConnectType, int>, std::unique_ptr<FakeLink>> links;
    lv::PollLoop loop{machines, [this](lv::EnumConnectType kind, int index) -> lv::LinkPort* {
                          auto it = links.find({kind, index});
                          return it == links.end() ? nullptr : it->second.get();
                      }};
};

TEST_F(PollLoopTest, InverterOnSerialReconnectsThenCyclesItsThreeSteps)
{
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"));
    FakeLink& serial = addLink(lv::RS232, 0);
    serial.connected = false;
    serial.autoAnswer = true;
    EXPECT_EQ(ticks(8), QStringList({"0.0.0 DC", "0.0.0 S", "0.0.0 G", "0.0.1 S", "0.0.1 G", "0.0.2 S", "0.0.2 G", "0.0.0 S"}));
    EXPECT_EQ(serial.sent[0], withCrc(bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14})));
    EXPECT_EQ(serial.sent[3], serial.sent[0]);
    EXPECT_TRUE(machines[0]->GetIsConnect(0));
}

TEST_F(PollLoopTest, SensorLinkAfterTheInverterThenTheNextDeviceThenTheWrap)
{
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RJ45,0,RS232"), 1, QStringLiteral("T"), 2, 3);
    addDevice(QStringLiteral("W58A"), QStringLiteral("1,RS232"), 7);
    FakeLink& tcp = addLink(lv::RJ45, 0, true);
    FakeLink& sensors = addLink(lv::RS232, 0);
    FakeLink& ascii = addLink(lv::RS232, 1);
    for (FakeLink* l : {&tcp, &sensors, &ascii})
        l->autoAnswer = true;

    // The adapter's echo of the set-up frame names address 0, which no request asked: it is set aside, and
    // the first request is read again.
    EXPECT_EQ(ticks(16), QStringList({"0.0.0 SU", "0.0.0 S", "0.0.0 G", "0.0.0 G", "0.0.1 S", "0.0.1 G", "0.0.2 S", "0.0.2 G",
                                      "0.1.0 S", "0.1.0 G", "0.1.1 S", "0.1.1 G", "1.0.0 S", "1.0.0 G", "0.0.0 S", "0.0.0 G"}));
    EXPECT_EQ(tcp.sent[0], bytes({0x00, 0x06, 0x17, 0x00, 0x00, 0x03, 0xCD, 0xAE}));
    EXPECT_EQ(sensors.sent, (std::vector<QByteArray>{withCrc(bytes({0x02, 0x03, 0x00, 0x19, 0x00, 0x01})),
                                                      withCrc(bytes({0x03, 0x03, 0x00, 0x26, 0x00, 0x02}))}));
    EXPECT_EQ(ascii.sent, std::vector<QByteArray>{lv::test::asciiRequest("07")});
}

TEST_F(PollLoopTest, AsciiDevicesTakeOneStepPerLink)
{
    addDevice(QStringLiteral("W58A"), QStringLiteral("0,RS232"), 1);
    addDevice(QStringLiteral("W69H215G"), QStringLiteral("0,RS232"), 2);
    addLink(lv::RS232, 0).autoAnswer = true;
    EXPECT_EQ(ticks(5), QStringList({"0.0.0 S", "0.0.0 G", "1.0.0 S", "1.0.0 G", "0.0.0 S"}));
}

TEST_F(PollLoopTest, HybridTakesAFourthStepWhileATCommandIsPending)
{
    lv::Machine& hybrid = addDevice(QStringLiteral("Hybrid"), QStringLiteral("0,RJ45"), 4, QStringLiteral("F"), 1, 1, 33);
    FakeLink& tcp = addLink(lv::RJ45, 0);
    tcp.autoAnswer = true;
    EXPECT_EQ(ticks(6), QStringList({"0.0.0 S", "0.0.0 G", "0.0.1 S", "0.0.1 G", "0.0.2 S", "0.0.2 G"}));
    hybrid.AddCommand(QStringLiteral("T"));
    EXPECT_EQ(ticks(10), QStringList({"0.1.0 S", "0.1.0 G", "0.1.1 S", "0.1.1 G", "0.1.2 S", "0.1.2 G", "0.1.3 S",
                                      "0.1.3 G", "0.0.0 S", "0.0.0 G"}));
    EXPECT_EQ(tcp.sent[6], withCrc(bytes({0x21, 0x06, 0x15, 0xB0, 0x01, 0x00})));
}

TEST_F(PollLoopTest, ConnectedDeviceThatStopsAnsweringIsAskedAgainUntilTheFourthMiss)
{
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 1);
    addDevice(QStringLiteral("W58A"), QStringLiteral("1,RS232"), 2);
    FakeLink& serial = addLink(lv::RS232, 0);
    addLink(lv::RS232, 1);
    serial.autoAnswer = true;
    ticks(2); // step 0 answered: connected
    ASSERT_TRUE(machines[0]->GetIsConnect(0));
    serial.autoAnswer = false;
    EXPECT_EQ(ticks(9), QStringList({"0.0.1 S", "0.0.1 G", "0.0.1 S", "0.0.1 G", "0.0.1 S", "0.0.1 G", "0.0.1 S",
                                     "0.0.1 G", "1.0.0 S"}));
    EXPECT_FALSE(machines[0]->GetIsConnect(0));
    // Never connected and silent: one miss per visit.
    EXPECT_EQ(ticks(3), QStringList({"1.0.0 G", "0.0.0 S", "0.0.0 G"}));
    EXPECT_EQ(tick(), QStringLiteral("1.0.0 S"));
}

// Inverter 1 answers later than its read, inverter 3 shares its line. The late reply, run into inverter 3's,
// goes to inverter 1, whose requests are waited for from then on, while inverter 3 takes its own reply. A
// waited-for request that gets no reply within the longest wait is a missed poll; as its reply may still
// come, the request goes out again only once that reply came or the latest reply is past.
TEST_F(PollLoopTest, ALateReplyGoesToItsDeviceWhichIsThenWaitedForUpToTheLongestWait)
{
    lv::ManualClock clock(lv::DateTime(2024, 6, 21, 12, 0, 0));
    lv::Clock::setInstance(&clock);
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 1);
    lv::Machine& healthy = addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 3);
    FakeLink& serial = addLink(lv::RS232, 0);
    const QByteArray late = FakeLink::answer(withCrc(bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14})));
    EXPECT_EQ(ticks(3), QStringList({"0.0.0 S", "0.0.0 G", "1.0.0 S"}));
    serial.late = late;
    serial.replies = {FakeLink::answer(serial.sent.back())};
    EXPECT_EQ(tick(), QStringLiteral("1.0.0 G"));
    EXPECT_TRUE(healthy.GetIsConnect(0)) << "its own reply, with the late one cut off";

    serial.autoAnswer = true;
    ticks(4); // inverter 3's other two steps
    serial.autoAnswer = false;
    // Inverter 1 is read on every tick until its reply comes, and nothing else is sent meanwhile.
    EXPECT_EQ(ticks(4), QStringList({"0.0.0 S", "0.0.0 G", "0.0.0 G", "0.0.0 G"}));
    serial.late = late;
    EXPECT_EQ(ticks(2), QStringList({"0.0.0 G", "0.0.1 S"}));
    EXPECT_TRUE(machines[0]->GetIsConnect(0));
    // No reply within the longest wait: a missed poll. Its reply may still come, so the request is not sent
    // again meanwhile; when the reply comes, it is the request's reply, and the poll goes on.
    EXPECT_EQ(tick(), QStringLiteral("0.0.1 G"));
    clock.advanceSeconds(lv::LongestReplyWaitMs / 1000 + 1);
    EXPECT_EQ(ticks(2), QStringList({"0.0.1 G", "0.0.1 "}));
    serial.late = FakeLink::answer(serial.sent.back());
    EXPECT_EQ(ticks(2), QStringList({"0.0.1 ", "0.0.2 S"}));
    EXPECT_TRUE(machines[0]->GetIsConnect(0));
    // The wait stays (a reply can be lost) when the device drops its link after its fourth miss in a row;
    // then the loop moves on.
    for (int miss = 1; miss <= 4; ++miss) {
        clock.advanceSeconds(lv::LongestReplyWaitMs / 1000 + 1);
        EXPECT_EQ(tick(), QStringLiteral("0.0.2 G")) << "miss " << miss;
        if (miss == 4)
            break;
        EXPECT_EQ(tick(), QStringLiteral("0.0.2 ")) << "held back after miss " << miss;
        clock.advanceSeconds((lv::LatestReplyMs - lv::LongestReplyWaitMs) / 1000);
        EXPECT_EQ(ticks(2), QStringList({"0.0.2 S", "0.0.2 G"})) << "waited for again after miss " << miss;
    }
    EXPECT_FALSE(machines[0]->GetIsConnect(0));
    EXPECT_EQ(tick(), QStringLiteral("1.0.0 S"));
    lv::Clock::setInstance(nullptr);
}

// Ticks that catch up after a pause of the loop come close together: a read sooner than one poll interval
// after its send is no missed poll, and the device's reply in its interval is its reply, not a late one.
TEST_F(PollLoopTest, AReadSoonerThanThePollIntervalAfterItsSendIsNoMiss)
{
    lv::ManualClock clock(lv::DateTime(2024, 6, 21, 12, 0, 0));
    lv::Clock::setInstance(&clock);
    loop.Timer1.setInterval(500);
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 1);
    FakeLink& serial = addLink(lv::RS232, 0);
    lv::test::WarningCatcher warnings;
    EXPECT_EQ(tick(), QStringLiteral("0.0.0 S"));
    clock.advanceMs(4);
    EXPECT_EQ(tick(), QStringLiteral("0.0.0 G"));
    clock.advanceMs(400);
    serial.replies = {FakeLink::answer(serial.sent.back())};
    EXPECT_EQ(ticks(2), QStringList({"0.0.0 G", "0.0.1 S"}));
    EXPECT_TRUE(machines[0]->GetIsConnect(0));
    EXPECT_EQ(serial.sent.size(), 2u);
    EXPECT_FALSE(lv::test::WarningCatcher::lines().join(QLatin1Char('\n')).contains(QStringLiteral("late")));
    lv::Clock::setInstance(nullptr);
}

// The hybrid's UPS status reply (bit 0 set) misses its read and the request goes out again. The reply in
// the read of the request sent again is its reply: a lost frame cannot be told from a late one there. The UPS
// alarm request reads 8 bytes from the UPS part as the status request does, so nothing could tell its reply
// from the first status request's: it goes out only once that reply came (it goes to the status request, as
// a late reply, never to the alarm request, which would raise UPS alarm 17) or the wait for it is over.
TEST_F(PollLoopTest, TheAlarmRequestWaitsWhileAStatusReplyOfTheSameShapeMayStillCome)
{
    lv::ManualClock clock(lv::DateTime(2024, 6, 21, 12, 0, 0));
    lv::Clock::setInstance(&clock);
    lv::Machine& hybrid = addDevice(QStringLiteral("Hybrid"), QStringLiteral("0,RJ45"), 4, QStringLiteral("F"), 1, 1, 33);
    FakeLink& tcp = addLink(lv::RJ45, 0);
    tcp.autoAnswer = true;
    ticks(18); // a whole cycle and the inverter part's three steps again
    tcp.autoAnswer = false;
    const QByteArray status = lv::test::readReply(QByteArray(8, '\xFF'), 33);
    EXPECT_EQ(ticks(3), QStringList({"0.1.0 S", "0.1.0 G", "0.1.0 S"}));
    tcp.late = status;
    EXPECT_EQ(ticks(3), QStringList({"0.1.0 G", "0.1.1 ", "0.1.1 "})) << "the status request sent again has its reply";
    tcp.late = status; // the first request's reply after all
    EXPECT_EQ(ticks(2), QStringList({"0.1.1 S", "0.1.1 G"}));
    EXPECT_FALSE(lv::test::alarmFlags(hybrid)[17]);
    EXPECT_TRUE(hybrid.ValuesKnownWrong()) << "a late reply of the UPS part";
    tcp.late = lv::test::readReply(QByteArray(8, '\0'), 33);
    EXPECT_EQ(ticks(2), QStringList({"0.1.1 G", "0.1.2 S"})) << "the alarm request is waited for";
    EXPECT_FALSE(lv::test::alarmFlags(hybrid)[17]);

    lv::Clock::setInstance(nullptr);
}

// ASCII inverters 7 and 8 on one serial line, on a clock the test moves; inverter 8 answers when asked.
class AsciiLineTest : public PollLoopTest {
protected:
    lv::InstalledManualClock clock{lv::DateTime(2024, 6, 21, 12, 0, 0)};
    lv::Machine& inverter7 = addDevice(QStringLiteral("W58A"), QStringLiteral("0,RS232"), 7);
    lv::Machine& healthy = addDevice(QStringLiteral("W58A"), QStringLiteral("0,RS232"), 8);
    FakeLink& serial = addLink(lv::RS232, 0);
    const QByteArray reply = lv::test::asciiReply(lv::test::asciiFields(QStringLiteral("00")));
};

// ASCII replies name no sender the suite reads. Inverter 7 misses its reply; as anything inverter 8 answered
// could be inverter 7's late reply, inverter 8 is not asked until inverter 7's reply has come (it goes to
// inverter 7, which is waited for from then on) or the latest reply is past.
TEST_F(AsciiLineTest, ARequestWithoutItsReplyHoldsTheLineUntilTheReplyOrTheLatestReply)
{
    EXPECT_EQ(ticks(4), QStringList({"0.0.0 S", "0.0.0 G", "1.0.0 ", "1.0.0 "}));
    serial.late = reply;
    EXPECT_EQ(tick(), QStringLiteral("1.0.0 S")) << "inverter 7's late reply came";
    serial.replies = {reply};
    EXPECT_EQ(tick(), QStringLiteral("1.0.0 G"));
    EXPECT_TRUE(healthy.GetIsConnect(0));
    EXPECT_FALSE(healthy.ValuesKnownWrong());

    // Inverter 7 is waited for now: its wait ends without a reply, and inverter 8 is held back until the
    // latest reply is past.
    EXPECT_EQ(ticks(3), QStringList({"0.0.0 S", "0.0.0 G", "0.0.0 G"}));
    clock.advanceSeconds(lv::LongestReplyWaitMs / 1000 + 1);
    EXPECT_EQ(ticks(2), QStringList({"0.0.0 G", "1.0.0 "}));
    clock.advanceSeconds((lv::LatestReplyMs - lv::LongestReplyWaitMs) / 1000);
    EXPECT_EQ(tick(), QStringLiteral("1.0.0 S"));
    serial.replies = {reply};
    EXPECT_EQ(tick(), QStringLiteral("1.0.0 G"));
    EXPECT_FALSE(healthy.ValuesKnownWrong());
}

TEST_F(AsciiLineTest, ADeviceSilentForFourRequestsInARowHoldsItsLineNoLonger)
{
    // Inverter 7 never answers: each of its first requests holds inverter 8 back until its latest reply.
    for (int request = 1; request <= lv::SilentRequests; ++request) {
        EXPECT_EQ(ticks(3), QStringList({"0.0.0 S", "0.0.0 G", "1.0.0 "})) << "request " << request;
        clock.advanceSeconds(lv::LatestReplyMs / 1000 + 1);
        serial.replies = {reply};
        EXPECT_EQ(ticks(2), QStringList({"1.0.0 S", "1.0.0 G"})) << "request " << request;
    }
    // Now it is taken for switched off: a visit costs one read, and inverter 8 is asked on the next tick.
    for (int visit = 0; visit < 3; ++visit) {
        serial.replies = {QByteArray(), reply};
        EXPECT_EQ(ticks(4), QStringList({"0.0.0 S", "0.0.0 G", "1.0.0 S", "1.0.0 G"})) << "visit " << visit;
    }
    EXPECT_TRUE(healthy.GetIsConnect(0));
}

TEST_F(PollLoopTest, LinkControlThatDoesNotExistIsAMissedPollAndSendsNothing)
{
    addDevice(QStringLiteral("VR1020"), QStringLiteral("5,RS232"), 1);
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 2);
    FakeLink& serial = addLink(lv::RS232, 0);
    EXPECT_EQ(ticks(3), QStringList({"0.0.0 ", "1.0.0 S", "1.0.0 G"}));
    EXPECT_EQ(serial.sent.size(), 1u);
}

TEST_F(PollLoopTest, SerialLinkThatAsksForASetUpGetsNothing)
{
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 1);
    FakeLink& serial = addLink(lv::RS232, 0, true);
    EXPECT_EQ(ticks(2), QStringList({"0.0.0 U", "0.0.0 S"}));
    EXPECT_EQ(serial.sent, std::vector<QByteArray>{withCrc(bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14}))});
}

TEST_F(PollLoopTest, RefusedDevicesAreNotPolled)
{
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 1);
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 2);
    addLink(lv::RS232, 0).autoAnswer = true;
    FakeLink& serial = *links[{lv::RS232, 0}];
    loop.RefusedDevices = {0};
    ticks(10);
    ASSERT_EQ(serial.sent.size(), 5u);
    for (const QByteArray& frame : serial.sent)
        EXPECT_EQ(frame[0], 2);
}

TEST_F(PollLoopTest, APlantWithEveryDeviceRefusedPollsNothing)
{
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 1);
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 2);
    FakeLink& serial = addLink(lv::RS232, 0);
    serial.autoAnswer = true;
    loop.RefusedDevices = {0, 1};
    ticks(20);
    EXPECT_TRUE(serial.sent.empty());
    EXPECT_TRUE(serial.events.isEmpty());
}

TEST_F(PollLoopTest, UsbReplyOfAnInverterReachesTheDecoderAsItsModbusFrame)
{
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,USB"), 1);
    FakeLink& usb = addLink(lv::USB, 0);
    QByteArray report = bytes({0x00}) + withCrc(bytes({0x01, 0x03, 40}) + QByteArray(40, '\0'));
    report.append(QByteArray(47 - report.size(), '\0'));
    tick(); // send step 0
    EXPECT_EQ(usb.sent[0].size(), 47);
    usb.replies.push_back(report);
    tick();
    EXPECT_TRUE(machines[0]->GetIsConnect(0));
}

TEST_F(PollLoopTest, DebugViewJudgesEachReplyByItsOwnProtocolsCheck)
{
    addDevice(QStringLiteral("W58A"), QStringLiteral("0,RS232"), 7);
    FakeLink& serial = addLink(lv::RS232, 0);
    loop.DebugMode = true;
    QSignalSpy lines(&loop, &lv::PollLoop::DebugLine);
    QByteArray good = lv::test::asciiReply(lv::test::asciiFields(QStringLiteral("00")), "07", 7);
    QByteArray bad = good;
    bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 0x01);
    for (const QByteArray& reply : {good, bad}) {
        tick();
        serial.replies.push_back(reply);
        tick();
    }
    ASSERT_EQ(lines.count(), 4);
    EXPECT_TRUE(lines[1][0].toString().startsWith(QStringLiteral("Receive CRC OK 02 30 37"))) << qPrintable(lines[1][0].toString());
    EXPECT_TRUE(lines[3][0].toString().startsWith(QStringLiteral("Receive CRC FAIL 02 30 37"))) << qPrintable(lines[3][0].toString());
    EXPECT_EQ(loop.CrcOkCount, 1);
    EXPECT_EQ(loop.CrcFailCount, 1);
}

TEST_F(PollLoopTest, DebugLogAndCounters)
{
    addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 1);
    FakeLink& serial = addLink(lv::RS232, 0);
    serial.autoAnswer = true;
    QSignalSpy lines(&loop, &lv::PollLoop::DebugLine);

    ticks(2);
    EXPECT_EQ(lines.count(), 0);
    EXPECT_EQ(loop.SendCount, 0);

    loop.DebugMode = true;
    ticks(2);
    serial.autoAnswer = false;
    ticks(2);
    ASSERT_EQ(lines.count(), 4);
    EXPECT_EQ(lines[0][0].toString(), QStringLiteral("Send Data 01 03 C0 20 00 11 B8 C"));
    EXPECT_TRUE(lines[1][0].toString().startsWith(QStringLiteral("Receive CRC OK 01 03 22 00")));
    EXPECT_EQ(lines[3][0].toString(), QStringLiteral("NO Respond"));
    EXPECT_EQ(loop.SendCount, 2);
    EXPECT_EQ(loop.CrcOkCount, 1);
    EXPECT_EQ(loop.NoRespondCount, 1);

    std::array<QString, 14> labels;
    labels[13] = QStringLiteral("kept");
    loop.StartTime = lv::DateTime(2024, 6, 21, 12, 0, 0);
    loop.refreshLabels(labels, lv::DateTime(2024, 6, 21, 13, 2, 5));
    EXPECT_EQ(labels[0], QStringLiteral("Start Time:2024/6/21 12:00:00"));
    EXPECT_EQ(labels[1], QStringLiteral("Test Time:01:02:05"));
    EXPECT_EQ(labels[6], QStringLiteral("2"));
    EXPECT_EQ(labels[10], QStringLiteral("100.00%"));
    EXPECT_EQ(labels[11], QStringLiteral("50.00%"));
    EXPECT_EQ(labels[12], QStringLiteral("00.00%"));

    lv::PollLoop fresh{machines, [](lv::EnumConnectType, int) { return nullptr; }};
    fresh.refreshLabels(labels, lv::DateTime(2024, 6, 21, 13, 2, 5));
    EXPECT_EQ(labels[13], QStringLiteral("50.00%")); // left as it was while nothing was sent
}

// Which request a reply answers, over simulated lines whose devices lose, delay and garble replies. The
// plant: inverter 1 with its temperature sensor 2 and irradiance sensor 3, and inverter 5, on a serial
// line; ASCII inverters 7 and 8 on another; hybrid 4 (UPS part 33) and inverter 6 on a TCP line. The loop
// ticks every 200 ms. After every tick:
//   - every value a device holds is the reply its own device served for the request it was read for (or
//     for the same request asked within the longest wait before it, which a lost frame cannot tell apart);
//   - the hybrid's UPS alarm 17 is never raised: its alarm words are always 0.
// After every save slot (or longer span), a part whose every reply comes within the longest wait has taken a
// reply in it.
// After the run, no "late" or "bad replies" line names a part that was never late or bad.
class SimulatedPlant {
public:
    static constexpr int kInterval = 200;
    static constexpr int kSlotTicks = 150; // a save slot of 30 s
    static constexpr int kUpsAlarm = 17;

    struct Region {
        int machine, offset, length, address, reg;
    };
    struct Part {
        int machine, link;
        std::set<int> senders;
    };

    SimulatedPlant()
    {
        lv::Clock::setInstance(&clock);
        loop.Timer1.setInterval(kInterval);
    }
    ~SimulatedPlant() { lv::Clock::setInstance(nullptr); }
    SimulatedPlant(const SimulatedPlant&) = delete;
    SimulatedPlant& operator=(const SimulatedPlant&) = delete;

    void addDevice(const QString& model, const QString& links, int number, const QString& sensor = QStringLiteral("F"))
    {
        machines.push_back(std::make_unique<lv::Machine>());
        machines.back()->Init(QStringLiteral("0000%1").arg(machines.size()), lv::Integer(number), sensor, 2, 3, links, model,
                              QStringLiteral("Machine"), 0.1, 0.1, 33);
    }
    void addLine(lv::EnumConnectType kind, int index, std::set<int> senders, const lv::test::SimulatedLine::Schedule& schedule)
    {
        for (int sender : senders)
            numbers[sender] = {kind, index};
        lines[{kind, index}] = std::make_unique<lv::test::SimulatedLine>(kInterval, std::move(senders), schedule, kind == lv::USB ? 47 : 0);
    }
    void addInverterRegions(int machine, int address)
    {
        for (auto [offset, length, reg] : {std::tuple{0, 40, 0xC000}, {64, 34, 0xC020}, {98, 8, 0xC031}})
            regions.push_back({machine, offset, length, address, reg});
    }
    // The plant above; `usb` makes it inverters 1 and 5 on a USB adapter instead.
    void makePlant(const lv::test::SimulatedLine::Schedule& schedule, bool usb = false)
    {
        if (usb) {
            addDevice(QStringLiteral("VR1020"), QStringLiteral("0,USB"), 1);
            addDevice(QStringLiteral("VR1020"), QStringLiteral("0,USB"), 5);
            addLine(lv::USB, 0, {1, 5}, schedule);
            parts = {{0, 0, {1}}, {1, 0, {5}}};
            addInverterRegions(0, 1);
            addInverterRegions(1, 5);
            return;
        }
        addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232,0,RS232"), 1, QStringLiteral("T"));
        addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 5);
        addDevice(QStringLiteral("W58A"), QStringLiteral("1,RS232"), 7);
        addDevice(QStringLiteral("W58A"), QStringLiteral("1,RS232"), 8);
        addDevice(QStringLiteral("Hybrid"), QStringLiteral("0,RJ45"), 4);
        addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RJ45"), 6);
        addLine(lv::RS232, 0, {1, 2, 3, 5}, schedule);
        addLine(lv::RS232, 1, {7, 8}, schedule);
        addLine(lv::RJ45, 0, {4, 33, 6}, schedule);
        parts = {{0, 0, {1}}, {0, 1, {2, 3}}, {1, 0, {5}}, {2, 0, {7}}, {3, 0, {8}}, {4, 0, {4}}, {4, 1, {33}}, {5, 0, {6}}};
        addInverterRegions(0, 1);
        addInverterRegions(1, 5);
        addInverterRegions(4, 4);
        addInverterRegions(5, 6);
        regions.insert(regions.end(), {{0, 512, 2, 2, 0x19}, {0, 514, 4, 3, 0x26}, {4, 1088, 8, 33, 0x1020},
                                       {4, 1152, 8, 33, 0x1040}, {4, 1216, 96, 33, 0x1060}});
    }
    lv::test::SimulatedLine& lineOf(int sender) const { return *lines.at(numbers.at(sender)); }
    bool everLate(const Part& part) const
    {
        return std::any_of(part.senders.begin(), part.senders.end(), [&](int a) { return lineOf(a).everLate().count(a); });
    }
    bool everBad(const Part& part) const
    {
        return everLate(part) || std::any_of(part.senders.begin(), part.senders.end(), [&](int a) { return lineOf(a).everGarbled().count(a); });
    }
    static QString nameOf(const Part& part) { return QStringLiteral("Device 0000%1 link %2").arg(part.machine + 1).arg(part.link); }

    // What a device holds: its register image, or its output power (the serial of the ASCII reply it took).
    QByteArray heldBy(size_t m) const
    {
        if (machines[m]->GetMachine_Type() != 0 && machines[m]->GetMachine_Type() != 3)
            return QByteArray::number(int(machines[m]->GetOutput_power()));
        QByteArray image(1536, '\0');
        machines[m]->GetMemory(0, 1536, image);
        return image;
    }
    // Every value taken since `before` is the reply its device served for the request it was read for:
    // a failure names the first that is not. A value that turned 0 was cleared with its lost link.
    // `byRegister`: senders later than the latest reply, whose values are checked only for their register.
    QString valueNotServed(const std::vector<QByteArray>& before, const std::set<int>& byRegister) const
    {
        for (size_t m = 0; m < machines.size(); ++m) {
            const QByteArray now = heldBy(m);
            if (now == before[m])
                continue;
            if (machines[m]->GetMachine_Type() == 1) {
                const int number = int(m) == 2 ? 7 : 8;
                if (now != "0" && !lineOf(number).servedRecently(number, lv::test::SimulatedLine::kAsciiRegister, now, lv::LongestReplyWaitMs))
                    return QStringLiteral("ASCII %1 took the reply with serial %2").arg(number).arg(QString::fromLatin1(now));
                continue;
            }
            for (const Region& r : regions) {
                const QByteArray held = now.mid(r.offset, r.length);
                const QByteArray was = before[m].mid(r.offset, r.length);
                bool cleared = true;
                for (int i = 0; i < held.size(); ++i)
                    cleared = cleared && (held[i] == 0 || held[i] == was[i]);
                if (r.machine != int(m) || held == was || cleared)
                    continue;
                const int64_t window = byRegister.count(r.address) ? INT64_MAX / 2 : lv::LongestReplyWaitMs;
                if (!lineOf(r.address).servedRecently(r.address, r.reg, held, window))
                    return QStringLiteral("address %1 register %2 took %3").arg(r.address).arg(r.reg, 0, 16).arg(QString::fromLatin1(held.toHex()));
            }
        }
        return {};
    }

    struct Outcome {
        QString failure;      // the first invariant broken, empty when all hold
        QStringList lateLines; // the parts the "late" lines name, in order, every line counted
    };
    // Runs the plant for `ticks` poll ticks and checks the invariants. `withinBound`: the senders whose every
    // reply comes within the longest wait; `byRegister`: as for valueNotServed.
    Outcome run(int ticks, const std::set<int>& withinBound, const std::set<int>& byRegister = {}, int slotTicks = kSlotTicks)
    {
        lv::test::WarningCatcher warnings;
        Outcome outcome;
        std::map<size_t, QByteArray> atSlotStart;
        std::vector<QByteArray> held;
        for (size_t m = 0; m < machines.size(); ++m)
            held.push_back(heldBy(m));
        for (int t = 1; t <= ticks && outcome.failure.isEmpty(); ++t) {
            clock.advanceMs(kInterval);
            loop.tick();
            outcome.failure = valueNotServed(held, byRegister);
            for (size_t m = 0; m < machines.size(); ++m) {
                held[m] = heldBy(m);
                if (machines[m]->GetMachine_Type() == 3 && lv::test::alarmFlags(*machines[m])[kUpsAlarm] && outcome.failure.isEmpty())
                    outcome.failure = QStringLiteral("UPS alarm 17 raised at tick %1").arg(t);
            }
            if (t % slotTicks != 0)
                continue;
            for (size_t p = 0; p < parts.size(); ++p) {
                const Part& part = parts[p];
                const bool always = std::all_of(part.senders.begin(), part.senders.end(), [&](int a) { return withinBound.count(a); });
                const QByteArray now = partValues(part);
                // The first slot is left out: a slow part is recognised in it.
                if (always && t > slotTicks && outcome.failure.isEmpty()
                    && (now == atSlotStart[p] || !machines[size_t(part.machine)]->GetIsConnect(lv::Integer(part.link))))
                    outcome.failure = QStringLiteral("%1 took no reply in the save slot ending at tick %2").arg(nameOf(part)).arg(t);
                atSlotStart[p] = now;
            }
        }
        checkLines(outcome);
        return outcome;
    }

private:
    QByteArray partValues(const Part& part) const
    {
        const QByteArray all = heldBy(size_t(part.machine));
        if (machines[size_t(part.machine)]->GetMachine_Type() == 1)
            return all;
        QByteArray shown;
        for (const Region& r : regions)
            if (r.machine == part.machine && part.senders.count(r.address))
                shown += all.mid(r.offset, r.length);
        return shown;
    }
    // Whether a reply of the part came within the span that a "late" line gives ("... late, X to Y ms ...").
    bool delaySpanHolds(const Part& part, const QString& line) const
    {
        static const QRegularExpression span(QStringLiteral("late, (\\d+) to (\\d+) ms"));
        const QRegularExpressionMatch m = span.match(line);
        return m.hasMatch() && std::any_of(part.senders.begin(), part.senders.end(), [&](int a) {
                   return lineOf(a).delayedBetween(a, m.captured(1).toLongLong(), m.captured(2).toLongLong());
               });
    }
    // No "late" line names a part that was never late, and one names a part again only after its wait
    // ended, with the span its reply came in; no "bad replies" line names a part that was never late or
    // garbled.
    void checkLines(Outcome& outcome) const
    {
        std::map<QString, int> waitsEnded;
        for (const QString& line : lv::test::WarningCatcher::lines()) {
            for (const Part& part : parts) {
                if (!line.startsWith(nameOf(part) + QLatin1Char(' ')) && !line.startsWith(nameOf(part) + QLatin1Char(':')))
                    continue;
                QString fault;
                if (line.contains(QStringLiteral("replies in a row within the poll interval")))
                    ++waitsEnded[nameOf(part)];
                if (line.contains(QStringLiteral("a reply came late"))) {
                    outcome.lateLines << nameOf(part);
                    if (!everLate(part))
                        fault = QStringLiteral("never late but named: ");
                    else if (outcome.lateLines.count(nameOf(part)) > 1 + waitsEnded[nameOf(part)])
                        fault = QStringLiteral("named late again while waited for: ");
                    else if (!delaySpanHolds(part, line))
                        fault = QStringLiteral("no reply came as late as said: ");
                }
                if (line.contains(QStringLiteral("bad replies")) && !everBad(part))
                    fault = QStringLiteral("never bad but named: ");
                if (!fault.isEmpty() && outcome.failure.isEmpty())
                    outcome.failure = fault + line;
            }
        }
    }

public:
    lv::ManualClock clock{lv::DateTime(2024, 6, 21, 12, 0, 0)};
    lv::test::TempProgramFolder folder;
    std::vector<std::unique_ptr<lv::Machine>> machines;
    std::map<std::pair<lv::EnumConnectType, int>, std::unique_ptr<lv::test::SimulatedLine>> lines;
    std::map<int, std::pair<lv::EnumConnectType, int>> numbers;
    std::vector<Part> parts;
    std::vector<Region> regions;
    lv::PollLoop loop{machines, [this](lv::EnumConnectType kind, int index) -> lv::LinkPort* {
                          auto it = lines.find({kind, index});
                          return it == lines.end() ? nullptr : it->second.get();
                      }};
};

using Fate = lv::test::SimulatedLine::Fate;

// A delay across the longest wait, its own for each request and the same in every run.
int jittered(int address, int n, int from, int to)
{
    return from + int((uint32_t(n) * 7919u + uint32_t(address) * 104729u) % uint32_t(to - from + 1));
}

struct ScriptedCase {
    const char* name;
    std::function<Fate(int address, int n)> fate;
    std::set<int> withinBound; // senders whose every reply comes within the longest wait
    QStringList late;          // the parts the "late" lines name, in order, each line
    bool usb = false;
    std::set<int> byRegister = {}; // senders later than the latest reply
};

void PrintTo(const ScriptedCase& c, std::ostream* out)
{
    *out << c.name;
}

const Fate kOnTime{};
const std::set<int> kAll{1, 2, 3, 4, 5, 6, 7, 8, 33};
std::set<int> allBut(std::initializer_list<int> out)
{
    std::set<int> in = kAll;
    for (int a : out)
        in.erase(a);
    return in;
}

const ScriptedCase kScripted[] = {
    {"EveryFourthReplyOfAnInverterLost",
     [](int a, int n) { return a == 1 && n % 4 == 3 ? Fate{0, true} : kOnTime; }, allBut({1}), {}},
    {"InverterLateOnceByOneInterval",
     [](int a, int n) { return a == 1 && n == 5 ? Fate{300} : kOnTime; }, kAll, {"Device 00001 link 0"}},
    {"ThermometerSlowerThanFourPolls",
     [](int a, int) { return a == 2 ? Fate{1500} : kOnTime; }, kAll, {"Device 00001 link 1"}},
    {"ThermometerLateAndLosingEveryThirdReply",
     [](int a, int n) { return a == 2 ? Fate{1500, n % 3 == 2} : kOnTime; }, allBut({2}), {"Device 00001 link 1"}},
    {"ThermometerJitteringAcrossTheWait",
     [](int a, int n) { return a == 2 ? Fate{jittered(a, n, 1500, 2500)} : kOnTime; }, allBut({2}), {"Device 00001 link 1"}},
    {"ThermometerLaterThanTheLatestReply",
     [](int a, int) { return a == 2 ? Fate{int(lv::LatestReplyMs) + 500} : kOnTime; }, allBut({2}), {"Device 00001 link 1"}, false, {2}},
    {"AsciiInverterLateBy1900Ms",
     [](int a, int) { return a == 7 ? Fate{1900} : kOnTime; }, kAll, {"Device 00003 link 0"}},
    {"AsciiInverterGarblesBesideADeadOne",
     [](int a, int n) { return a == 8 ? Fate{0, true} : Fate{0, false, a == 7 && n % 2 == 0}; }, allBut({7, 8}), {}},
    {"AsciiInverterLateBeyondTheWaitBesideAHealthyOne",
     [](int a, int) { return a == 7 ? Fate{2400} : kOnTime; }, allBut({7}), {"Device 00003 link 0"}},
    {"AsciiInverterJitteringAcrossTheWaitBesideOneLate1800Ms",
     [](int a, int n) { return a == 7 ? Fate{jittered(a, n, 1500, 2700)} : a == 8 ? Fate{1800} : kOnTime; }, allBut({7}),
     {"Device 00003 link 0", "Device 00004 link 0"}},
    {"AsciiInverterJitteringAcrossTheWaitBesideOneLosingEveryThirdReply",
     [](int a, int n) { return a == 7 ? Fate{jittered(a, n, 1500, 2700)} : a == 8 ? Fate{0, n % 3 == 2} : kOnTime; },
     allBut({7, 8}), {"Device 00003 link 0"}},
    {"UpsPartJitteringAcrossTheWait",
     [](int a, int n) { return a == 33 ? Fate{jittered(a, n, 1500, 2500)} : kOnTime; }, allBut({33}), {"Device 00005 link 1"}},
    {"HybridJitteringAcrossTheWaitAndLosingEveryFourthReply",
     [](int a, int n) { return a == 4 || a == 33 ? Fate{jittered(a, n, 1500, 2700), n % 4 == 3} : kOnTime; }, allBut({4, 33}),
     {"Device 00005 link 0", "Device 00005 link 1"}},
    {"UsbInverterLateIsChargedToItsSender",
     [](int a, int n) { return a == 1 && n == 0 ? Fate{500} : kOnTime; }, {1, 5}, {"Device 00001 link 0"}, true},
    {"UsbInverterJitteringAcrossTheWaitAndLosingEveryThirdReply",
     [](int a, int n) { return a == 1 ? Fate{jittered(a, n, 1500, 2700), n % 3 == 2} : kOnTime; }, {5}, {"Device 00001 link 0"}, true},
};

class ScriptedReplyRule : public ::testing::TestWithParam<ScriptedCase> {};

TEST_P(ScriptedReplyRule, HoldsItsInvariantsAndNamesOnlyTheLateParts)
{
    SimulatedPlant plant;
    plant.makePlant(GetParam().fate, GetParam().usb);
    SimulatedPlant::Outcome outcome = plant.run(6 * SimulatedPlant::kSlotTicks, GetParam().withinBound, GetParam().byRegister);
    EXPECT_TRUE(outcome.failure.isEmpty()) << qPrintable(outcome.failure);
    outcome.lateLines.sort();
    QStringList expected = GetParam().late;
    expected.sort();
    EXPECT_EQ(outcome.lateLines.join(QLatin1Char('|')), expected.join(QLatin1Char('|')));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptedReplyRule, ::testing::ValuesIn(kScripted),
                         [](const ::testing::TestParamInfo<ScriptedCase>& info) { return std::string(info.param.name); });

// A lost frame costs the neighbours of the part that lost it one poll, not a wait: inverter 1 losing every
// fourth reply leaves inverter 5 more than three quarters of its polls.
TEST(ReplyRule, ALostFrameCostsItsNeighbourOnePoll)
{
    const auto neighbourPolls = [](const std::function<Fate(int, int)>& fate) {
        SimulatedPlant plant;
        plant.makePlant(fate);
        plant.run(2 * SimulatedPlant::kSlotTicks, {});
        return plant.lineOf(5).requests(5);
    };
    const int healthy = neighbourPolls([](int, int) { return kOnTime; });
    const int lossy = neighbourPolls([](int a, int n) { return a == 1 && n % 4 == 3 ? Fate{0, true} : kOnTime; });
    EXPECT_GT(lossy * 4, healthy * 3) << lossy << " polls beside the lossy inverter, " << healthy << " beside a healthy one";
}

// Seeded random schedules: each sender gets a kind of fault and each request a fate of that kind. Delays
// cross the poll interval, the longest wait and, for senders whose replies name them, the latest reply.
TEST(ReplyRule, RandomSchedulesOfLossesDelaysAndGarblesKeepTheInvariants)
{
    struct Kind {
        int minDelay, maxDelay;
        double lost, garbled;
        bool jitter; // each request a delay of its own across the range; else about one delay of it
    };
    const Kind kinds[] = {{0, 150, 0, 0, false},       {250, 2000, 0, 0, false},   {0, 150, 0.25, 0, false},
                          {0, 150, 0, 0.2, false},      {2100, 2500, 0, 0, false},  {0, 2500, 0.1, 0.1, false},
                          {0, 0, 1, 0, false},          {1400, 1600, 0.2, 0, false}, {1500, 2700, 0, 0, true},
                          {1500, 2700, 0.25, 0, true},  {3000, 4500, 0, 0, true}};
    // Replies later than the latest reply can meet a later request of the line; where replies name their
    // sender, only one of the same sender (a UPS part's two reads of one length are left out).
    const std::set<int> namedAndDistinct{1, 2, 3, 5, 6};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SimulatedPlant plant;
        std::mt19937 random(seed);
        std::map<int, Kind> kindOf;
        std::map<int, int> slowDelay;
        std::set<int> withinBound;
        std::set<int> byRegister;
        for (int address : kAll) {
            Kind kind = kinds[random() % std::size(kinds)];
            if (kind.maxDelay > lv::LatestReplyMs && !namedAndDistinct.count(address))
                kind = kinds[1];
            kindOf[address] = kind;
            // A slow device is slow by about one delay of its range.
            slowDelay[address] = kind.minDelay + int(random() % unsigned(kind.maxDelay - kind.minDelay + 1));
            if (kind.maxDelay <= lv::LongestReplyWaitMs && kind.lost == 0 && kind.garbled == 0)
                withinBound.insert(address);
            if (kind.maxDelay > lv::LatestReplyMs)
                byRegister.insert(address);
        }
        auto fates = std::make_shared<std::mt19937>(seed * 7919);
        plant.makePlant([=](int address, int) {
            const Kind& kind = kindOf.at(address);
            std::uniform_real_distribution<double> chance(0, 1);
            Fate fate;
            fate.lost = chance(*fates) < kind.lost;
            fate.garbled = chance(*fates) < kind.garbled;
            const int spread = kind.jitter ? kind.maxDelay - kind.minDelay + 1 : std::max(1, (kind.maxDelay - kind.minDelay) / 10);
            const int from = kind.jitter ? kind.maxDelay : slowDelay.at(address);
            fate.delayMs = std::clamp(from - int((*fates)() % unsigned(spread)), kind.minDelay, kind.maxDelay);
            return fate;
        });
        // The poll goes round its parts one by one: with many parts slower than the wait, a round takes
        // longer than a save slot, so each part within the bound is checked for a reply every 2 minutes.
        const SimulatedPlant::Outcome outcome = plant.run(12 * SimulatedPlant::kSlotTicks, withinBound, byRegister, 4 * SimulatedPlant::kSlotTicks);
        QStringList schedule;
        for (const auto& [address, kind] : kindOf)
            schedule << QStringLiteral("%1:%2-%3ms lost %4 garbled %5").arg(address).arg(kind.minDelay).arg(kind.maxDelay).arg(kind.lost).arg(kind.garbled);
        EXPECT_TRUE(outcome.failure.isEmpty()) << qPrintable(outcome.failure) << "\nseed " << seed << ": " << qPrintable(schedule.join(QStringLiteral(", ")));
    }
}

TEST(DebugHex, TwoDigitsOnlyWhenBothAreDecimal)
{
    EXPECT_EQ(lv::debugHex(bytes({0x01, 0x14, 0xC0, 0x0A, 0x0F, 0x1F})), QStringLiteral(" 01 14 C0 A F 1F"));
}

} // namespace
