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

// Runs the program with `list` as its argument or on standard input.
Ended runTextSender(const QByteArray& list, bool onStandardInput, quint16 gatewayPort)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMIVOLTA_SMS_GATEWAY1"), QStringLiteral("127.0.0.1:%1").arg(gatewayPort));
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
