// The alarm flag grid and the e-mail and SMS settings windows: toggling, OK into the settings and Set.qcf,
// closing without OK, and the test sends, whose program starts must equal the alarm path's byte for byte
// and never carry the SMS password as an argument.
#include "events/AlarmFlagGrid.h"
#include "events/DayGridWindow.h"
#include "events/EventLogWindow.h"
#include "events/EventWindows.h"
#include "events/MailSettingsWindow.h"
#include "events/SmsSettingsWindow.h"
#include "platform/FormOpen.h"
#include "platform/Messages.h"
#include "platform/gui/WindowRegistry.h"
#include "platform/gui/PictureBox.h"
#include "shared/Language.h"
#include "shared/NotificationCommands.h"
#include "shared/SetFile.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/FakeSmsGateway.h"
#include "tests/support/SmtpListener.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lv {
namespace {

// Drives the mail and SMS settings windows, their flag grid and the event log window through their
// public methods and real mouse clicks, then compares what reaches the settings, Set.qcf and the
// started programs. The fixture resets the shared settings and message list, loads language 0 and
// installs a starter that records each request in started instead of running it. Tests that read
// the file back clear the settings first, so a value can come only from disk. The two delivery
// tests remove that starter and let the real programs talk to listeners inside this process.
class NotificationTest : public test::DaoTest {
protected:
    NotificationTest()
    {
        settings() = SettingsGlobals{};
        Messages::clearShown();
        // The language database has to be in place before the table is loaded, and the table
        // before a language is applied from it.
        ship(QStringLiteral("LangData.mdb"));
        LoadLanguageTable();
        ApplyLanguage(0);
        // The starter captures this fixture, so it must not outlive it; the destructor takes it
        // out again.
        Processes::setStarter([this](const ProcessStart& request) {
            started.push_back(request);
            return startResult;
        });
    }
    ~NotificationTest() override
    {
        Processes::setStarter(nullptr);
        settings() = SettingsGlobals{};
    }

    // Typical settings, saved to Set.qcf.
    void storeTypicalSettings()
    {
        // Several values are awkward on purpose: outer spaces show where trimming happens, and the
        // ] in the subject and the password shows how the field separator is kept out of a value.
        // Flags 3, 40 and 63 belong to grid rows 4, 41 and 64.
        SettingsGlobals& s = settings();
        s.MailFields = {QStringLiteral(" smtp.example.org "), QStringLiteral(" Plant "), QStringLiteral("plant@example.org"),
                        QStringLiteral("Operator"), QStringLiteral("op@example.org"), QStringLiteral("Alarm [plant]")};
        s.MailAlarmFlags[3] = true;
        s.MailAlarmFlags[40] = true;
        s.SmsFields = {1, QStringLiteral("acct"), QStringLiteral("pa]ss word"), QStringLiteral("886912345678"), QStringLiteral("api7")};
        s.SmsAlarmFlags[63] = true;
        s.LanguageIndex = 0;
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(SaveSetFile());
    }

