// TextSender as a whole: the real program with its list on standard input or as its argument, and the
// shown run's window driven in this process.
#include "platform/ProgramFolder.h"
#include "shared/FontSubstitutes.h"
#include "shared/Language.h"
#include "shared/gallery/TextFit.h"
#include "tests/support/FakeSmsGateway.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempProgramFolder.h"
#include "tools/textsender/TextSenderRun.h"
#include "tools/textsender/TextSenderWindow.h"

#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace lv;
using lv::test::FakeSmsGateway;
using lv::test::ScopedEnvironment;

namespace {

struct Ended {
    int exitCode = -1;
    QString output;
};

// Runs the program with `list` as its argument or on standard input; gateways 0 and 1 are both the loopback
// gateway at `gatewayPort`.
Ended runTextSender(const QByteArray& list, bool onStandardInput, quint16 gatewayPort)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* gateway : {"LUMIVOLTA_SMS_GATEWAY0", "LUMIVOLTA_SMS_GATEWAY1"})
        env.insert(QString::fromLatin1(gateway), QStringLiteral("127.0.0.1:%1").arg(gatewayPort));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(LV_TEXTSENDER), onStandardInput ? QStringList() : QStringList{QString::fromUtf8(list)});
    if (onStandardInput)
        process.write(list);
    process.closeWriteChannel();
    Ended ended;
    // The gateway answers from this process's event loop.
    if (QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000))
        ended.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    ended.output = QString::fromUtf8(process.readAll());
    return ended;
}

