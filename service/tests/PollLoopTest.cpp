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
    // No reply within the longest wait: a missed poll. The wait stays (a reply can be lost) until the
    // device drops its link after its fourth miss in a row; then the loop moves on.
    EXPECT_EQ(tick(), QStringLiteral("0.0.1 G"));
    for (int miss = 1; miss <= 4; ++miss) {
        clock.advanceSeconds(lv::LongestReplyWaitMs / 1000 + 1);
        EXPECT_EQ(tick(), QStringLiteral("0.0.1 G")) << "miss " << miss;
        if (miss < 4) {
            EXPECT_EQ(ticks(2), QStringList({"0.0.1 S", "0.0.1 G"})) << "waited for again after miss " << miss;
        }
    }
    EXPECT_FALSE(machines[0]->GetIsConnect(0));
    EXPECT_EQ(tick(), QStringLiteral("1.0.0 S"));
    lv::Clock::setInstance(nullptr);
}

// The hybrid's UPS status reply (bit 0 set) misses its read and the request goes out again. The reply in
// the read of the request sent again is its reply: a lost frame cannot be told from a late one there. When
// the first request's reply comes after all, in the read of the UPS alarm request, it fits that request as
// well as its own (both read 8 bytes from the UPS part): it goes to the earlier request, as a late reply, and
// is never read as the alarm request's reply, which would raise UPS alarm 17.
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
    EXPECT_EQ(ticks(2), QStringList({"0.1.0 G", "0.1.1 S"})) << "the status request sent again has its reply";
    tcp.late = status; // the first request's reply after all, alone in the alarm request's read
    EXPECT_EQ(tick(), QStringLiteral("0.1.1 G"));
    EXPECT_FALSE(lv::test::alarmFlags(hybrid)[17]);
    EXPECT_TRUE(hybrid.ValuesKnownWrong()) << "a late reply of the UPS part";
    tcp.late = lv::test::readReply(QByteArray(8, '\0'), 33);
    EXPECT_EQ(ticks(2), QStringList({"0.1.1 G", "0.1.2 S"})) << "the alarm request is waited for";
    EXPECT_FALSE(lv::test::alarmFlags(hybrid)[17]);
}