    // Declared before configHomeSet because members are initialised in order and the variable
    // needs the finished path. The reverse order of destruction restores the environment before
    // the directory goes.
    QTemporaryDir configHome;
    test::ScopedEnvironment configHomeSet{"XDG_CONFIG_HOME", configHome.path().toUtf8()};
    std::vector<ProcessStart> started;
    // What the recording starter answers as process id. A test sets it to 0 to play a program that
    // cannot start.
    qint64 startResult = 4242;
};

TEST_F(NotificationTest, GridTogglesOnlyTheMarkColumn)
{
    AlarmFlagGrid grid;
    grid.resize(600, 400);
    grid.setUpTitles(language().EventGridTitles, language().LangText, language().LanguageFont);
    AlarmFlagGrid::Flags flags{};
    flags[5] = true;
    grid.fill(flags);

    struct Case {
        int row, column;
        bool changesFlag; // flag row - 1
    };
    // Grid rows count the title row as 0, so row 6 is flag 5 and row 64 is flag 63, the last one.
    // Column 0 holds the titles, and neither it nor row 0 may change a flag.
    const Case cases[] = {{6, 1, true}, {1, 1, true}, {64, 1, true}, {0, 0, false}, {0, 1, false}, {6, 0, false}, {64, 0, false}};
    for (const Case& c : cases) {
        const AlarmFlagGrid::Flags before = grid.readBack();
        grid.toggle(c.row, c.column);
        AlarmFlagGrid::Flags expected = before;
        if (c.changesFlag)
            expected[size_t(c.row - 1)] = !expected[size_t(c.row - 1)];
        // The whole array is compared, so a toggle that also touched a neighbouring row would
        // show.
        EXPECT_EQ(grid.readBack(), expected) << c.row << "," << c.column;
        grid.toggle(c.row, c.column);
        EXPECT_EQ(grid.readBack(), before) << "twice gives back the mark: " << c.row << "," << c.column;
    }
    EXPECT_EQ(grid.text(0, 1), language().LangText[165]);
    EXPECT_EQ(grid.text(0, 0), language().LangText[164]);
    // Row r takes its title from LangText[99 + r], so row 7 shows entry 106.
    EXPECT_EQ(grid.text(7, 0), language().LangText[106]);
    // mark counts flags from 0, unlike text and toggle: mark(5) is the cell of row 6.
    EXPECT_EQ(grid.mark(5), QStringLiteral("YES"));

    // With the mouse: a mark cell flips; the title row and the title column, clicked after it, change nothing.
    grid.show();
    // Takes rows in the toggle numbering. Row 0 is the table's horizontal header, a separate
    // widget with its own viewport, so the items start one lower: row 3 is item row 2.
    const auto clickAt = [&](int row, int column) {
        if (row == 0)
            QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                              QPoint(grid.columnViewportPosition(column) + 5, 5));
        else
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row - 1, column)).center());
    };
    clickAt(3, 1);
    EXPECT_EQ(grid.mark(2), QStringLiteral("YES"));
    // Taken after the successful click, so the next three clicks are measured against a grid known
    // to react to the mouse.
    const AlarmFlagGrid::Flags afterClick = grid.readBack();
    clickAt(0, 1);
    clickAt(0, 0);
    clickAt(3, 0);
    EXPECT_EQ(grid.readBack(), afterClick);
}

TEST_F(NotificationTest, HiddenReserveRowsKeepTheirFlags)
{
    // Entry 107 titles row 8 and entry 108 row 9; only the exact spelling "Reserve" hides its row.
    language().LangText[100 + 7] = QStringLiteral("Reserve");
    language().LangText[100 + 8] = QStringLiteral("reserve");
    AlarmFlagGrid grid;
    grid.setUpTitles(language().EventGridTitles, language().LangText, language().LanguageFont);
    AlarmFlagGrid::Flags flags{};
    // Flag 7 sits in the row about to be hidden; reading back must still return it, or an OK would
    // silently clear a stored flag.
    flags[7] = true;
    grid.fill(flags);
    EXPECT_TRUE(grid.isTitleRowHidden(8));
    EXPECT_FALSE(grid.isTitleRowHidden(9)) << "the comparison keeps the case";
    EXPECT_EQ(grid.readBack(), flags);
    grid.toggle(2, 1);
    grid.setUpTitles(language().EventGridTitles, language().LangText, language().LanguageFont);
    EXPECT_EQ(grid.mark(1), QStringLiteral("YES")) << "titles again keep the marks";
}

