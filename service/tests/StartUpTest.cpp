// Start-up of the main window: Config.qcf as the main program reads it, the control arrays, refused
// addresses, the edition's name, the timers, and the steps handed to the shell.
#include "links/HidLinkObj.h"
#include "device/Machine.h"
#include "service/Main.h"
#include "links/RJ45.h"
#include "links/SerialLinkObj.h"
#include "shared/SettingsGlobals.h"
#include "service/StartupShell.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WarningCatcher.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Writes settings files into a temporary program folder, lets a fresh lv::Main read them, and
// checks the devices, links, timers and log lines that result. Some tests call ReadConfigFile
// directly, where a line that cannot be read is both logged and thrown; others call startUp, which
// carries on after such a file. FakeShell records the steps that startUp hands over, in order, and
// can answer that another copy runs or that a stop has come. The files must be written before the
// read, and the WarningCatcher made before it too, or its lines are missed.
QByteArray lines(const QStringList& l)
{
    // The join puts line ends only between the entries; the added one closes the last line, so 18
    // empty strings give 18 empty lines.
    return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// The settings editor's example: a VR1020 on serial port 1, a hybrid over TCP with its sensors on port 2.
const QStringList exampleConfig = {
    "500", "5", "2",
    "00000&1&F&1&1&0,RS232&VR1020&Machine&3.36&0.638&-1",
    "00001&2&T&3&5&0,RJ45,1,RS232&Hybrid&Roof&3,36&0,638&33",
    "2", "1&9600,n,8,1", "2&9600,n,8,1", "0", "1", "1000&127.0.0.1", ""};

class StartUpTest : public ::testing::Test {
protected:
    // The settings are global to the process and startUp fills them, so flags such as FirstRun
    // would otherwise carry over into the next test.
    void SetUp() override { lv::settings() = lv::SettingsGlobals{}; }
    lv::test::TempProgramFolder folder;
};

TEST_F(StartUpTest, ReadsTheSettingsEditorsExample)
{
    // An index into exampleConfig is the file's line number less one: 0 is the interval, 1 the
    // save period, 2 the device count, 3 and 4 the devices, 5 the serial link count, 10 the TCP
    // port line. The tests below that change one entry rely on this.
    folder.write(QStringLiteral("Config.qcf"), lines(exampleConfig));
    lv::Main main;
    lv::test::WarningCatcher log;
    main.ReadConfigFile();
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Config.qcf")).isEmpty()) << qPrintable(log.lines().join('\n'));
    EXPECT_EQ(main.poll.Timer1.interval(), 500);
    EXPECT_EQ(main.TimeSpend(), 5);
    EXPECT_EQ(main.MachineMax, 2);
    ASSERT_EQ(main.machines.size(), 2u);
    EXPECT_EQ(main.machines[0]->GetMachine_Type(), lv::JbusInverter);
    EXPECT_EQ(main.machines[1]->GetMachine_Type(), lv::HybridInverter);
    EXPECT_EQ(main.machines[1]->AdjunctNum(), 2);
    EXPECT_EQ(main.machines[1]->GetHumanName(), QStringLiteral("Roof"));
    EXPECT_EQ(main.machines[1]->GetConnectType(0), lv::RJ45);
    EXPECT_EQ(main.machines[1]->GetConnectType(2), lv::RS232);
    EXPECT_EQ(main.machines[1]->GetLineMun(2), 1.0f);
    ASSERT_EQ(main.serialLinks.size(), 2u);
    EXPECT_EQ(main.serialLinks[1]->CommPort(), 2);
    EXPECT_EQ(main.serialLinks[1]->Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(main.serialLinks[1]->InputMode(), lv::SerialLinkObj::Binary);
    EXPECT_EQ(main.hidLinks.size(), 1u); // element 0 is always there
    EXPECT_EQ(main.tcpLinks.size(), 1u);
    EXPECT_EQ(main.linkAt(lv::RS232, 1), main.serialLinks[1].get());
    // Two serial links have the indexes 0 and 1, so 2 is the first one past the end. An index
    // outside the array gives null instead of a throw, below zero as well.
    EXPECT_EQ(main.linkAt(lv::RS232, 2), nullptr);
    EXPECT_EQ(main.linkAt(lv::USB, -1), nullptr);
    EXPECT_TRUE(main.poll.RefusedDevices.empty());
    // Rates with a decimal comma read with their fraction: 3,36 money and 0,638 kg per kWh of 1 kWh.
    EXPECT_NEAR(main.machines[1]->GetSaveMoney(), main.machines[0]->GetSaveMoney(), 1e-9);
}

// The same file saved by a Linux editor, with LF line ends, reads as the settings editor's own.
TEST_F(StartUpTest, ReadsTheExampleWithLinuxLineEnds)
{
    folder.write(QStringLiteral("Config.qcf"), (exampleConfig.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    lv::Main main;
    lv::test::WarningCatcher log;
    main.ReadConfigFile();
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Config.qcf")).isEmpty()) << qPrintable(log.lines().join('\n'));
    EXPECT_EQ(main.poll.Timer1.interval(), 500);
    ASSERT_EQ(main.machines.size(), 2u);
    EXPECT_EQ(main.machines[1]->GetHumanName(), QStringLiteral("Roof"));
    ASSERT_EQ(main.serialLinks.size(), 2u);
    EXPECT_EQ(main.serialLinks[1]->Settings(), QStringLiteral("9600,n,8,1"));
}

// A file that cannot be read at all is said in one line that tells what is wrong with it; no device,
// link or poll interval is made of it.
TEST_F(StartUpTest, AFileThatCannotBeReadIsSaidWithWhatIsWrong)
{
    // Each row prepares the folder through its own function, because the three states differ in
    // kind: no file, a file of no bytes, and a directory that bears the file's name.
    const struct {
        const char* name;
        std::function<void(lv::test::TempProgramFolder&)> make;
        QString said;
    } cases[] = {
        {"missing", [](auto&) {}, QStringLiteral("Config.qcf does not exist")},
        {"empty", [](auto& f) { f.write(QStringLiteral("Config.qcf"), QByteArray()); }, QStringLiteral("Config.qcf is empty")},
        {"a folder", [](auto& f) { QDir(f.path()).mkdir(QStringLiteral("Config.qcf")); }, QStringLiteral("Config.qcf is a folder")},
    };
    for (const auto& c : cases) {
        // Each case needs a folder of its own: a directory named Config.qcf left by one case would
        // stand in the way of the next.
        lv::test::TempProgramFolder caseFolder;
        c.make(caseFolder);
        lv::Main main;
        lv::test::WarningCatcher log;
        // The failure is reported twice over, as an exception to the caller and as one line in the
        // log; the size check below fails if the same fault is logged again further up.
        EXPECT_ANY_THROW(main.ReadConfigFile()) << c.name;
        const QStringList said = log.lines().filter(QStringLiteral("Config.qcf"));
        ASSERT_EQ(said.size(), 1) << c.name << ": " << qPrintable(log.lines().join('\n'));
        EXPECT_TRUE(said[0].contains(c.said + QStringLiteral(": no device or link is configured and nothing is polled"))) << qPrintable(said[0]);
        EXPECT_EQ(main.poll.Timer1.interval(), 0) << c.name;
        EXPECT_EQ(main.MachineMax, 0) << c.name;
        // One Machine element exists even with no device configured, so machines.size() is 1 while
        // MachineMax is 0. Code that needs the number of devices cannot take it from the size of
        // the array.
        EXPECT_EQ(main.machines.size(), 1u) << c.name;
    }
}

TEST_F(StartUpTest, AShortDeviceLineRefusesThatDeviceAlone)
{
    // The second device line has ten fields: that device is not polled; the link lists are read.
    QStringList config = exampleConfig;
    config[4] = QStringLiteral("00001&2&T&3&5&0,RJ45,1,RS232&Hybrid&Roof&3.36&0.638");
    folder.write(QStringLiteral("Config.qcf"), lines(config));
    lv::Main main;
    lv::test::WarningCatcher log;
    EXPECT_ANY_THROW(main.ReadConfigFile());
    // From here on the name hides the function lines(), so the file has to be written before this
    // declaration.
    const QStringList lines = log.lines().filter(QStringLiteral("Config.qcf:"));
    ASSERT_EQ(lines.size(), 2) << qPrintable(log.lines().join('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("Config.qcf: line 5 cannot be read: 10 of 11 fields"));
    EXPECT_EQ(lines[1], QStringLiteral("Config.qcf: device 1 is not polled: its line cannot be read"));
    // The refused device keeps its element, with an empty model. Elements therefore stay in step
    // with device numbers, and the 1 in RefusedDevices is also the index of the empty element.
    ASSERT_EQ(main.machines.size(), 2u);
    EXPECT_EQ(main.machines[0]->GetMachineModel(), QStringLiteral("VR1020"));
    EXPECT_EQ(main.machines[1]->GetMachineModel(), QString());
    EXPECT_EQ(main.poll.RefusedDevices, std::set<int>{1});
    ASSERT_EQ(main.serialLinks.size(), 2u);
    EXPECT_EQ(main.serialLinks[1]->CommPort(), 2);
}

// A bad Config.qcf is never silent: each line that cannot be read is logged with its number (from 1) and
// field, and what cannot be placed is not made.
TEST_F(StartUpTest, EveryBadLineIsLoggedAndNothingIsMadeOfWhatTheFileDoesNotHold)
{
    // The number of devices includes the element that exists without any device, so 1 means that
    // none was read.
    struct Case {
        const char* name;
        QByteArray file;
        QStringList logged; // the beginnings of the Config.qcf lines, in order
        int devices;        // Machine elements after reading
        int interval;
    };
    QStringList badPort = exampleConfig;
    badPort[10] = QStringLiteral("70000&127.0.0.1");
    QStringList bigInterval = exampleConfig;
    // The text is a valid number but lies above 2147483647, the largest interval accepted. The
    // range is checked before the value becomes an int, and the interval stays 0 while both
    // devices are still read.
    bigInterval[0] = QStringLiteral("1e20");
    // Reading goes on past a bad interval, save period or port, but stops at a bad device count,
    // because the place of all later lines depends on it. A count of 32767 with no lines behind it
    // thus makes no elements. The junk is given with its length since it begins with a zero byte,
    // where a plain C string would end; its 12 bytes stop after the third line's text, before the
    // line end.
    const Case cases[] = {
        {"one line", "500\r\n", {"line 2 (save period)", "line 3 (device count)", "reading stops at line 3"}, 1, 500},
        {"binary junk", QByteArray("\x00\xff\xfe\x01\r\n\x80\x81\r\n\xc3\x28\r\n", 12),
         {"line 1 (interval)", "line 2 (save period)", "line 3 (device count)", "reading stops at line 3", "no poll interval"}, 1, 0},
        {"interval 1e20", lines(bigInterval), {"line 1 (interval) cannot be read: 1e+20 ms is outside 0..2147483647", "no poll interval"}, 2, 0},
        {"500/5/32767", "500\r\n5\r\n32767\r\n",
         {"line 3 (device count) cannot be read: a count of 32767, but the file has 0 lines after it", "reading stops at line 3"}, 1, 500},
        {"TCP port 70000", lines(badPort), {"line 11 (TCP port) cannot be read: port 70000 is outside 1..65535"}, 2, 500},
    };
    for (const Case& c : cases) {
        lv::test::TempProgramFolder caseFolder;
        caseFolder.write(QStringLiteral("Config.qcf"), c.file);
        lv::Main main;
        lv::test::WarningCatcher log;
        EXPECT_ANY_THROW(main.ReadConfigFile()) << c.name;
        const QStringList logged = log.lines().filter(QStringLiteral("Config.qcf:"));
        // This must be an ASSERT: the loop below indexes c.logged by the position in logged, and
        // would run past its end if more lines were logged than expected.
        ASSERT_EQ(logged.size(), c.logged.size()) << c.name << "\n" << qPrintable(log.lines().join('\n'));
        for (qsizetype i = 0; i < logged.size(); ++i)
            EXPECT_TRUE(logged[i].startsWith(QStringLiteral("Config.qcf: ") + c.logged[i])) << c.name << ": " << qPrintable(logged[i]);
        EXPECT_EQ(int(main.machines.size()), c.devices) << c.name;
        EXPECT_EQ(main.poll.Timer1.interval(), c.interval) << c.name;
    }
}

TEST_F(StartUpTest, TwoSerialLinksWithoutTheOtherCountsAreStillConfigured)
{
    folder.write(QStringLiteral("Config.qcf"), lines({"500", "5", "0", "2", "1&9600,n,8,1", "3&19200,n,8,1"}));
    lv::Main main;
    // The file ends after the serial links, so the read throws over the counts that should follow.
    // The links were configured by then and must survive the exception.
    EXPECT_ANY_THROW(main.ReadConfigFile());
    ASSERT_EQ(main.serialLinks.size(), 2u);
    EXPECT_EQ(main.serialLinks[1]->CommPort(), 3);
    EXPECT_EQ(main.serialLinks[1]->Settings(), QStringLiteral("19200,n,8,1"));
}

TEST_F(StartUpTest, AFieldThatCannotBeReadIsNamedInTheLog)
{
    QStringList config = exampleConfig;
    // The last field, ups, is the one out of order here. The line has all 11 fields, so the log
    // names the field instead of giving a field count.
    config[3] = QStringLiteral("00000&1&F&1&1&0,RS232&VR1020&Machine&3.36&0.638&99999");
    folder.write(QStringLiteral("Config.qcf"), lines(config));
    lv::Main main;
    lv::test::WarningCatcher log;
    EXPECT_ANY_THROW(main.ReadConfigFile());
    const QStringList lines = log.lines().filter(QStringLiteral("Config.qcf:"));
    ASSERT_EQ(lines.size(), 2) << qPrintable(log.lines().join('\n'));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Config.qcf: line 4 (ups) cannot be read"))) << qPrintable(lines[0]);
    EXPECT_EQ(lines[1], QStringLiteral("Config.qcf: device 0 is not polled: its line cannot be read"));
    EXPECT_EQ(main.poll.RefusedDevices, std::set<int>{0});
    EXPECT_EQ(main.machines[1]->GetHumanName(), QStringLiteral("Roof")) << "the devices behind it are read";
}

TEST_F(StartUpTest, AddressesOutsideAByteAreRefused)
{
    folder.write(QStringLiteral("Config.qcf"),
                 lines({"500", "5", "5",
                        "00000&300&F&1&1&0,RS232&VR1020&Big&0.1&0.1&-1",       // device address
                        "00001&2&T&256&5&0,RS232,0,RS232&VR1020&Sensor&0.1&0.1&-1", // temperature sensor
                        "00002&3&F&1&1&0,RJ45&Hybrid&Ups&0.1&0.1&-1",           // UPS part
                        "00003&123&F&1&1&0,RS232&W58A&Ascii&0.1&0.1&-1",        // ASCII numbers are digits
                        "00004&4&F&999&999&0,RS232&VR1020&NoSensor&0.1&0.1&-1", // sensor addresses unused
                        "1", "1&9600,n,8,1", "0", "1", "1000&127.0.0.1"}));
    lv::Main main;
    // No EXPECT_ANY_THROW here: an address out of range is not an unreadable line. The read
    // returns normally and the refusal shows in RefusedDevices.
    main.ReadConfigFile();
    // 300 and 256 do not fit in a byte, and the hybrid's UPS part has the address -1. Device 4
    // passes with 999 in both sensor fields because its sensor flag is "F"; device 1 has "T", so
    // its 256 counts.
    EXPECT_EQ(main.poll.RefusedDevices, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(main.tcpLinks.size(), 1u);
}

// Each call is kept as text in one list, so a test compares order and arguments together. Nothing
// is carried out: a "shutdown" entry only shows that startUp asked for it.
class FakeShell : public lv::StartupShell {
public:
    QStringList calls;
    bool running = false;
    bool stopped = false;
    bool stopWhileShowing = false; // a stop comes while the monitor window's first box waits
    void setServiceDisplayName(const QString& name) override { calls << "name " + name; }
    bool ProcessCommandLine(const QString& commandLine, bool exitAllowed) override
    {
        // The bool is printed as a number, so "switches \install 0" means that the switch may not
        // end the start.
        calls << QStringLiteral("switches %1 %2").arg(commandLine).arg(exitAllowed);
        // False lets the start go on. The tests therefore see what startUp does by itself after
        // the switches, whatever the command line says.
        return false;
    }
    bool otherCopyRunning() override { return running; }
    void SendToRunningInstance(const QString& command) override { calls << "send " + command; }
    void ShutdownProgram() override { calls << "shutdown"; }
    void ShowMonitorWindow() override
    {
        calls << "show";
        // The stop is raised inside the call, so startUp can notice it only by asking
        // stopRequested() after the window call returns. An earlier stop is kept.
        stopped = stopped || stopWhileShowing;
    }
    bool stopRequested() const override { return stopped; }
};

TEST_F(StartUpTest, StepsInOrderAndTheTimerOnlyAtTheEnd)
{
    folder.write(QStringLiteral("Config.qcf"), lines(exampleConfig));
    folder.write(QStringLiteral("Set.qcf"), QByteArray());
    FakeShell shell;
    lv::Main main(&shell);
    // Making the window must not start polling; the timer may run only once startUp has read the
    // devices and links.
    EXPECT_FALSE(main.poll.Timer1.enabled());
    ASSERT_TRUE(main.startUp(QStringLiteral("\\show")));
    EXPECT_EQ(main.ProgramName, QStringLiteral("Lumivolta"));
    EXPECT_EQ(main.StatusLevel(), 1);
    EXPECT_FALSE(main.DebugMode);
    EXPECT_EQ(main.debugView(), nullptr);
    EXPECT_TRUE(main.poll.Timer1.isRunning());
    // The fake does nothing with "\show", so the "show" entry comes from startUp itself, after the
    // switches were handled.
    EXPECT_EQ(shell.calls, QStringList({"name Lumivolta", "switches \\show 1", "show"}));
}

TEST_F(StartUpTest, FirstRunAndShowOnStartGoThroughTheShell)
{
    FakeShell shell;
    lv::Main main(&shell);
    // Set.qcf is read by start-up; the flags are set on the globals by a file written for the purpose.
    QStringList set(18, QString());
    set[16] = QStringLiteral("T");
    set[17] = QStringLiteral("T");
    folder.write(QStringLiteral("Set.qcf"), lines(set));
    // No Config.qcf is written in this test, yet startUp has to return true: a missing
    // configuration does not end the start.
    ASSERT_TRUE(main.startUp(QString()));
    // mid(2) skips the name and the command line's own switches, which come first in each start.
    // The first run gives the install step and one "show", ShowOnStart gives the other, and the
    // two are not merged.
    EXPECT_EQ(shell.calls.mid(2), QStringList({"switches \\install 0", "show", "show"}));
    // Both flags are used up by the start. If FirstRun stayed set, the settings would still ask
    // for another install.
    EXPECT_FALSE(lv::settings().FirstRun);
    EXPECT_FALSE(lv::settings().ShowOnStart);
}

TEST_F(StartUpTest, AStopWhileTheFirstStartWaitsEndsTheStartWithTheShutdown)
{
    FakeShell shell;
    shell.stopWhileShowing = true;
    lv::Main main(&shell);
    QStringList set(18, QString());
    set[16] = QStringLiteral("T");
    folder.write(QStringLiteral("Set.qcf"), lines(set));
    EXPECT_FALSE(main.startUp(QString()));
    // The shutdown follows the window call directly. Because startUp returns false and neither
    // timer is enabled, nothing is polled or logged after the stop.
    EXPECT_EQ(shell.calls.mid(2), QStringList({"switches \\install 0", "show", "shutdown"}));
    EXPECT_FALSE(main.poll.Timer1.enabled());
    EXPECT_FALSE(main.logging.Timer2.enabled());
}

TEST_F(StartUpTest, RunningCopyTakesOver)
{
    FakeShell shell;
    shell.running = true;
    lv::Main main(&shell);
    EXPECT_FALSE(main.startUp(QString()));
    // The running copy is told to show itself before this one shuts down, and startUp returns
    // false so that the caller does not enter normal running.
    EXPECT_EQ(shell.calls.mid(2), QStringList({"send Show", "shutdown"}));
    EXPECT_FALSE(main.poll.Timer1.enabled());
}

TEST_F(StartUpTest, DebugSwitchMustBeTheWholeCommandLine)
{
    lv::Main debug;
    debug.startUp(QStringLiteral("\\Debug"));
    EXPECT_TRUE(debug.DebugMode);
    // The poll part has a flag of its own, which start-up must set along with the window's.
    EXPECT_TRUE(debug.poll.DebugMode);
    ASSERT_NE(debug.debugView(), nullptr);

    lv::Main both;
    // The switch is compared with the complete text, so anything added to it, even another known
    // switch, leaves debug mode off.
    both.startUp(QStringLiteral("\\Debug \\show"));
    EXPECT_FALSE(both.DebugMode);
}

TEST_F(StartUpTest, SettingsThatGiveNothingAreSaidOnce)
{
    QStringList intervalZero = exampleConfig;
    // Zero is a readable number, so this line is not refused by the read; the log line comes from
    // what the value means, that nothing would be polled.
    intervalZero[0] = QStringLiteral("0");
    const QStringList usable(18, QString()); // the web server off: no port is taken
    const struct {
        const char* name;
        QStringList config;
        std::function<void(lv::test::TempProgramFolder&)> setFile;
        QString said; // the one line of either file, empty for none
    } cases[] = {
        {"usable files", exampleConfig, [&](auto& f) { f.write(QStringLiteral("Set.qcf"), lines(usable)); }, QString()},
        {"empty Set.qcf", exampleConfig, [](auto& f) { f.write(QStringLiteral("Set.qcf"), QByteArray()); }, QStringLiteral("is empty: no settings are read; no alarm is mailed or texted and the web server stays off")},
        {"Set.qcf a folder", exampleConfig, [](auto& f) { QDir(f.path()).mkdir(QStringLiteral("Set.qcf")); }, QStringLiteral("is a folder: no settings are read")},
        {"poll interval 0", intervalZero, [&](auto& f) { f.write(QStringLiteral("Set.qcf"), lines(usable)); },
         QStringLiteral("Config.qcf: line 1: a poll interval of 0 ms: nothing is polled")},
    };
    for (const auto& c : cases) {
        // SetUp runs once for the whole test, not once for each case, so the globals are reset
        // here again.
        lv::settings() = lv::SettingsGlobals{};
        lv::test::TempProgramFolder caseFolder;
        caseFolder.write(QStringLiteral("Config.qcf"), lines(c.config));
        c.setFile(caseFolder);
        lv::Main main;
        lv::test::WarningCatcher log;
        main.startUp(QString());
        // The pattern is tied to the start of the line and covers both files. Other start-up
        // warnings that merely mention a file do not count, and a fault reported under each name
        // would give two lines.
        const QStringList said = log.lines().filter(QRegularExpression(QStringLiteral("^(Set|Config)\\.qcf: ")));
        // The row without a message needs its own branch: contains() with an empty string is true
        // for any line, so the check below could not show that nothing was logged.
        if (c.said.isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << c.name << ": " << qPrintable(said.join('\n'));
            continue;
        }
        ASSERT_EQ(said.size(), 1) << c.name << ": " << qPrintable(log.lines().join('\n'));
        EXPECT_TRUE(said[0].contains(c.said)) << c.name << ": " << qPrintable(said[0]);
    }
}

TEST_F(StartUpTest, TemporaryFilesOfAKilledWriteAreRemoved)
{
    folder.write(QStringLiteral("Config.qcf"), lines(exampleConfig));
    // The clean-up goes by the time of last change. A file a minute old must count as left behind,
    // while one written just now must not.
    const QDateTime killed = QDateTime::currentDateTime().addSecs(-60);
    // The time is set after the write because writing would renew it, and QFile can set it only on
    // an open file. ReadWrite does not cut the content. A failed ASSERT leaves just this lambda,
    // so the test itself runs on and then fails.
    const auto leave = [&](const QString& name, const QDateTime& modified) {
        folder.write(name, "half");
        QFile file(folder.file(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    leave(QStringLiteral(".Set.qcf.a1B2c3.tmp"), killed);
    leave(QStringLiteral(".panel.qcf.Zz9yY8.tmp"), killed);
    leave(QStringLiteral(".Config.qcf.Qw3rT5.tmp"), QDateTime::currentDateTime()); // a write under way
    leave(QStringLiteral("notes.tmp"), killed);                                   // not ours
    // The two names that are removed have a .qcf name, six characters and .tmp. This one lacks the
    // six characters, so it stays although it is just as old.
    leave(QStringLiteral(".AUTOLED.txt.tmp"), killed);
    lv::Main main;
    main.startUp(QString());
    // Hidden is needed because names that begin with a dot are otherwise left out of the list on
    // Linux, and the check would pass over the very files it is about. The full list also shows
    // that start-up leaves no new file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".AUTOLED.txt.tmp", ".Config.qcf.Qw3rT5.tmp", "Config.qcf", "notes.tmp"}));
}

} // namespace
