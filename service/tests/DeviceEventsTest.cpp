// The device events of the main window on real devices: the alarm path from a flag change to the event
// row and the program starts, both command lines byte for byte (the SMS password on no command line),
// the tray level over the plant, the monitor tabs, the debug lines and the poll stage after a disconnect;
// and an alarm mailed through the Epistra stand-in to an SMTP listener on raise and on clear.
#include "service/DeviceEvents.h"

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/DeviceTestSupport.h"
#include "platform/FormOpen.h"
#include "device/Machine.h"
#include "platform/system/Processes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SmtpListener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace lv;
using namespace lv::test;

namespace {

const DateTime kAt(2024, 5, 6, 13, 5, 9);

// Lets the event loop run until `done` or the time is up; whether it got done.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A program folder with a copy of the shipped Data1.mdb, for the event rows.
class DeviceEventsTest : public DaoTest {
protected:
    DeviceEventsTest()
    {
        ship(QStringLiteral("Data1.mdb"));
        Clock::setInstance(&clock);
        Processes::setStarter([this](const ProcessStart& s) {
            started.push_back(s);
            return qint64(1000 + started.size());
        });
        for (int n = 0; n < kTextCount; ++n)
            texts[size_t(n)] = QStringLiteral("text %1").arg(n);
        settings.MailFields = {QStringLiteral("mail.example.org"), QStringLiteral("Plant"), QStringLiteral("plant@example.org"),
                               QStringLiteral("Operator"), QStringLiteral("operator@example.org"), QStringLiteral("Alarm")};
        settings.SmsFields = SmsSettings{1, QStringLiteral("account"), QStringLiteral("s3cret"), QStringLiteral("0912345678"),
                                         QStringLiteral("api7")};
        events.setStatusLevel(1); // as start-up leaves it
    }
    ~DeviceEventsTest() override
    {
        Processes::setStarter(nullptr);
        Clock::setInstance(nullptr);
        FormOpen::set(1, false);
    }

    // An ASCII inverter (W58A) on link 0 with display name `name`, connected to the handlers.
    Machine& addDevice(int number, const QString& name)
    {
        machines.push_back(std::make_unique<Machine>());
        Machine& m = *machines.back();
        m.Init(QStringLiteral("0000%1").arg(number), Integer(number), QStringLiteral("F"), 2, 3, QStringLiteral("0,RS232"),
               QStringLiteral("W58A"), name);
        events.connectMachine(m, int(machines.size()) - 1);
        return m;
    }

    // A reply with the status byte: "04" sets error flag 33, "10" alarm flag 15, "00" neither.
    static void feed(Machine& m, const char* status)
    {
        m.PotocalToData(asciiReply(asciiFields(QString::fromLatin1(status)), "00", int(m.GetMachineMun())), 0, 0, -1);
    }

    std::vector<Machine*> list() const
    {
        std::vector<Machine*> all;
        for (const auto& m : machines)
            all.push_back(m.get());
        return all;
    }

    // The rows of table Event: time, machine number, name, flag, raised.
    QStringList eventRows()
    {
        Database db = Database::OpenDatabase(folder.file(QStringLiteral("database/Data1.mdb")));
        Recordset rs = db.OpenRecordset(QStringLiteral("select * from Event"));
        QStringList rows;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList row;
            for (int c = 0; c < 5; ++c)
                row << rs.Fields(c).Text();
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }

    ManualClock clock{kAt};
    SettingsGlobals settings;
    LangTextArray texts;
    std::vector<ProcessStart> started;
    std::vector<std::unique_ptr<Machine>> machines;
    DeviceEvents events{[this] { return list(); }, settings, texts};
};

} // namespace

TEST_F(DeviceEventsTest, EventRowsAndMailOnRaiseAndOnClearWithTheCommandLineByteForByte)
{
    Machine& roof = addDevice(3, QStringLiteral("Roof"));
    feed(roof, "00");
    settings.MailAlarmFlags[15] = true;
    settings.LanguageIndex = 2;

    feed(roof, "10");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, folder.path() + QStringLiteral("/Epistra"));
    EXPECT_EQ(started[0].arguments,
              QStringList{QStringLiteral("[mail.example.org][Plant][plant@example.org][Operator][operator@example.org][Alarm]"
                                         "[text 214:\t2024/5/6 13:05:09\r\ntext 215:\t3\r\ntext 216:\tRoof\r\ntext 217:\ttext 115\r\n]"
                                         "[F][2]")});
    EXPECT_TRUE(started[0].standardInput.isEmpty());

    clock.advanceSeconds(60);
    feed(roof, "00");
    // The first reply cleared flag 16 (link 0 not connected), which Init had set.
    EXPECT_EQ(eventRows(), (QStringList{QStringLiteral("2024/5/6 13:05:09|3|Roof|16|False"),
                                        QStringLiteral("2024/5/6 13:05:09|3|Roof|15|True"),
                                        QStringLiteral("2024/5/6 13:06:09|3|Roof|15|False")}));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(started[1].arguments[0].endsWith(
        QStringLiteral("[text 214:\t2024/5/6 13:06:09\r\ntext 215:\t3\r\ntext 216:\tRoof\r\ntext 217:\ttext 293\r\n][F][2]")));
}

