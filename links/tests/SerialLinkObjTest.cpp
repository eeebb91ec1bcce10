// The serial link against the simulated plant over a real pseudo-terminal linked as <program folder>/dev/COM1.
#include "tests/support/FrameBytes.h"
#include "shared/Jbus.h"
#include "simulator/Plant.h"
#include "links/SerialLinkObj.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WarningCatcher.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace lv;
using test::bytes;
using test::withCrc;
using test::asciiRequest;

namespace {

// Runs the link against a plant with an inverter at address 1, a sensor at 2 and an ASCII device
// at 7. SetUp configures the link but does not open it, so each test calls Connect itself where it
// needs an open port.
class SerialLinkWithPlant : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::PlantConfig config;
        QString error;
        ASSERT_TRUE(sim::PlantConfig::parse(sim::PlantConfig::words(QStringLiteral("serial 1 inverter 1 sensor 2 ascii 7")), config, error)) << qPrintable(error);
        plant.clock().setStart(QDateTime(QDate(2024, 6, 21), QTime(12, 0)));
        plant.clock().setSpeed(0);
        ASSERT_TRUE(plant.start(config, error)) << qPrintable(error);
        link.SetDevice(1, QStringLiteral("9600,n,8,1"), QStringLiteral("Binary"));
    }

    // One poll exchange: send, let the plant answer (the test's event loop stands in for the poll timer's
    // interval), then read once.
    bool exchange(const QByteArray& request, QByteArray& reply)
    {
        link.SendCommandB(request, true);
        // The wait runs the event loop, which the plant needs in order to answer. GetReceiveB
        // takes only what has already arrived, so reading at once could yield nothing or part of a
        // reply.
        QTest::qWait(30);
        return link.GetReceiveB(reply);
    }

    // Destroyed in reverse order: first the link, then the plant, and last the folder that holds
    // the device entry both of them use.
    test::TempProgramFolder home;
    sim::Plant plant;
    SerialLinkObj link;
};

} // namespace

TEST(SerialLinkObj, SetDeviceInputModes)
{
    // The empty mode is tried from both starting modes, because one case alone could not tell
    // "unchanged" from "reset to a default". "x" shows that any non-empty text without a leading T
    // means bytes.
    struct Case {
        const char* mode;
        int16_t before;
        int16_t after;
    } cases[] = {
        {"Binary", SerialLinkObj::Text, SerialLinkObj::Binary}, {"text", SerialLinkObj::Binary, SerialLinkObj::Text},
        {"T", SerialLinkObj::Binary, SerialLinkObj::Text},      {"x", SerialLinkObj::Text, SerialLinkObj::Binary},
        {"", SerialLinkObj::Binary, SerialLinkObj::Binary},     {"", SerialLinkObj::Text, SerialLinkObj::Text},
    };
    for (const Case& c : cases) {
        SerialLinkObj link;
        // The first call only brings the link into the `before` mode; the second, with the mode
        // under test, is the one being checked.
        link.SetDevice(1, QStringLiteral("9600,n,8,1"), c.before == SerialLinkObj::Text ? QStringLiteral("t") : QStringLiteral("b"));
        link.SetDevice(1, QStringLiteral("9600,n,8,1"), QString::fromLatin1(c.mode));
        EXPECT_EQ(link.InputMode(), c.after) << '"' << c.mode << '"';
    }
}

TEST(SerialLinkObj, SetDeviceSkipsOnlyTheAssignmentsThatFail)
{
    SerialLinkObj link;
    link.SetDevice(0, QStringLiteral("19200,e,7,1"), QStringLiteral("Binary")); // port 0 is no port
    // The refused port number leaves the default of 1 in place, and the settings in the same call
    // are still taken.
    EXPECT_EQ(link.CommPort(), 1);
    EXPECT_EQ(link.Settings(), QStringLiteral("19200,e,7,1"));
    link.SetDevice(4, QStringLiteral("9600,z,8,1"), QString());
    EXPECT_EQ(link.CommPort(), 4);
    // A refused text does not overwrite the last accepted one. Settings() therefore shows the old
    // value although the link now declines to connect.
    EXPECT_EQ(link.Settings(), QStringLiteral("19200,e,7,1"));
}

TEST_F(SerialLinkWithPlant, ConnectAndDisconnect)
{
    EXPECT_FALSE(link.TestConnect()); // closed after SetDevice
    EXPECT_TRUE(link.GetIsSetting());
    EXPECT_TRUE(link.Connect());
    EXPECT_TRUE(link.TestConnect());
    EXPECT_TRUE(link.Connect()); // already open: stays open
    EXPECT_TRUE(link.TestConnect());
    // The port cannot change while open; the settings can.
    link.SetDevice(2, QStringLiteral("4800,n,8,1"), QString());
    // Setting the port number fails on an open port and is passed over, while the settings after
    // it are still applied. A caller who wants another port has to call DisConnect first.
    EXPECT_EQ(link.CommPort(), 1);
    EXPECT_EQ(link.Settings(), QStringLiteral("4800,n,8,1"));
    link.DisConnect();
    EXPECT_FALSE(link.TestConnect());
    EXPECT_TRUE(link.GetIsSetting()); // a serial line needs no set-up frame, even right after DisConnect
    link.SetIsSetting(false);
    EXPECT_TRUE(link.GetIsSetting());

    SerialLinkObj missing;
    // Port 200 has no entry in the program folder, so the name falls back to /dev/ttyS199.
    missing.SetDevice(200, QStringLiteral("9600,n,8,1"), QStringLiteral("Binary"));
    EXPECT_FALSE(missing.Connect());
    EXPECT_FALSE(missing.TestConnect());
    missing.SendCommandB(bytes({1, 2, 3}), true); // no effect, no failure
    QByteArray reply;
    EXPECT_FALSE(missing.GetReceiveB(reply));
}

