// A plant inside the test's event loop, reached over a real pseudo-terminal: the request path and every
// chosen misbehaviour, switched on from the configuration or the control file.
#include "tests/support/FrameBytes.h"
#include "shared/Jbus.h"
#include "simulator/Plant.h"
#include "platform/io/SerialPort.h"
#include "tests/support/TempProgramFolder.h"
#include "shared/Tools.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

using namespace lv;
using test::bytes;
using test::withCrc;
using test::asciiRequest;
using namespace lv::sim;

namespace {

// Reads 20 registers from 0xC000 at address 1. A full reply has 3 + 40 + 2 = 45 bytes, the length
// that the tests below look for.
const QByteArray step0 = bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC5});

// Runs the plant and its client in one thread. The plant can only work while the event loop turns,
// so each helper that expects an answer waits with QTest::qWait and never with a plain sleep.
// Members are destroyed in reverse order: the client port first, then the plant, then the folder.
class PlantOnLine : public ::testing::Test {
protected:
    void start(const QString& words)
    {
        PlantConfig config;
        QString error;
        ASSERT_TRUE(PlantConfig::parse(PlantConfig::words(words), config, error)) << qPrintable(error);
        // Named before the start, although the file does not exist yet; control() writes it later.
        plant.setControlFile(home.file(QStringLiteral("control.txt")));
        ASSERT_TRUE(plant.start(config, error)) << qPrintable(error);
        // Opened last, because COM1 exists only once the plant has made it.
        ASSERT_TRUE(port.open());
    }
    // Sends a request and collects what comes back within `ms`: for requests that must stay unanswered.
    QByteArray ask(const QByteArray& request, int ms = 40)
    {
        port.write(request);
        QTest::qWait(ms);
        return port.readAvailable();
    }
    // Sends a request and collects the reply until `size` bytes came or a generous deadline passed, so a
    // loaded machine cannot cut an answer short.
    QByteArray answer(const QByteArray& request, int size = 45)
    {
        port.write(request);
        QByteArray reply;
        QDeadlineTimer deadline(5000);
        // Returns as soon as enough bytes are in. When no answer comes it takes the full five
        // seconds and returns what there is, so a short result means a missing or cut reply.
        while (reply.size() < size && !deadline.hasExpired()) {
            QTest::qWait(5);
            reply += port.readAvailable();
        }
        return reply;
    }
    // The text is the whole of the new control file. What an earlier call switched on is gone
    // unless it is repeated.
    void control(const QByteArray& text)
    {
        home.write(QStringLiteral("control.txt"), text);
    }

    test::TempProgramFolder home;
    Plant plant;
    SerialPort port; // COM1 of the program folder
};

} // namespace

TEST_F(PlantOnLine, LinksItsLineAsComN)
{
    start(QStringLiteral("serial 1 inverter 1"));
    EXPECT_EQ(plant.serialPath(0), home.file(QStringLiteral("dev/COM1")));
    EXPECT_TRUE(plant.describe().at(0).startsWith(QStringLiteral("serial COM1 at ") + home.file(QStringLiteral("dev/COM1"))));
    EXPECT_TRUE(plant.describe().at(0).endsWith(QStringLiteral(": inverter 1")));
    EXPECT_EQ(answer(step0).size(), 45);
}

// Silence is the right answer to each of these: address 0 is the Modbus broadcast address, and the
// others have a wrong check byte, an address without a device, a protocol that nobody here speaks,
// or no frame at all.
TEST_F(PlantOnLine, RequestsNobodyAnswers)
{
    start(QStringLiteral("serial 1 inverter 1 sensor 2"));
    struct Case {
        const char* name;
        QByteArray request;
    } cases[] = {
        {"setup_frame_to_address_0", bytes({0x00, 0x06, 0x17, 0x00, 0x00, 0x03, 0xCD, 0xAE})},
        {"bad_crc", bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14, 0x79, 0xC6})},
        {"no_device_at_address_9", withCrc(bytes({0x09, 0x03, 0xC0, 0x00, 0x00, 0x14}))},
        {"ascii_request_without_ascii_device", asciiRequest("01")},
        {"garbage", bytes({0xFF, 0x7E, 0x00})},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ask(c.request).isEmpty()) << c.name;
    EXPECT_EQ(answer(step0).size(), 45); // the line is still in step after the garbage
}

TEST_F(PlantOnLine, ConfiguredMisbehaviours)
{
    // Each option applies to the device named just before it, so the four devices misbehave in
    // four different ways on one line.
    start(QStringLiteral("serial 1 inverter 1 garble inverter 3 answer-as=5 sensor 2 silent inverter 4 slow=200"));
    const QByteArray garbled = answer(step0);
    ASSERT_EQ(garbled.size(), 45);
    EXPECT_FALSE(JbusCheckCrc(garbled));

    const QByteArray other = answer(withCrc(bytes({0x03, 0x03, 0xC0, 0x00, 0x00, 0x14})));
    ASSERT_EQ(other.size(), 45);
    // The address is replaced before the check bytes are made, so the reply is well formed but
    // comes from 5 instead of 3.
    EXPECT_EQ(other[0], 5);
    EXPECT_TRUE(JbusCheckCrc(other));

    EXPECT_TRUE(ask(bytes({0x02, 0x03, 0x00, 0x19, 0x00, 0x01, 0x55, 0xFE}), 100).isEmpty());

    // At 60 ms the 200 ms delay is still running. The request is not repeated: the loop below
    // collects the late reply to this one, 5 + 8 = 13 bytes.
    EXPECT_TRUE(ask(withCrc(bytes({0x04, 0x03, 0xC0, 0x31, 0x00, 0x04})), 60).isEmpty()); // not yet
    QByteArray late;
    for (QDeadlineTimer deadline(5000); late.size() < 13 && !deadline.hasExpired(); QTest::qWait(5))
        late += port.readAvailable();
    EXPECT_EQ(late.size(), 13);
    EXPECT_TRUE(JbusCheckCrc(late));
}

