#include "platform/io/PseudoTerminal.h"
#include "platform/io/SerialPort.h"
#include "platform/LvError.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// Collects warnings while it lives, so a test can count log lines.
class WarningCatcher {
public:
    WarningCatcher() { previous_ = qInstallMessageHandler(&WarningCatcher::handler); lines().clear(); }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            lines() << text;
    }
    QtMessageHandler previous_;
};

// A program folder whose dev/COM1 is the slave side of a pseudo-terminal.
class SerialPortOnLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.open());
        ASSERT_TRUE(line.linkAs(home.file(QStringLiteral("dev/COM1"))));
    }
    test::TempProgramFolder home;
    PseudoTerminal line;
};

} // namespace

TEST(SerialPort, SettingsTexts)
{
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"9600,n,8,1", true},   {"19200,E,7,2", true}, {"115200,o,8,1", true}, {"1200,m,8,1", true},
        {"4800,s,5,1", true},   {"9600,x,8,1", false}, {"14400,n,8,1", false}, {"9600,n,9,1", false},
        {"9600,n,8,1.5", false}, {"9600,n,8", false},  {"", false},            {"fast,n,8,1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialPort::validSettings(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(SerialPort, PortNumberNamesTheProgramFolderLinkElseTtyS)
{
    test::TempProgramFolder home;
    EXPECT_EQ(SerialPort::devicePath(3), QStringLiteral("/dev/ttyS2"));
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

TEST_F(SerialPortOnLine, BytesThatArrivedBeforeOpenAreDropped)
{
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
    EXPECT_FALSE(port.write("x"));
    EXPECT_TRUE(port.readAvailable().isEmpty());

    PseudoTerminal line;
    ASSERT_TRUE(line.open());
    ASSERT_TRUE(line.linkAs(home.file(QStringLiteral("dev/COM250"))));
    EXPECT_TRUE(port.open());
    port.close();
    QFile::remove(home.file(QStringLiteral("dev/COM250")));
    EXPECT_FALSE(port.open());
    EXPECT_EQ(WarningCatcher::lines().size(), 2);
}