// ASCII replies name no sender the suite reads. Inverter 7's late reply and inverter 8's own come in one
// read: the first is the reply of the older request, inverter 7's. Later, a piece of inverter 7's reply runs
// into inverter 8's reply: the bytes fail the check, and inverter 7, which owes a reply and has answered late
// before, is charged with them; inverter 8 is asked once more.
TEST_F(PollLoopTest, AnAsciiLateReplyRunIntoAnothersGoesToTheDeviceThatOwesIt)
{
    lv::ManualClock clock(lv::DateTime(2024, 6, 21, 12, 0, 0));
    lv::Clock::setInstance(&clock);
    addDevice(QStringLiteral("W58A"), QStringLiteral("0,RS232"), 7);
    lv::Machine& healthy = addDevice(QStringLiteral("W58A"), QStringLiteral("0,RS232"), 8);
    FakeLink& serial = addLink(lv::RS232, 0);
    const QByteArray reply = lv::test::asciiReply(lv::test::asciiFields(QStringLiteral("00")));
    EXPECT_EQ(ticks(3), QStringList({"0.0.0 S", "0.0.0 G", "1.0.0 S"}));
    serial.late = reply;
    serial.replies = {reply};
    EXPECT_EQ(ticks(3), QStringList({"1.0.0 G", "0.0.0 S", "0.0.0 G"}));
    EXPECT_TRUE(healthy.GetIsConnect(0));
    EXPECT_FALSE(healthy.ValuesKnownWrong());
    // Inverter 7 is waited for now; its wait ends without a reply, and it gets one tick again.
    EXPECT_EQ(tick(), QStringLiteral("0.0.0 G"));
    clock.advanceSeconds(lv::LongestReplyWaitMs / 1000 + 1);
    serial.autoAnswer = false;
    EXPECT_EQ(tick(), QStringLiteral("0.0.0 G"));
    serial.replies = {reply};
    EXPECT_EQ(ticks(5), QStringList({"1.0.0 S", "1.0.0 G", "0.0.0 S", "0.0.0 G", "1.0.0 S"}));
    serial.late = reply.left(25);
    serial.replies = {reply, reply};
    EXPECT_EQ(ticks(3), QStringList({"1.0.0 G", "1.0.0 S", "1.0.0 G"}));
    EXPECT_TRUE(healthy.GetIsConnect(0));
    EXPECT_FALSE(healthy.ValuesKnownWrong());
    lv::Clock::setInstance(nullptr);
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
// plant: inverter 1 with its temperature sensor 2 and irradiance sensor 3, and inverter 5, on one serial
// line; ASCII inverters 7 and 8 on another. The loop ticks every 200 ms. After every run:
//   - every value a device holds is one that device served for that request;
//   - a part whose every reply comes within the longest wait takes a reply in every save slot;
//   - no "late" line names a part none of whose replies came after its read.
class SimulatedPlant {
public:
    static constexpr int kInterval = 200;
    static constexpr int kSlotTicks = 150; // a save slot of 30 s

    struct Region {
        int machine, link, offset, length, address, reg;
    };
    struct Part {
        int machine, link;
        std::set<int> senders;
    };

    SimulatedPlant() { lv::Clock::setInstance(&clock); }
    ~SimulatedPlant() { lv::Clock::setInstance(nullptr); }
    SimulatedPlant(const SimulatedPlant&) = delete;
    SimulatedPlant& operator=(const SimulatedPlant&) = delete;

    void addDevice(const QString& model, const QString& links, int number, const QString& sensor = QStringLiteral("F"))
    {
        machines.push_back(std::make_unique<lv::Machine>());
        machines.back()->Init(QStringLiteral("0000%1").arg(machines.size()), lv::Integer(number), sensor, 2, 3, links, model,
                              QStringLiteral("Machine"), 0.1, 0.1, 33);
    }
    // The plant above; `usb` puts the two inverters on a USB link instead, without sensors or ASCII line.
    void makePlant(const lv::test::SimulatedLine::Schedule& schedule, bool usb = false)
    {
        if (usb) {
            addDevice(QStringLiteral("VR1020"), QStringLiteral("0,USB"), 1);
            addDevice(QStringLiteral("VR1020"), QStringLiteral("0,USB"), 5);
            lines[{lv::USB, 0}] = std::make_unique<lv::test::SimulatedLine>(kInterval, std::set<int>{1, 5}, schedule, 47);
            parts = {{0, 0, {1}}, {1, 0, {5}}};
        } else {
            addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232,0,RS232"), 1, QStringLiteral("T"));
            addDevice(QStringLiteral("VR1020"), QStringLiteral("0,RS232"), 5);
            addDevice(QStringLiteral("W58A"), QStringLiteral("1,RS232"), 7);
            addDevice(QStringLiteral("W58A"), QStringLiteral("1,RS232"), 8);
            lines[{lv::RS232, 0}] = std::make_unique<lv::test::SimulatedLine>(kInterval, std::set<int>{1, 2, 3, 5}, schedule);
            lines[{lv::RS232, 1}] = std::make_unique<lv::test::SimulatedLine>(kInterval, std::set<int>{7, 8}, schedule);
            parts = {{0, 0, {1}}, {0, 1, {2, 3}}, {1, 0, {5}}, {2, 0, {7}}, {3, 0, {8}}};
        }
        for (int m : {0, 1})
            for (auto [offset, length, reg] : {std::tuple{0, 40, 0xC000}, {64, 34, 0xC020}, {98, 8, 0xC031}})
                regions.push_back({m, 0, offset, length, m == 0 ? 1 : 5, reg});
        if (!usb)
            regions.insert(regions.end(), {{0, 1, 512, 2, 2, 0x19}, {0, 1, 514, 4, 3, 0x26}});
    }
    lv::test::SimulatedLine& lineOf(int address) const
    {
        for (const auto& [key, line] : lines)
            if (line->requests(address) > 0)
                return *line;
        return *lines.begin()->second;
    }

    // What a part's values show: the serial numbers of the replies it holds.
    QString valuesOf(const Part& part) const
    {
        const lv::Machine& m = *machines[size_t(part.machine)];
        if (m.GetMachine_Type() != 0)
            return QString::number(m.GetOutput_power());
        QByteArray image(1536, '\0');
        m.GetMemory(0, 1536, image);
        QString shown;
        for (const Region& r : regions)
            if (r.machine == part.machine && r.link == part.link)
                shown += QString::number(uint8_t(image[r.offset]) << 8 | uint8_t(image[r.offset + 1])) + QLatin1Char(' ');
        return shown;
    }
    // Every value held is one its device served for that request: a failure names the first that is not.
    QString valueNotServed() const
    {
        for (size_t m = 0; m < machines.size(); ++m) {
            if (machines[m]->GetMachine_Type() != 0) {
                const int power = int(machines[m]->GetOutput_power());
                const int number = m == 2 ? 7 : 8;
                if (power != 0 && !lineOf(number).served(number, -1).count(power))
                    return QStringLiteral("ASCII %1 holds %2").arg(number).arg(power);
                continue;
            }
            QByteArray image(1536, '\0');
            machines[m]->GetMemory(0, 1536, image);
            for (const Region& r : regions) {
                if (r.machine != int(m))
                    continue;
                const QByteArray held = image.mid(r.offset, r.length);
                if (held.count('\0') == held.size())
                    continue;
                // Losing the link clears the words of its values and keeps the rest: each byte is 0 or as served.
                const int serial = uint8_t(held[0]) << 8 | uint8_t(held[1]);
                const char mark = lv::test::SimulatedLine::mark(r.address, r.reg);
                const bool marked = std::all_of(held.begin() + 2, held.end(), [&](char b) { return b == 0 || b == mark; });
                if (!marked || (serial != 0 && !lineOf(r.address).served(r.address, r.reg).count(serial)))
                    return QStringLiteral("address %1 register %2 holds %3").arg(r.address).arg(r.reg, 0, 16).arg(QString::fromLatin1(held.toHex()));
            }
        }
        return {};
    }

    struct Outcome {
        QString failure;      // the first invariant broken, empty when all hold
        QStringList lateLines; // the "late" lines of the run
    };
    // Runs the plant for `ticks` poll ticks and checks the invariants after every tick (values) and every
    // save slot (parts within the bound). `withinBound`: the senders whose every reply comes within it.
    Outcome run(int ticks, const std::set<int>& withinBound)
    {
        lv::test::WarningCatcher warnings;
        Outcome outcome;
        std::map<size_t, QString> atSlotStart;
        for (int t = 1; t <= ticks && outcome.failure.isEmpty(); ++t) {
            clock.advanceMs(kInterval);
            loop.tick();
            outcome.failure = valueNotServed();
            if (t % kSlotTicks != 0)
                continue;
            for (size_t p = 0; p < parts.size(); ++p) {
                const Part& part = parts[p];
                const bool always = std::all_of(part.senders.begin(), part.senders.end(), [&](int a) { return withinBound.count(a); });
                const QString now = valuesOf(part);
                // The first slot is left out: a slow part is recognised in it.
                if (always && t > kSlotTicks && outcome.failure.isEmpty()
                    && (now == atSlotStart[p] || !machines[size_t(part.machine)]->GetIsConnect(lv::Integer(part.link))))
                    outcome.failure = QStringLiteral("device %1 link %2 took no reply in the save slot ending at tick %3")
                                          .arg(part.machine).arg(part.link).arg(t);
                atSlotStart[p] = now;
            }
        }
        for (const QString& line : lv::test::WarningCatcher::lines()) {
            if (!line.contains(QStringLiteral("a reply came late")))
                continue;
            outcome.lateLines << line.section(QLatin1Char(' '), 0, 3);
            for (const Part& part : parts) {
                const bool named = line.startsWith(QStringLiteral("Device 0000%1 link %2 ").arg(part.machine + 1).arg(part.link));
                const bool wasLate = std::any_of(part.senders.begin(), part.senders.end(), [&](int a) { return lineOf(a).everLate().count(a); });
                if (named && !wasLate && outcome.failure.isEmpty())
                    outcome.failure = QStringLiteral("never late but named: ") + line;
            }
        }
        return outcome;
    }

    lv::ManualClock clock{lv::DateTime(2024, 6, 21, 12, 0, 0)};
    lv::test::TempProgramFolder folder;
    std::vector<std::unique_ptr<lv::Machine>> machines;
    std::map<std::pair<lv::EnumConnectType, int>, std::unique_ptr<lv::test::SimulatedLine>> lines;
    std::vector<Part> parts;
    std::vector<Region> regions;
    lv::PollLoop loop{machines, [this](lv::EnumConnectType kind, int index) -> lv::LinkPort* {
                          auto it = lines.find({kind, index});
                          return it == lines.end() ? nullptr : it->second.get();
                      }};
};

using Fate = lv::test::SimulatedLine::Fate;

struct ScriptedCase {
    const char* name;
    std::function<Fate(int address, int n)> fate;
    std::set<int> withinBound; // senders whose every reply comes within the longest wait
    QStringList late;          // the parts the "late" lines name, in order
    bool usb = false;
};

void PrintTo(const ScriptedCase& c, std::ostream* out)
{
    *out << c.name;
}

const Fate kOnTime{};

const ScriptedCase kScripted[] = {
    {"EveryFourthReplyOfAnInverterLost",
     [](int a, int n) { return a == 1 && n % 4 == 3 ? Fate{0, true} : kOnTime; }, {2, 3, 5, 7, 8}, {}},
    {"InverterLateOnceByOneInterval",
     [](int a, int n) { return a == 1 && n == 5 ? Fate{300} : kOnTime; }, {1, 2, 3, 5, 7, 8}, {"Device 00001 link 0"}},
    {"ThermometerSlowerThanFourPolls",
     [](int a, int) { return a == 2 ? Fate{1500} : kOnTime; }, {1, 2, 3, 5, 7, 8}, {"Device 00001 link 1"}},
    {"ThermometerLateAndLosingEveryThirdReply",
     [](int a, int n) { return a == 2 ? Fate{1500, n % 3 == 2} : kOnTime; }, {1, 3, 5, 7, 8}, {"Device 00001 link 1"}},
    {"AsciiInverterLateBy1900Ms",
     [](int a, int) { return a == 7 ? Fate{1900} : kOnTime; }, {1, 2, 3, 5, 7, 8}, {"Device 00003 link 0"}},
    {"AsciiInverterGarblesBesideADeadOne",
     [](int a, int n) { return a == 8 ? Fate{0, true} : Fate{0, false, a == 7 && n % 2 == 0}; }, {1, 2, 3, 5}, {}},
    {"AsciiInverterLateBeyondTheWaitBesideAHealthyOne",
     [](int a, int) { return a == 7 ? Fate{2400} : kOnTime; }, {1, 2, 3, 5, 8}, {"Device 00003 link 0"}},
    {"UsbInverterLateIsChargedToItsSender",
     [](int a, int n) { return a == 1 && n == 0 ? Fate{500} : kOnTime; }, {1, 5}, {"Device 00001 link 0"}, true},
};

class ScriptedReplyRule : public ::testing::TestWithParam<ScriptedCase> {};

TEST_P(ScriptedReplyRule, HoldsItsInvariantsAndNamesOnlyTheLateParts)
{
    SimulatedPlant plant;
    plant.makePlant(GetParam().fate, GetParam().usb);
    SimulatedPlant::Outcome outcome = plant.run(6 * SimulatedPlant::kSlotTicks, GetParam().withinBound);
    EXPECT_TRUE(outcome.failure.isEmpty()) << qPrintable(outcome.failure);
    outcome.lateLines.removeDuplicates();
    EXPECT_EQ(outcome.lateLines.join(QLatin1Char('|')), GetParam().late.join(QLatin1Char('|')));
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

// Seeded random schedules: each sender gets a kind of fault and each request a fate of that kind.
TEST(ReplyRule, RandomSchedulesOfLossesDelaysAndGarblesKeepTheInvariants)
{
    struct Kind {
        int minDelay, maxDelay;
        double lost, garbled;
    };
    const Kind kinds[] = {{0, 150, 0, 0},      {250, 2000, 0, 0},   {0, 150, 0.25, 0}, {0, 150, 0, 0.2},
                          {2100, 2500, 0, 0},   {0, 2500, 0.1, 0.1}, {0, 0, 1, 0},      {1400, 1600, 0.2, 0}};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SimulatedPlant plant;
        std::mt19937 random(seed);
        std::map<int, Kind> kindOf;
        std::map<int, int> slowDelay;
        std::set<int> withinBound;
        for (int address : {1, 2, 3, 5, 7, 8}) {
            const Kind kind = kinds[random() % std::size(kinds)];
            kindOf[address] = kind;
            // A slow device is slow by about one delay of its range.
            slowDelay[address] = kind.minDelay + int(random() % unsigned(kind.maxDelay - kind.minDelay + 1));
            if (kind.maxDelay <= lv::LongestReplyWaitMs && kind.lost == 0 && kind.garbled == 0)
                withinBound.insert(address);
        }
        auto fates = std::make_shared<std::mt19937>(seed * 7919);
        plant.makePlant([=](int address, int) {
            const Kind& kind = kindOf.at(address);
            std::uniform_real_distribution<double> chance(0, 1);
            Fate fate;
            fate.lost = chance(*fates) < kind.lost;
            fate.garbled = chance(*fates) < kind.garbled;
            const int spread = std::max(1, (kind.maxDelay - kind.minDelay) / 10);
            fate.delayMs = std::clamp(slowDelay.at(address) - int((*fates)() % unsigned(spread)), kind.minDelay, kind.maxDelay);
            return fate;
        });
        const SimulatedPlant::Outcome outcome = plant.run(10 * SimulatedPlant::kSlotTicks, withinBound);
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