// With lose=3 the third and sixth replies go missing.
TEST_F(PlantOnLine, LoseDropsEveryNthReplyOfItsDevice)
{
    start(QStringLiteral("serial 1 inverter 1 lose=3"));
    QString answered;
    // ask() with a fixed wait is used here because answer() would spend five seconds on each lost
    // reply.
    for (int i = 0; i < 6; ++i)
        answered += ask(step0, 300).size() == 45 ? QLatin1Char('y') : QLatin1Char('-');
    EXPECT_EQ(answered, QStringLiteral("yy-yy-"));
}

TEST_F(PlantOnLine, AsciiNoiseAndAnswerAs)
{
    start(QStringLiteral("serial 1 ascii 7 noise answer-as=12 ascii 8 garble"));
    const QByteArray noise = ask(asciiRequest("07"), 150);
    ASSERT_GT(noise.size(), 40);
    // The header differs from the usual one in two places: noise puts 31 where 00 normally stands,
    // and answer-as gives the number 12.
    EXPECT_EQ(noise.left(7), QByteArray("\x02" "3112Ra"));
    const qsizetype n = noise.size() - 1;
    EXPECT_EQ(uint8_t(noise[n]), XorRange(noise, 1, int(n - 1))); // still a good check byte

    const QByteArray garbled = ask(asciiRequest("08"), 150);
    ASSERT_GT(garbled.size(), 40);
    // The last byte is the check byte and the one before it the closing 03, so the range ends at
    // size - 2. Garbling must make the two sides differ.
    EXPECT_NE(uint8_t(garbled[garbled.size() - 1]), XorRange(garbled, 1, int(garbled.size() - 2)));
}

TEST_F(PlantOnLine, ControlFileSwitchesBehaviourWhileRunning)
{
    start(QStringLiteral("serial 1 inverter 1 flags=3"));
    // Gives the first alarm word, or -1 when no full reply came. In the silent case that takes
    // answer()'s whole five seconds.
    const auto alarmWord = [&] {
        const QByteArray reply = answer(step0);
        return reply.size() == 45 ? int(uint8_t(reply[3]) << 8 | uint8_t(reply[4])) : -1;
    };
    // Flag 3 is bit 3, 1 << 3 = 8.
    EXPECT_EQ(alarmWord(), 0x0008);
    control("1 silent\n");
    EXPECT_EQ(alarmWord(), -1);
    control("# the alarm clears, error 33 rises\n1 flags=33\n");
    // The new text sets flags=33 and no longer says silent: the device answers again, and the
    // configured flag 3 is replaced, not added to.
    EXPECT_EQ(alarmWord(), 0);
    // The error word at image 32 is sent high byte first, so flags 32 to 39 are in its second
    // byte, and flag 33 is bit 1 there. The 3 skips the reply's leading bytes.
    EXPECT_EQ(uint8_t(answer(step0)[3 + 33]), 0x02); // image byte 33: error flags 32..39
    control("1 nonsense\n");                       // ignored (logged); back to the configuration
    EXPECT_EQ(alarmWord(), 0x0008);
    QFile::remove(home.file(QStringLiteral("control.txt")));
    // Without a control file the configured flags hold again.
    EXPECT_EQ(alarmWord(), 0x0008);
}

TEST(Plant, TcpPortAnswersRtuFrames)
{
    Plant plant;
    PlantConfig config;
    QString error;
    // Port 0 lets the system pick a free port, so test runs cannot collide; tcpPort(0) then tells
    // which one the first configured port got.
    ASSERT_TRUE(PlantConfig::parse(PlantConfig::words(QStringLiteral("tcp 0 sensor 2")), config, error));
    ASSERT_TRUE(plant.start(config, error)) << qPrintable(error);
    ASSERT_NE(plant.tcpPort(0), 0);
    EXPECT_TRUE(plant.describe().at(0).startsWith(QStringLiteral("tcp 127.0.0.1:%1: sensor 2").arg(plant.tcpPort(0))));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, plant.tcpPort(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 2000));
    // Written in two pieces: however the segments fall, the frame is put together again.
    socket.write(bytes({0x02, 0x03, 0x00}));
    // Sends the first three bytes off before the rest is written.
    socket.flush();
    socket.write(bytes({0x19, 0x00, 0x01, 0x55, 0xFE}));
    // One register makes a reply of 5 + 2 = 7 bytes. The wait also turns the event loop in which
    // the plant itself runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.bytesAvailable() >= 7; }, 2000));
    const QByteArray reply = socket.readAll();
    EXPECT_EQ(reply.size(), 7);
    EXPECT_TRUE(JbusCheckCrc(reply));
}

// The words parse well; only the start fails. Nobody, not even root, can create a directory under
// /proc, so this path cannot be made on any machine.
TEST(Plant, PortThatCannotBeMadeFailsTheStart)
{
    Plant plant;
    PlantConfig config;
    QString error;
    ASSERT_TRUE(PlantConfig::parse(PlantConfig::words(QStringLiteral("serial /proc/no/such/COM1 inverter 1")), config, error));
    EXPECT_FALSE(plant.start(config, error));
    EXPECT_EQ(error, QStringLiteral("cannot make the serial port /proc/no/such/COM1"));
}
