// The poll loop driven tick by tick over fake links: the order of steps, links and devices for every
// machine type, the set-up frame, missed polls, the wrap after the last device, and the debug log.
#include "service/tests/FakeLink.h"
#include "tests/support/FrameBytes.h"
#include "device/Machine.h"
#include "service/PollLoop.h"
#include "tests/support/DeviceTestSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempProgramFolder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <map>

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

    EXPECT_EQ(ticks(15), QStringList({"0.0.0 SU", "0.0.0 S", "0.0.0 G", "0.0.1 S", "0.0.1 G", "0.0.2 S", "0.0.2 G",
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
// waited-for request that gets no reply within the longest wait is a missed poll, and the device gets one
// tick again.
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
    // No reply within the longest wait: one missed poll, then the same request again with one tick.
    EXPECT_EQ(tick(), QStringLiteral("0.0.1 G"));
    clock.advanceSeconds(lv::LongestReplyWaitMs / 1000 + 1);
    EXPECT_EQ(ticks(4), QStringList({"0.0.1 G", "0.0.1 S", "0.0.1 G", "0.0.1 S"}));
    lv::Clock::setInstance(nullptr);
}

// The hybrid's UPS status reply (bit 0 set) misses its read and the request goes out again. The first reply
// that comes answers the first request: it is a late reply, and the second request is waited for. So the
// second reply is never read as the reply to the UPS alarm request, which would raise UPS alarm 17.
TEST_F(PollLoopTest, ALateStatusReplyIsNeverReadAsTheAlarmRequestsReply)
{
    lv::Machine& hybrid = addDevice(QStringLiteral("Hybrid"), QStringLiteral("0,RJ45"), 4, QStringLiteral("F"), 1, 1, 33);
    FakeLink& tcp = addLink(lv::RJ45, 0);
    tcp.autoAnswer = true;
    ticks(18); // a whole cycle and the inverter part's three steps again
    tcp.autoAnswer = false;
    const QByteArray status = lv::test::readReply(QByteArray(8, '\xFF'), 33);
    EXPECT_EQ(ticks(3), QStringList({"0.1.0 S", "0.1.0 G", "0.1.0 S"}));
    tcp.late = status;
    EXPECT_EQ(ticks(2), QStringList({"0.1.0 G", "0.1.0 G"})) << "the second request is waited for";
    tcp.late = status; // the second reply, a tick later
    tcp.autoAnswer = true;
    EXPECT_EQ(ticks(3), QStringList({"0.1.0 G", "0.1.1 S", "0.1.1 G"}));
    EXPECT_FALSE(lv::test::alarmFlags(hybrid)[17]);
    EXPECT_TRUE(hybrid.ValuesKnownWrong()) << "a late reply of the UPS part";
}

// ASCII replies name no sender the suite reads. Inverter 7's late reply runs into inverter 8's: the bytes
// fail the check, so they go to inverter 7, which owes a reply, and inverter 8 is asked once more.
TEST_F(PollLoopTest, AnAsciiLateReplyRunIntoAnothersGoesToTheDeviceThatOwesIt)
{
    addDevice(QStringLiteral("W58A"), QStringLiteral("0,RS232"), 7);
    lv::Machine& healthy = addDevice(QStringLiteral("W58A"), QStringLiteral("0,RS232"), 8);
    FakeLink& serial = addLink(lv::RS232, 0);
    const QByteArray reply = lv::test::asciiReply(lv::test::asciiFields(QStringLiteral("00")));
    EXPECT_EQ(ticks(3), QStringList({"0.0.0 S", "0.0.0 G", "1.0.0 S"}));
    serial.late = reply;
    serial.replies = {reply, reply};
    EXPECT_EQ(ticks(3), QStringList({"1.0.0 G", "1.0.0 S", "1.0.0 G"}));
    EXPECT_TRUE(healthy.GetIsConnect(0));
    EXPECT_FALSE(healthy.ValuesKnownWrong());
    // Inverter 7 is waited for now.
    EXPECT_EQ(ticks(3), QStringList({"0.0.0 S", "0.0.0 G", "0.0.0 G"}));
    serial.late = reply;
    EXPECT_EQ(ticks(2), QStringList({"0.0.0 G", "1.0.0 S"}));
    EXPECT_TRUE(machines[0]->GetIsConnect(0));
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

TEST(DebugHex, TwoDigitsOnlyWhenBothAreDecimal)
{
    EXPECT_EQ(lv::debugHex(bytes({0x01, 0x14, 0xC0, 0x0A, 0x0F, 0x1F})), QStringLiteral(" 01 14 C0 A F 1F"));
}

} // namespace