void installLanguageTable(const lv::test::TempProgramFolder& home)
{
    QFile shipped(QStringLiteral(LV_PROGRAM_DIR "/database/LangData.mdb"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    home.write(QStringLiteral("database/LangData.mdb"), shipped.readAll());
}

void click(QWidget* widget, QEvent::Type type)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(TextSenderProgram, SendsFromStandardInputOrItsArgument)
{
    for (const bool onStandardInput : {true, false}) {
        FakeSmsGateway gateway;
        gateway.answer({FakeSmsGateway::httpReply("ID: 42")});
        const Ended ended = runTextSender("[1][plant][pw&1][447700900123][Roof: Alarm 3][3311][F][0]", onStandardInput, gateway.port());
        EXPECT_EQ(ended.exitCode, 0) << qPrintable(ended.output);
        ASSERT_EQ(gateway.requests().size(), 1);
        EXPECT_TRUE(gateway.requests().front().startsWith(
            "GET /http/sendmsg?api_id=3311&user=plant&password=pw%261&to=447700900123&text=Roof%3A+Alarm+3 HTTP/1.1\r\n"));
    }
}

TEST(TextSenderProgram, EndsWithFailureAndSendsNothing)
{
    FakeSmsGateway gateway;
    gateway.answer({FakeSmsGateway::httpReply("ERR: 001")});
    const QByteArray lists[] = {
        "[1][plant][pw][447700900123][text][3311][F][0",      // the last "]" missing
        "[70000][plant][pw][447700900123][text][3311][F][0]", // the gateway number does not fit 16 bits
        "[5][plant][pw][447700900123][text][3311][F][0]",     // no such gateway
        "",
    };
    for (const QByteArray& list : lists)
        EXPECT_EQ(runTextSender(list, true, gateway.port()).exitCode, 1) << list.constData();
    EXPECT_EQ(gateway.connections(), 0);
    // A gateway that rejects the message: failure too.
    EXPECT_EQ(runTextSender("[1][plant][pw][447700900123][text][3311][F][0]", true, gateway.port()).exitCode, 1);
    EXPECT_EQ(gateway.requests().size(), 1);
}

// Gateway 0 sends every number that begins with "+" (without it) or "8"; any other number would go out
// without a body, so it is not sent at all and the run ends with failure.
TEST(TextSenderProgram, Gateway0SendsOnlyNumbersItHasABodyFor)
{
    const struct Case {
        const char* number;
        const char* sentAs; // nullptr: nothing sent
        const char* reason;
    } cases[] = {
        {"+447700900123", "447700900123", nullptr},
        {"+886912345678", "886912345678", nullptr},
        {"886912345678", "886912345678", nullptr},
        {"0912345678", nullptr, "begins with \"0\" and needs the country code"},
        {"447700900123", nullptr, "begins with \"4\""},
        {"", nullptr, "the number is empty"},
    };
    for (const Case& c : cases) {
        FakeSmsGateway gateway;
        gateway.answer({FakeSmsGateway::httpReply("0")});
        const Ended ended = runTextSender("[0][plant][pw][" + QByteArray(c.number) + "][Alarm 3][][F][0]", true, gateway.port());
        if (c.sentAs) {
            EXPECT_EQ(ended.exitCode, 0) << c.number << qPrintable(ended.output);
            ASSERT_EQ(gateway.requests().size(), 1) << c.number;
            const QByteArray body = "WR=1&MT=0&UID=plant&PW=pw&DA=%2B" + QByteArray(c.sentAs) + "&SM=Alarm+3";
            EXPECT_TRUE(gateway.requests().front().endsWith(
                "\r\nContent-Length:" + QByteArray::number(body.size() + 2) + "\r\n" "Connection: Keep -Alive\r\n"
                "cache -Control: no -cache\r\n\r\n\r\n" + body + "\r\n"))
                << gateway.requests().front().constData();
        } else {
            EXPECT_EQ(ended.exitCode, 1) << c.number << qPrintable(ended.output);
            EXPECT_EQ(gateway.connections(), 0) << c.number;
            EXPECT_TRUE(ended.output.contains(QString::fromUtf8(c.reason))) << c.number << qPrintable(ended.output);
            EXPECT_TRUE(ended.output.contains(QStringLiteral("the message cannot be sent"))) << qPrintable(ended.output);
        }
    }
}

// Only a complete HTTP reply whose body is the gateway's success form counts as sent; every other reply
// ends the run with failure and its reason in the log.
TEST(TextSenderProgram, OnlyAWholeReplyInTheSuccessFormCountsAsSent)
{
    const struct Case {
        QByteArray reply; // sent whole, then the connection is closed
        int exitCode;
        const char* reason;
    } cases[] = {
        {FakeSmsGateway::httpReply("ID: 42"), 0, nullptr},
        {"HTTP/1.0 200 OK\r\n\r\nID: 42", 0, nullptr}, // no length: the close ends the body
        {FakeSmsGateway::httpReply("ERR: 001, Authentication failed (session ID: 9)"), 1, "did not take the message: code 001"},
        {FakeSmsGateway::httpReply("Your ID: 42"), 1, "the reply is not one the gateway gives"},
        {"ID: 42", 1, "not an HTTP reply"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nID: 42", 1, "only 6 of the reply's 40 body bytes came"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nID: 42\r\n", 1, "the reply's last chunk did not come"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n", 1, "the reply's header did not end"},
        {FakeSmsGateway::httpReply("ID: 42", "503 Service Unavailable"), 1, "status 503"},
    };
    for (const Case& c : cases) {
        FakeSmsGateway gateway;
        gateway.answer({c.reply});
        const Ended ended = runTextSender("[1][plant][pw][447700900123][Alarm 3][3311][F][0]", true, gateway.port());
        EXPECT_EQ(ended.exitCode, c.exitCode) << c.reply.constData() << "\n" << qPrintable(ended.output);
        EXPECT_EQ(gateway.requests().size(), 1) << c.reply.constData();
        if (c.reason) {
            EXPECT_TRUE(ended.output.contains(QString::fromUtf8(c.reason))) << c.reply.constData() << "\n" << qPrintable(ended.output);
        }
    }
}

TEST(TextSenderRun, ShownRunTakesItsTextsAndEndsOnOk)
{
    lv::test::TempProgramFolder home;
    installLanguageTable(home);
    FakeSmsGateway gateway;
    gateway.answer({FakeSmsGateway::httpReply("ID: 42")});
    const ScopedEnvironment env("LUMIVOLTA_SMS_GATEWAY1", "127.0.0.1:" + QByteArray::number(gateway.port()));

    SmsCommandLine fields;
    fields.severmun = 1;
    fields.PhoneMun = QStringLiteral("447700900123");
    fields.msg = QStringLiteral("Test");
    fields.show = true;
    fields.language = 7; // German
    TextSenderRun run(fields);
    QSignalSpy ended(&run, &TextSenderRun::ended);
    run.start();
    TextSenderWindow* window = run.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(480, 65));
    EXPECT_EQ(window->Label5->text(), QStringLiteral("OK"));
    EXPECT_EQ(window->Label2->text(), QStringLiteral("SMS wird gesendet..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.sender().isFinished(); }, 10000));
    EXPECT_EQ(window->Label2->text(), QStringLiteral("SMS gesendet"));
    // The bar is drawn to its end: the skin's track now shows the bar's picture.
    EXPECT_EQ(window->Picture6->pixel(27 + 360, 27 + 10), QColor(window->Picture13.pixel(361, 11)));

    // A shown run waits for OK: pressed on its caption, the button shows its pressed picture; released,
    // the program ends with the outcome.
    QTest::qWait(50);
    EXPECT_EQ(ended.count(), 0);
    click(window->Label5, QEvent::MouseButtonPress);
    EXPECT_EQ(window->Picture7->picture(), window->Picture9);
    click(window->Label5, QEvent::MouseButtonRelease);
    EXPECT_EQ(window->Picture7->picture(), window->Picture8);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.front().front().toInt(), 0);
}

// The status label shows every text it can take whole, in every language, in the language's face: the
// status at start, the connecting, waiting and time-out states (3..6) alone and with the failure text after
// them, every result and every gateway error; the OK caption fits its button.
TEST(TextSenderWindow, EveryOutcomeFitsInEveryLanguage)
{
    lv::test::TempProgramFolder home;
    installLanguageTable(home);
    for (Integer language = 0; language < kLanguageCount; ++language) {
        installFontSubstitutes(language);
        const TextSenderTexts texts = loadTextSenderTexts(language);
        const QString failed = QLatin1Char('-') + texts.sms.StatusTexts[3];
        QStringList outcomes{texts.statusCaption.value_or(QString()), texts.statusCaption.value_or(QString()) + failed};
        for (size_t i = 3; i <= 6; ++i)
            outcomes << texts.sms.StatusTexts[i] << texts.sms.StatusTexts[i] + failed;
        for (const QString& result : texts.sms.ResultTexts)
            outcomes << result;
        for (const QString& error : texts.sms.ErrorTexts)
            outcomes << error;
        TextSenderWindow window;
        window.SetFont(language == 10 ? japaneseFontName() : latinFontName());
        window.Label5->setText(texts.okCaption.value_or(QString()));
        for (const QString& outcome : outcomes) {
            window.Label2->setText(outcome);
            const QStringList clipped = gallery::clippedTexts(window);
            EXPECT_TRUE(clipped.isEmpty()) << "language " << language << ": " << clipped.join(QStringLiteral("; ")).toStdString();
        }
    }
}

TEST(TextSenderRun, LanguageWithoutAColumnKeepsTheDesignCaptionsAndAHiddenRunReadsNoTable)
{
    lv::test::TempProgramFolder home;
    installLanguageTable(home);
    language() = LanguageGlobals{};
    SmsCommandLine fields;
    fields.severmun = 9; // nothing to send: only the texts matter here
    fields.show = true;
    fields.language = 11;
    TextSenderRun shown(fields);
    QSignalSpy shownEnded(&shown, &TextSenderRun::ended);
    shown.start();
    ASSERT_NE(shown.window(), nullptr);
    EXPECT_EQ(shown.window()->Label5->text(), TextSenderWindow::designOkCaption());
    EXPECT_EQ(shown.window()->Label2->text(), TextSenderWindow::designStatusCaption());
    EXPECT_TRUE(language().LangTable[0][70].isEmpty());
    // Closed from outside, the shown run ends too.
    EXPECT_EQ(shownEnded.count(), 0);
    shown.window()->close();
    EXPECT_EQ(shownEnded.count(), 1);

    fields.show = false;
    fields.language = 0;
    TextSenderRun hidden(fields);
    QSignalSpy ended(&hidden, &TextSenderRun::ended);
    hidden.start();
    EXPECT_EQ(hidden.window(), nullptr);
    EXPECT_TRUE(language().LangTable[0][70].isEmpty());
    ASSERT_TRUE(ended.count() == 1 || ended.wait(2000));
    EXPECT_EQ(ended.front().front().toInt(), 1);
}

TEST(TextSenderRun, HiddenRunEndsAtItsLimitWhateverTheGatewayDoes)
{
    FakeSmsGateway gateway;
    gateway.answer({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"}, 0, false);
    const ScopedEnvironment env("LUMIVOLTA_SMS_GATEWAY1", "127.0.0.1:" + QByteArray::number(gateway.port()));
    SmsCommandLine fields;
    fields.severmun = 1;
    TextSenderRun run(fields);
    run.setHiddenRunLimit(500);
    QSignalSpy ended(&run, &TextSenderRun::ended);
    run.start();
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(ended.front().front().toInt(), 1);
    EXPECT_EQ(gateway.requests().size(), 1);
}
