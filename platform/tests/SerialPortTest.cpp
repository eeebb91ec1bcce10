/*
 * Drives a serial port without hardware: the fixture links the slave side of a pseudo-terminal as
 * dev/COM1 in a temporary program folder, and the port opens that link under its default number 1.
 * The test then acts as the device at the other end, reading and writing on the master side
 * through line. The tests without the fixture cover the settings text, the choice of device path
 * and the logging of failed opens.
 */
#include "platform/io/CustomBaud.h"
#include "platform/io/PseudoTerminal.h"
#include "platform/io/SerialPort.h"
#include "platform/LvError.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WarningCatcher.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lv;

namespace {

using test::WarningCatcher;

// The output rate of a line as the kernel holds it.
int lineBaud(int fd)
{
    return lineOutputRate(fd);
}

// A program folder whose dev/COM1 is the slave side of a pseudo-terminal.
class SerialPortOnLine : public ::testing::Test {
protected:
    // The terminal is opened before it is linked, as there is no slave device to point at until
    // then. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(line.open());
        ASSERT_TRUE(line.linkAs(home.file(QStringLiteral("dev/COM1"))));
    }
    // Declared before line and so destroyed after it, which keeps the folder in place for as long
    // as the line whose link lies in it.
    test::TempProgramFolder home;
    PseudoTerminal line;
};

} // namespace

TEST(SerialPort, SettingsTexts)
{
    // The parity letter may be in either case. A rate need not be a standard one, as 14400 shows,
    // but zero is refused, and so are nine data bits, one and a half stop bits and a missing
    // field.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"9600,n,8,1", true},   {"19200,E,7,2", true}, {"115200,o,8,1", true}, {"1200,m,8,1", true},
        {"4800,s,5,1", true},   {"9600,x,8,1", false}, {"14400,n,8,1", true},  {"9600,n,9,1", false}, {"0,n,8,1", false},
        {"9600,n,8,1.5", false}, {"9600,n,8", false},  {"", false},            {"fast,n,8,1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialPort::validSettings(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(SerialPort, PortNumberNamesTheProgramFolderLinkElseTtyS)
{
    test::TempProgramFolder home;
    // Without a link the number is shifted by one, as ttyS devices count from zero: port 3 is
    // ttyS2.
    EXPECT_EQ(SerialPort::devicePath(3), QStringLiteral("/dev/ttyS2"));
    // An empty plain file is enough, because devicePath goes by the file being there and does not
    // open it.
    home.write(QStringLiteral("dev/COM3"), "");
    EXPECT_EQ(SerialPort::devicePath(3), home.file(QStringLiteral("dev/COM3")));
    EXPECT_EQ(SerialPort::devicePath(1), QStringLiteral("/dev/ttyS0"));
}

TEST_F(SerialPortOnLine, RawBytesPassBothWaysUnchanged)
{
    SerialPort port;
    port.setSettings(QStringLiteral("19200,e,8,1"));
    ASSERT_TRUE(port.open());

    // Every byte value, including CR, LF, XON/XOFF, ^C and DEL, which a cooked line would translate or eat.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    ASSERT_TRUE(port.write(all));
    EXPECT_EQ(line.readAvailable(), all);
    ASSERT_TRUE(line.write(all));
    EXPECT_EQ(port.readAvailable(), all);
    EXPECT_TRUE(port.readAvailable().isEmpty()); // nothing left, and no waiting
}

// A rate termios has no name for is set as it stands (the master side reads the line's settings).
TEST_F(SerialPortOnLine, RatesWithoutATermiosNameAreSetAsTheyStand)
{
    // The last rate, 19200, does have a termios name, so it also checks that a line set to a
    // custom rate returns to a named one.
    for (const int baud : {14400, 28800, 56000, 128000, 256000, 19200}) {
        SerialPort port;
        port.setSettings(QStringLiteral("%1,n,8,1").arg(baud));
        ASSERT_TRUE(port.open()) << baud;
        EXPECT_EQ(lineBaud(line.masterDescriptor()), baud);
        ASSERT_TRUE(port.write("x"));
        EXPECT_EQ(line.readAvailable(), QByteArray("x"));
    }
}

TEST_F(SerialPortOnLine, BytesThatArrivedBeforeOpenAreDropped)
{
    // Written on the master side, these bytes already wait in the slave's input queue when the
    // port opens.
    line.write("stale");
    SerialPort port;
    ASSERT_TRUE(port.open());
    EXPECT_TRUE(port.readAvailable().isEmpty());
}

TEST_F(SerialPortOnLine, AssignmentsThatFailKeepTheOldValue)
{
    SerialPort port;
    EXPECT_THROW(port.setPortNumber(0), LvError);
    EXPECT_THROW(port.setSettings(QStringLiteral("9600,q,8,1")), LvError);
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_EQ(port.settings(), QStringLiteral("9600,n,8,1"));
    ASSERT_TRUE(port.open());
    // A plain try block instead of EXPECT_THROW, since the error number has to be checked as well.
    try {
        port.setPortNumber(2);
        FAIL() << "port number changed while open";
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), InvalidCall);
    }
    port.setSettings(QStringLiteral("2400,n,7,2")); // an open port takes new settings
    EXPECT_EQ(port.settings(), QStringLiteral("2400,n,7,2"));
    EXPECT_TRUE(port.isOpen());
}

TEST(SerialPort, AFailedOpenIsLoggedOnceUntilAnOpenSucceeds)
{
    test::TempProgramFolder home;
    SerialPort port;
    port.setPortNumber(250); // /dev/ttyS249 does not exist
    WarningCatcher warnings;
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.open());
    ASSERT_EQ(WarningCatcher::lines().size(), 1);
    EXPECT_TRUE(WarningCatcher::lines()[0].startsWith(QStringLiteral("open(/dev/ttyS249): ")));
    // Using a port that is not open fails quietly: neither call adds a line to the log, as the
    // final count of two confirms.
    EXPECT_FALSE(port.write("x"));
    EXPECT_TRUE(port.readAvailable().isEmpty());

    PseudoTerminal line;
    ASSERT_TRUE(line.open());
    ASSERT_TRUE(line.linkAs(home.file(QStringLiteral("dev/COM250"))));
    // This success ends the silence. With the link removed afterwards, the number leads to
    // /dev/ttyS249 again and the next failure is logged as the second line.
    EXPECT_TRUE(port.open());
    port.close();
    QFile::remove(home.file(QStringLiteral("dev/COM250")));
    EXPECT_FALSE(port.open());
    EXPECT_EQ(WarningCatcher::lines().size(), 2);
}