// The columns keep one split: the titles set up at a change of language leave them as the window's resize
// fitted them, on the mail window that follows the change and on a grid alone.
TEST_F(NotificationTest, TheColumnsKeepTheirSplitAtAChangeOfLanguage)
{
    MailSettingsWindow w;
    w.resize(900, 700);
    w.show();
    AlarmFlagGrid& grid = *w.grid();
    const std::pair<int, int> fitted{grid.columnWidth(0), grid.columnWidth(1)};
    // Fitting again must change nothing. This proves that the widths noted above are already the
    // fitted ones and not the table's defaults.
    grid.fitColumns();
    ASSERT_EQ(std::make_pair(grid.columnWidth(0), grid.columnWidth(1)), fitted);
    w.InitLanguage();
    EXPECT_EQ(std::make_pair(grid.columnWidth(0), grid.columnWidth(1)), fitted);

    // A grid without a window has no resize handler of its owner to repair the widths, so
    // setUpTitles itself must leave them alone.
    AlarmFlagGrid alone;
    alone.resize(600, 400);
    alone.fitColumns();
    const std::pair<int, int> split{alone.columnWidth(0), alone.columnWidth(1)};
    alone.setUpTitles(language().EventGridTitles, language().LangText, language().LanguageFont);
    EXPECT_EQ(std::make_pair(alone.columnWidth(0), alone.columnWidth(1)), split);
}