TEST_F(SerialLinkWithPlant, SettingsTheLineCannotTakeAreRefusedAloudNotReplaced)
{
    // Installed after SetUp, so the counts below cover only the SetDevice calls of this test.
    test::WarningCatcher log;
    link.SetDevice(1, QStringLiteral("9600,n,8,1.5"), QString());
    // Has to be an ASSERT: the next check indexes the first line, which must exist.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("COM1")) && log.lines()[0].contains(QStringLiteral("9600,n,8,1.5")))
        << qPrintable(log.lines()[0]);
    // SetDevice remembers the refusal, and Connect checks it before it touches the port; otherwise
    // the port would open with the settings accepted earlier.
    EXPECT_FALSE(link.Connect()) << "no silent 9600,n,8,1";
    link.SetDevice(1, QStringLiteral("14400,n,8,1"), QString());
    // An accepted setting clears the refusal, so the link recovers without being rebuilt. The
    // warning count stays at 1 because accepted settings log nothing.
    EXPECT_TRUE(link.Connect());
    EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(SerialLinkWithPlant, NothingWaitingIsFalse)
{
    ASSERT_TRUE(link.Connect());
    // Starts with old content to show that a read with nothing waiting empties the array and does
    // not leave it alone.
    QByteArray reply = "old";
    EXPECT_FALSE(link.GetReceiveB(reply));
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_TRUE(link.GetReceive().isEmpty());
}

TEST_F(SerialLinkWithPlant, FortyFiveByteReplyComesWhole)
{
    ASSERT_TRUE(link.Connect());
    QByteArray reply;
    ASSERT_TRUE(exchange(bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5}), reply));
    // The request asks for 0x14 = 20 registers of two bytes each: 3 header bytes + 40 data bytes +
    // 2 CRC bytes = 45. The third reply byte, 0x28, is that 40.
    ASSERT_EQ(reply.size(), 45);
    EXPECT_EQ(reply.left(3), bytes({0x01, 0x03, 0x28}));
    EXPECT_TRUE(JbusCheckCrc(reply));
    EXPECT_FALSE(link.GetReceiveB(reply)); // taken out of the link
}

TEST_F(SerialLinkWithPlant, PollCycleOfInverterAndSensor)
{
    ASSERT_TRUE(link.Connect());
    // Each expected length is 5 bytes of framing plus two per register asked for; 0x11 = 17
    // registers give 34, so 39 in all. Requests to both addresses share one open link, and each
    // reply must be taken out before the next is sent.
    struct Step {
        QByteArray request;
        int replyLength;
    } steps[] = {
        {bytes({0x01, 0x03, 0xC0, 0x20, 0x00, 0x11, 0xB8, 0x0C}), 5 + 34},
        {bytes({0x01, 0x03, 0xC0, 0x31, 0x00, 0x04, 0x29, 0xC6}), 5 + 8},
        {bytes({0x02, 0x03, 0x00, 0x19, 0x00, 0x01, 0x55, 0xFE}), 5 + 2},
        {withCrc(bytes({0x02, 0x03, 0x00, 0x26, 0x00, 0x02})), 5 + 4},
    };
    for (const Step& s : steps) {
        QByteArray reply;
        ASSERT_TRUE(exchange(s.request, reply)) << s.request.toHex().constData();
        EXPECT_EQ(reply.size(), s.replyLength) << s.request.toHex().constData();
        EXPECT_TRUE(JbusCheckCrc(reply));
    }
}

TEST_F(SerialLinkWithPlant, TextModeCarriesTheAsciiProtocol)
{
    link.SetDevice(1, QStringLiteral("9600,n,8,1"), QStringLiteral("Text"));
    ASSERT_TRUE(link.Connect());
    link.SendCommand(QString::fromLatin1(asciiRequest("07")), true);
    QTest::qWait(30);
    const QString reply = link.GetReceive();
    // Also guards the checks below, which index from the end of the reply.
    ASSERT_GT(reply.size(), 40);
    // The literal is split because a hex escape takes in every hex digit that follows; written in
    // one piece, the digits 0007 would become part of the escape.
    EXPECT_EQ(reply.left(5), QStringLiteral("\x02" "0007"));
    EXPECT_EQ(reply.at(reply.size() - 2), QChar(0x03));
}