TEST_F(DeviceEventsTest, SmsGoesOnStandardInputAndThePasswordOnNoCommandLine)
{
    Machine& roof = addDevice(12, QStringLiteral("Roof"));
    feed(roof, "00");
    settings.SmsAlarmFlags[33] = true;
    settings.MailAlarmFlags[33] = true;

    feed(roof, "04");
    ASSERT_EQ(started.size(), 2u);
    const ProcessStart& sms = started[1];
    EXPECT_EQ(sms.program, folder.path() + QStringLiteral("/TextSender"));
    EXPECT_TRUE(sms.arguments.isEmpty());
    EXPECT_EQ(sms.standardInput, "[1][account][s3cret][0912345678][text 216:Roof  text 217:\ttext 133\r\n][api7][F][0]");
    // The mail carries the device number after its tab; the SMS has none.
    EXPECT_TRUE(started[0].arguments[0].contains(QStringLiteral("text 215:\t12\r\n")));
    for (const ProcessStart& s : started)
        for (const QString& argument : s.arguments)
            EXPECT_FALSE(argument.contains(QStringLiteral("s3cret")));
}

TEST_F(DeviceEventsTest, ClosingBracketInInsertedTextsCannotShiftTheFields)
{
    Machine& roof = addDevice(1, QStringLiteral("Roof [east]"));
    feed(roof, "00");
    settings.MailAlarmFlags[15] = settings.SmsAlarmFlags[15] = true;
    settings.MailFields[5] = QStringLiteral("Alarm]");
    feed(roof, "10");
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(started[0].arguments[0].contains(QStringLiteral("][Alarm)][text 214:")));
    EXPECT_TRUE(started[0].arguments[0].contains(QStringLiteral("text 216:\tRoof [east)\r\n")));
    EXPECT_TRUE(started[1].standardInput.contains("[text 216:Roof [east)  text 217:"));
}

TEST_F(DeviceEventsTest, FlagWithoutNotificationFlagsStartsNothing)
{
    Machine& roof = addDevice(1, QStringLiteral("Roof"));
    feed(roof, "00");
    settings.MailAlarmFlags[33] = settings.SmsAlarmFlags[33] = true; // other flags than the one that changes
    feed(roof, "10");
    EXPECT_TRUE(started.empty());
}

TEST_F(DeviceEventsTest, ProgramThatCannotStartLeavesTheLaterSteps)
{
    Processes::setStarter(nullptr); // the real starter: neither program lies in the program folder
    Machine& roof = addDevice(1, QStringLiteral("Roof"));
    feed(roof, "00");
    settings.MailAlarmFlags[33] = settings.SmsAlarmFlags[33] = true;
    QSignalSpy tray(&events, &DeviceEvents::StatusLevelChanged);
    feed(roof, "04");
    EXPECT_EQ(eventRows().last(), QStringLiteral("2024/5/6 13:05:09|1|Roof|33|True"));
    EXPECT_EQ(events.StatusLevel(), 2);
    EXPECT_EQ(tray.count(), 1);
}

TEST_F(DeviceEventsTest, TrayFollowsTheWorstHealthOfThePlant)
{
    Machine& a = addDevice(1, QStringLiteral("A"));
    Machine& b = addDevice(2, QStringLiteral("B"));
    QSignalSpy tray(&events, &DeviceEvents::StatusLevelChanged);
    EXPECT_EQ(events.StatusLevel(), 1) << "start-up level";
    feed(a, "00");
    EXPECT_EQ(tray.count(), 0) << "B is not connected yet (alarm flag 16): the plant stays at 1";
    feed(b, "00");
    ASSERT_EQ(tray.count(), 1);
    EXPECT_EQ(tray.takeFirst().at(0).value<Integer>(), 0);

    feed(a, "04"); // error flag 33: health 2
    ASSERT_EQ(tray.count(), 1);
    EXPECT_EQ(tray.takeFirst().at(0).value<Integer>(), 2);
    feed(b, "10"); // alarm on the other device: the plant stays at 2
    feed(b, "00");
    EXPECT_EQ(tray.count(), 0);
    EXPECT_EQ(events.StatusLevel(), 2);

    feed(a, "00"); // the handler of the clearing event computes the worst health again
    ASSERT_EQ(tray.count(), 1);
    EXPECT_EQ(tray.takeFirst().at(0).value<Integer>(), 0);
}