TEST_F(NotificationTest, MailOkStoresWhatTheWindowShowsAndClosingDropsIt)
{
    storeTypicalSettings();
    // The exact bytes are kept, so any rewrite of the file that alters it is noticed, not just a
    // changed subject.
    const QByteArray stored = folder.read(QStringLiteral("Set.qcf"));
    {
        MailSettingsWindow w; // closed without OK
        w.box(5)->setText(QStringLiteral("Changed"));
        w.grid()->toggle(1, 1);
        w.close();
    }
    EXPECT_EQ(folder.read(QStringLiteral("Set.qcf")), stored);
    EXPECT_EQ(settings().MailFields[5], QStringLiteral("Alarm [plant]"));

    // A second window starts from the settings again, which shows that the dropped edits did not
    // linger.
    MailSettingsWindow w;
    EXPECT_EQ(w.box(0)->text(), QStringLiteral(" smtp.example.org "));
    EXPECT_EQ(w.windowTitle(), language().LangText[191]);
    EXPECT_EQ(w.grid()->mark(3), QStringLiteral("YES"));
    w.box(2)->setText(QStringLiteral(" new@example.org "));
    w.grid()->toggle(1, 1);
    // Flag 40 was set by the typical settings, so this toggle clears it, while the one on row 1
    // sets flag 0. Both directions are stored.
    w.grid()->toggle(41, 1);
    // Opens the file to other readers first; without this, the 0600 check at the end could pass
    // merely because the file had been private all along.
    ASSERT_EQ(chmod(folder.file(QStringLiteral("Set.qcf")).toLocal8Bit().constData(), 0644), 0);
    w.confirm();

    SettingsGlobals expected = settings();
    EXPECT_EQ(expected.MailFields[2], QStringLiteral(" new@example.org ")) << "stored as typed";
    EXPECT_TRUE(expected.MailAlarmFlags[0]);
    EXPECT_FALSE(expected.MailAlarmFlags[40]);
    // Wiping the settings makes the following comparisons depend on what the file holds.
    settings() = SettingsGlobals{};
    ReadSetFile();
    EXPECT_EQ(settings().MailFields, expected.MailFields);
    EXPECT_EQ(settings().MailAlarmFlags, expected.MailAlarmFlags);
    // The mail window's OK saves the SMS fields along with its own, and the ] in the password
    // survives the round trip.
    EXPECT_EQ(settings().SmsFields.Password, QStringLiteral("pa]ss word"));
    struct stat info {};
    ASSERT_EQ(stat(folder.file(QStringLiteral("Set.qcf")).toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "private after the save";
}

TEST_F(NotificationTest, SmsOkStoresTheFieldsWithTheApiIdAlsoWhenHidden)
{
    storeTypicalSettings();
    SmsSettingsWindow w;
    EXPECT_EQ(w.passwordBox()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("SMS"));
    EXPECT_EQ(w.gatewayList()->currentIndex(), 1);
    // isVisibleTo asks whether the box would show if the window did; the window is never shown
    // here, so isVisible would be false either way.
    EXPECT_TRUE(w.apiIdBox()->isVisibleTo(&w));
    w.gatewayList()->setCurrentIndex(2);
    w.chooseGateway(2);
    EXPECT_FALSE(w.apiIdBox()->isVisibleTo(&w));
    // Typed while gateway 2 hides the box: the value must still be stored, so that it is there
    // when gateway 1 is chosen again.
    w.apiIdBox()->setText(QStringLiteral("api8"));
    // Row 64 clears flag 63, which was set; row 33 sets flag 32.
    w.grid()->toggle(64, 1);
    w.grid()->toggle(33, 1);
    w.confirm();
    settings() = SettingsGlobals{};
    ReadSetFile();
    EXPECT_EQ(settings().SmsFields.SmsGatewayIndex, 2);
    EXPECT_EQ(settings().SmsFields.ApiId, QStringLiteral("api8"));
    EXPECT_EQ(settings().SmsFields.Password, QStringLiteral("pa]ss word"));
    EXPECT_FALSE(settings().SmsAlarmFlags[63]);
    EXPECT_TRUE(settings().SmsAlarmFlags[32]);

    SmsSettingsWindow none;
    // In a combo box, -1 means no selection. A test send must then start nothing, yet OK accepts
    // the state and stores -1.
    none.gatewayList()->setCurrentIndex(-1);
    none.chooseGateway(-1);
    none.SendTestSms();
    EXPECT_TRUE(started.empty()) << "no gateway chosen: no test";
    none.confirm();
    EXPECT_EQ(settings().SmsFields.SmsGatewayIndex, -1);
}

TEST_F(NotificationTest, TestSendsStartWhatTheAlarmPathStarts)
{
    storeTypicalSettings();
    MailSettingsWindow mail;
    mail.SendTestMail();
    ASSERT_EQ(started.size(), 1u);
    // The host keeps its outer spaces while the other five fields are trimmed, as the first two
    // entries show.
    std::array<QString, 6> trimmed = {QStringLiteral(" smtp.example.org "), QStringLiteral("Plant"), QStringLiteral("plant@example.org"),
                                      QStringLiteral("Operator"), QStringLiteral("op@example.org"), QStringLiteral("Alarm [plant]")};
    const ProcessStart mailStart = epistraStart(trimmed, QStringLiteral("TEST OK"), true, 0);
    EXPECT_EQ(started[0].program, mailStart.program);
    EXPECT_EQ(started[0].arguments, mailStart.arguments);
    // The literal pins the format independently of epistraStart. A ] would end its field early, so
    // "Alarm [plant]" goes out as "Alarm [plant)"; T and 0 are the true and the language index
    // passed above.
    EXPECT_EQ(started[0].arguments, QStringList{QStringLiteral(
        "[ smtp.example.org ][Plant][plant@example.org][Operator][op@example.org][Alarm [plant)][TEST OK][T][0]")});

    settings().LanguageIndex = 7;
    SmsSettingsWindow sms;
    // Differs from the stored "api7", so the sends show that the window's text is used rather than
    // the settings.
    sms.apiIdBox()->setText(QStringLiteral("api in box"));
    // Gateway 1 comes first and the box keeps its text afterwards, so 0 and 2 prove that an id
    // still in the box is left out for them.
    for (int gateway : {1, 0, 2}) {
        sms.gatewayList()->setCurrentIndex(gateway);
        sms.chooseGateway(gateway);
        sms.SendTestSms();
    }
    ASSERT_EQ(started.size(), 4u);
    const auto smsStart = [](Integer gateway, const QString& api) {
        return textSenderStart({gateway, QStringLiteral("acct"), QStringLiteral("pa]ss word"), QStringLiteral("886912345678"), api},
                               QStringLiteral("Send Test OK"), true, 7);
    };
    const ProcessStart expected[] = {smsStart(1, QStringLiteral("api in box")), smsStart(0, {}), smsStart(2, {})};
    // Entry 0 is the mail start, hence the offset of one.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(started[i + 1].program, expected[i].program);
        EXPECT_EQ(started[i + 1].standardInput, expected[i].standardInput);
        // The SMS fields travel on standard input because command-line arguments can be read by
        // other processes.
        EXPECT_TRUE(started[i + 1].arguments.isEmpty());
    }
    EXPECT_EQ(started[1].standardInput, QByteArray("[1][acct][pa)ss word][886912345678][Send Test OK][api in box][T][7]"));
    // Searches for the tail "ss word", which stays the same whether or not the ] before it was
    // replaced.
    for (const ProcessStart& s : started)
        for (const QString& argument : s.arguments)
            EXPECT_FALSE(argument.contains(QStringLiteral("ss word"))) << qPrintable(argument);
}

TEST_F(NotificationTest, AProgramThatCannotStartGivesOneMessageAndTheWindowStays)
{
    storeTypicalSettings();
    startResult = 0;
    SmsSettingsWindow sms;
    sms.show();
    sms.SendTestSms();
    // The constructor cleared the message list, so the count is exact: one for this failed start
    // and a second after the mail attempt below.
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, language().LangText[222].arg(QStringLiteral("TextSender")));
    EXPECT_FALSE(Messages::shown()[0].text.contains(QStringLiteral("ss word")));
    EXPECT_TRUE(sms.isVisible());
    MailSettingsWindow mail;
    mail.SendTestMail();
    ASSERT_EQ(Messages::shown().size(), 2u);
    EXPECT_TRUE(Messages::shown()[1].text.contains(QStringLiteral("Epistra")));
}

TEST_F(NotificationTest, TestMailReachesTheListenerThroughEpistra)
{
    // Removes the recorder so that the program really runs.
    Processes::setStarter(nullptr);
    test::SmtpListener listener;
    // Set before the send because a child process receives its environment when it starts.
    const test::ScopedEnvironment port("LUMIVOLTA_SMTP_PORT", QByteArray::number(listener.port()));
    ASSERT_TRUE(QFile::link(QStringLiteral(LV_EPISTRA), folder.file(QStringLiteral("Epistra"))));
    settings().MailFields = {QStringLiteral("127.0.0.1"), QStringLiteral(" Plant "), QStringLiteral("plant@example.org"),
                             QStringLiteral("Operator"), QStringLiteral(" op@example.org "), QStringLiteral("Test")};
    // Created after the settings are filled, since the window takes its fields from them on
    // construction.
    MailSettingsWindow mail;
    // The test button as the user presses it.
    QTest::mouseClick(mail.testButton(), Qt::LeftButton, {}, QPoint(10, 10));
    // The wait keeps the event loop turning, which lets the listener in this same process serve
    // the connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.mails().size() == 1; }, 10000));
    EXPECT_EQ(listener.mails()[0].to, QByteArrayList{"<op@example.org>"});
    EXPECT_TRUE(listener.mails()[0].data.contains("TEST OK"));
}