TEST_F(DeviceEventsTest, MonitorTabsRenewOnlyWhileTheWindowIsOpen)
{
    Machine& a = addDevice(1, QStringLiteral("A"));
    feed(a, "00");
    QSignalSpy renew(&events, &DeviceEvents::ReNewBar);
    feed(a, "10");
    EXPECT_EQ(renew.count(), 0);
    FormOpen::set(1, true);
    feed(a, "00");
    EXPECT_EQ(renew.count(), 1);
}

TEST_F(DeviceEventsTest, DebugLinesAndThePollStageAfterADisconnect)
{
    Machine& a = addDevice(1, QStringLiteral("A"));
    QSignalSpy lines(&events, &DeviceEvents::DebugLine);
    feed(a, "00");
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.takeFirst().at(0).toString(), QStringLiteral("2024/5/6 13:05:09Machine0Connect"));

    a.Stage = 1;
    a.DisConnect(0);
    EXPECT_EQ(a.Stage, 0);
    ASSERT_GE(lines.count(), 1);
    EXPECT_EQ(lines.takeFirst().at(0).toString(), QStringLiteral("2024/5/6 13:05:09Machine0Disconnect"));

    // Links other than 0 carry their word and number; the noise word keeps its old spelling.
    events.MachineDisConnect(0, 1);
    events.MachineNoise(0, 2);
    events.MachineNoise(0, 0);
    events.MachineConnect(0, 1);
    QStringList texts;
    for (const QList<QVariant>& line : lines)
        texts << line.at(0).toString();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("2024/5/6 13:05:09Machine0Adjunct1Disconnect"),
                                  QStringLiteral("2024/5/6 13:05:09Machine0Adjnuct2noise single"),
                                  QStringLiteral("2024/5/6 13:05:09Machine0noise single"),
                                  QStringLiteral("2024/5/6 13:05:09Machine0Adjunct1Connect")}));
}

TEST_F(DeviceEventsTest, AlarmIndexOutsideTheFlagsFails)
{
    addDevice(1, QStringLiteral("A"));
    EXPECT_EQ(errorOf([&] { events.EventAlarm(0, 64, true); }), 9);
    EXPECT_EQ(errorOf([&] { events.EventAlarm(1, 3, true); }), 9) << "no element 1";
}

TEST_F(DeviceEventsTest, AlarmIsMailedThroughTheStandInOnRaiseAndOnClear)
{
    Processes::setStarter(nullptr);
    SmtpListener listener;
    const ScopedEnvironment port("LUMIVOLTA_SMTP_PORT", QByteArray::number(listener.port()));
    ASSERT_TRUE(QFile::link(QStringLiteral(LV_EPISTRA), folder.file(QStringLiteral("Epistra"))));
    settings.MailFields[0] = QStringLiteral("127.0.0.1");
    settings.MailAlarmFlags[33] = true;
    Machine& roof = addDevice(3, QStringLiteral("Roof"));
    feed(roof, "00");

    feed(roof, "04");
    EXPECT_EQ(eventRows().last(), QStringLiteral("2024/5/6 13:05:09|3|Roof|33|True"));
    EXPECT_EQ(events.StatusLevel(), 2);
    ASSERT_TRUE(waitUntil([&] { return listener.mails().size() == 1; }));
    clock.advanceSeconds(5);
    feed(roof, "00");
    EXPECT_EQ(eventRows().last(), QStringLiteral("2024/5/6 13:05:14|3|Roof|33|False"));
    EXPECT_EQ(events.StatusLevel(), 0);
    ASSERT_TRUE(waitUntil([&] { return listener.mails().size() == 2; }));

    EXPECT_EQ(listener.mails()[0].to, QByteArrayList{"<operator@example.org>"});
    EXPECT_TRUE(listener.mails()[0].data.endsWith(
        "\r\n\r\ntext 214:\t2024/5/6 13:05:09\r\ntext 215:\t3\r\ntext 216:\tRoof\r\ntext 217:\ttext 133\r\n"));
    EXPECT_TRUE(listener.mails()[1].data.endsWith(
        "\r\n\r\ntext 214:\t2024/5/6 13:05:14\r\ntext 215:\t3\r\ntext 216:\tRoof\r\ntext 217:\ttext 311\r\n"));
}