// The environment and command line of a running process, NUL-separated as /proc keeps them.
QByteArray procFile(qint64 pid, const char* name)
{
    // A process that has ended or may not be read gives an empty array, so the caller finds no
    // mark in it and passes it over.
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(NotificationTest, TestSmsReachesTheGatewayThroughTextSender)
{
    Processes::setStarter(nullptr);
    test::FakeSmsGateway gateway;
    // The reply is prepared before the click, so it is ready when the request comes in.
    gateway.answer({test::FakeSmsGateway::httpReply("ID: 123")});
    const test::ScopedEnvironment address("LUMIVOLTA_SMS_GATEWAY1", "127.0.0.1:" + QByteArray::number(gateway.port()));
    // Marks the TextSender this test starts, so the test ends that copy and no other.
    const QByteArray mark = "LV_EVENTS_SMS_RUN=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    // The mark is written as NAME=value, the form of an environ entry; only the part after the =
    // is the variable's value.
    const test::ScopedEnvironment runMark("LV_EVENTS_SMS_RUN", mark.mid(mark.indexOf('=') + 1));
    ASSERT_TRUE(QFile::link(QStringLiteral(LV_TEXTSENDER), folder.file(QStringLiteral("TextSender"))));
    settings().SmsFields = {1, QStringLiteral("plant"), QStringLiteral("S3cret-pass"), QStringLiteral("447700900123"), QStringLiteral("3311")};
    SmsSettingsWindow sms;
    QTest::mouseClick(sms.testButton(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gateway.requests().isEmpty(); }, 15000));
    const QByteArray request = gateway.requests().front();
    EXPECT_TRUE(request.startsWith("GET /http/sendmsg?api_id=3311&user=plant&password=S3cret-pass&to=447700900123&text=Send"))
        << request.constData();

    // With "T" TextSender keeps its window open until OK; end this test's copy, which never had the
    // password on its command line.
    int ended = 0;
    // Searching by executable can also find copies started by other test runs, so the mark decides
    // which one is ours.
    for (qint64 pid : Processes::findByExecutable(QStringLiteral(LV_TEXTSENDER))) {
        // Splitting at the NULs compares whole entries, so a longer value that merely contains the
        // mark does not match.
        if (!procFile(pid, "environ").split('\0').contains(mark))
            continue;
        EXPECT_FALSE(procFile(pid, "cmdline").contains("S3cret")) << pid;
        ended += Processes::terminate(pid) ? 1 : 0;
    }
    EXPECT_EQ(ended, 1);
}

TEST_F(NotificationTest, ALanguageChangeRetextsTheLoadedEventLogAndMailWindows)
{
    ship(QStringLiteral("Data1.mdb"));
    // The registry can load Form5 and Form6 only once they are defined.
    defineEventWindows();
    auto* log = qobject_cast<EventLogWindow*>(WindowRegistry::load(QStringLiteral("Form6")));
    auto* mail = qobject_cast<MailSettingsWindow*>(WindowRegistry::load(QStringLiteral("Form5")));
    ASSERT_TRUE(log && mail);
    // Loading alone sets the open flags; neither window has been shown.
    EXPECT_TRUE(FormOpen::isSet(6));
    EXPECT_TRUE(FormOpen::isSet(5));
    log->clickCell(15); // a day in every month
    ApplyLanguage(7);
    EXPECT_EQ(log->findChild<QLabel*>(QStringLiteral("Label1_1"))->text(), language().LangTable[7][206]);
    // The event log redraws its month and refills the open day grid in the new language at once.
    EXPECT_TRUE(log->title()->text().startsWith(language().LangTable[7][194 + log->month().ShownMonth - 1]));
    // The day grid was filled in language 0 by the click above, so new text here means it was
    // refilled, and the selected cell must survive that.
    EXPECT_EQ(log->dayGrid()->grid()->item(0, 3)->text(), language().LangTable[7][217]);
    EXPECT_EQ(log->SelectedCell(), 15);
    EXPECT_EQ(mail->windowTitle(), language().LangTable[7][191]);
    EXPECT_EQ(mail->grid()->text(0, 0), language().LangTable[7][164]);
    EXPECT_TRUE(WindowRegistry::unload(QStringLiteral("Form6")));
    EXPECT_FALSE(FormOpen::isSet(6));
    ApplyLanguage(0); // no window to re-text: nothing happens
    // Empties the registry, which is shared by the process, so no window is left over for a later
    // test.
    WindowRegistry::reset();
}

} // namespace
} // namespace lv
