/*
 * Checks the mail program on two levels: the reading and writing of a message directly through
 * MailMessage, and the finished executable as a child process that talks to a local SMTP listener.
 * Both start from the same valid nine-field argument, in which a test replaces or damages just the
 * part it is about. The program tests pass the listener's port through the environment, then
 * compare the exit status with what the listener recorded.
 */
#include "shared/BracketedList.h"
#include "outside/epistra/MailMessage.h"
#include "tests/support/SmtpListener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// Server, subject and body can be replaced; the other six fields are fixed, and the expected
// header lines and envelope addresses below depend on them.
QString argument(const QString& server = QStringLiteral("127.0.0.1"), const QString& subject = QStringLiteral("Plant alarm"),
                 const QString& body = QStringLiteral("Date:\t2024/5/6 13:05:09\r\nEvent:\tGrid lost\r\n"))
{
    return joinBracketedList({server, QStringLiteral("Plant"), QStringLiteral("plant@example.org"), QStringLiteral("Operator"),
                              QStringLiteral("operator@example.org"), subject, body, QStringLiteral("F"), QStringLiteral("0")});
}

// A fixed time in UTC, so the Date header can be compared as a whole, offset +0000 included.
const QDateTime kDate(QDate(2024, 5, 6), QTime(13, 5, 9), QTimeZone::utc());

// Runs Epistra with the argument against the listener; its exit status, -1 when it did not end in time.
int runEpistra(const QString& arg, quint16 port)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMIVOLTA_SMTP_PORT"), QString::number(port));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LV_EPISTRA), {arg});
    QElapsedTimer timer;
    timer.start();
    // The wait is cut into short slices with event handling between them, because one long
    // blocking wait would stall everything in this process that is driven by the event loop of
    // this thread.
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(10);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    // A crash counts as -1 as well, so it cannot be mistaken for one of the program's own statuses
    // 0, 1 and 2.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

TEST(EpistraArgument, ReadsTheNineFields)
{
    // The blanks around the server name check the trimming; they would otherwise fail the host
    // name test.
    const auto m = MailMessage::fromArgument(argument(QStringLiteral(" mail.example.org ")));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->server, QStringLiteral("mail.example.org"));
    EXPECT_EQ(m->senderName, QStringLiteral("Plant"));
    EXPECT_EQ(m->senderAddress, QStringLiteral("plant@example.org"));
    EXPECT_EQ(m->receiverName, QStringLiteral("Operator"));
    EXPECT_EQ(m->receiverAddress, QStringLiteral("operator@example.org"));
    EXPECT_EQ(m->subject, QStringLiteral("Plant alarm"));
    EXPECT_EQ(m->body, QStringLiteral("Date:\t2024/5/6 13:05:09\r\nEvent:\tGrid lost\r\n"));
}

TEST(EpistraArgument, RefusesWhatWouldChangeTheConversation)
{
    QString problem;
    EXPECT_FALSE(MailMessage::fromArgument(argument().chopped(1), &problem)) << "last bracket missing";
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_FALSE(MailMessage::fromArgument(argument(QStringLiteral("evil.example/path?x"))));
    EXPECT_FALSE(MailMessage::fromArgument(argument(QStringLiteral("user@host"))));
    EXPECT_FALSE(MailMessage::fromArgument(argument(QString())));
    // Inside MAIL FROM the ">" would close the address and the line break would begin a second
    // command, here an extra recipient.
    const QString injected = joinBracketedList({QStringLiteral("mail"), QString(), QStringLiteral("a@b>\r\nRCPT TO:<c@d"), QString(),
                                                QStringLiteral("e@f"), QString(), QString(), QStringLiteral("F"), QStringLiteral("0")});
    EXPECT_FALSE(MailMessage::fromArgument(injected));
}

TEST(EpistraMessage, HeaderTextsStayOnTheirOwnLine)
{
    auto m = MailMessage::fromArgument(argument(QStringLiteral("mail"), QStringLiteral("Alarm\r\nBcc: someone@example.org")));
    ASSERT_TRUE(m);
    // The name is set after parsing to test that toInternetMessage cleans header texts by itself.
    // Its single LF becomes one blank, while CR LF in the subject becomes two, hence the double
    // blank expected after "Alarm".
    m->senderName = QStringLiteral("Roof \"A\"\nX-Evil: 1");
    const QByteArray message = m->toInternetMessage(kDate);
    const QByteArray head = message.left(message.indexOf("\r\n\r\n"));
    EXPECT_EQ(head,
              "Date: 06 May 2024 13:05:09 +0000\r\n"
              "From: \"Roof \\\"A\\\" X-Evil: 1\" <plant@example.org>\r\n"
              "To: \"Operator\" <operator@example.org>\r\n"
              "Subject: Alarm  Bcc: someone@example.org\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=US-ASCII\r\n"
              "Content-Transfer-Encoding: 7bit");
    EXPECT_TRUE(message.endsWith("\r\n\r\nDate:\t2024/5/6 13:05:09\r\nEvent:\tGrid lost\r\n"));
}

TEST(EpistraMessage, TextsOutsideAsciiAreEncoded)
{
    // Each of these characters takes 3 bytes in UTF-8, 75 in all. The limit of 45 bytes puts 15
    // characters in the first word, 60 base64 characters plus 12 of framing, and the other 10 in a
    // second.
    const QString longSubject = QString::fromUtf16(u"\u9006\u8b8a\u5668\u544a\u8b66").repeated(5); // 25 CJK characters
    auto m = MailMessage::fromArgument(argument(QStringLiteral("mail"), longSubject, QString::fromUtf16(u"\u4e8b\u4ef6:\tA\nB")));
    ASSERT_TRUE(m);
    m->receiverName = QString::fromUtf16(u"J\u00fcrgen");
    const QByteArray message = m->toInternetMessage(kDate);
    EXPECT_TRUE(message.contains("To: =?UTF-8?B?" + QString::fromUtf16(u"J\u00fcrgen").toUtf8().toBase64() + "?= <operator@example.org>\r\n"));

    // The subject is folded into encoded words of whole characters, each at most 75 characters long.
    const qsizetype start = message.indexOf("Subject: ") + 9;
    const QByteArray subject = message.mid(start, message.indexOf("\r\nMIME-Version") - start);
    QString decoded;
    // trimmed() removes the CR before each fold and the blank after it.
    for (const QByteArray& word : subject.split('\n')) {
        const QByteArray w = word.trimmed();
        ASSERT_TRUE(w.startsWith("=?UTF-8?B?") && w.endsWith("?=")) << w.constData();
        EXPECT_LE(w.size(), 75);
        // The prefix has 10 characters and the suffix 2. Decoding every word on its own would show
        // a character that was cut between two words.
        decoded += QString::fromUtf8(QByteArray::fromBase64(w.mid(10, w.size() - 12)));
    }
    EXPECT_EQ(decoded, longSubject);
    EXPECT_GT(subject.count('\n'), 0);

    ASSERT_TRUE(message.contains("Content-Transfer-Encoding: base64\r\n\r\n"));
    const QByteArray body = message.mid(message.indexOf("\r\n\r\n") + 4);
    // fromBase64 skips the line breaks of the wrapped text. The lone LF has become CR LF and a
    // last line end was added, both before encoding.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(body)), QString::fromUtf16(u"\u4e8b\u4ef6:\tA\r\nB\r\n"));
}

TEST(EpistraProgram, DeliversToTheMailServerOfFieldOne)
{
    test::SmtpListener listener;
    ASSERT_EQ(runEpistra(argument(), listener.port()), 0);
    ASSERT_EQ(listener.mails().size(), 1u);
    const auto& mail = listener.mails()[0];
    EXPECT_EQ(mail.from, "<plant@example.org>");
    // The envelope addresses arrive with the angle brackets that SmtpSender::send puts around
    // them.
    EXPECT_EQ(mail.to, QByteArrayList{"<operator@example.org>"});
    EXPECT_TRUE(mail.data.contains("\r\nSubject: Plant alarm\r\n"));
    EXPECT_TRUE(mail.data.endsWith("\r\n\r\nDate:\t2024/5/6 13:05:09\r\nEvent:\tGrid lost\r\n"));
    EXPECT_FALSE(mail.afterStartTls);
}

TEST(EpistraProgram, AsksForStartTlsWhenOffered)
{
    test::SmtpListener listener(true);
    // The listener refuses TLS after offering it; the message then still goes in the clear.
    ASSERT_EQ(runEpistra(argument(), listener.port()), 0);
    EXPECT_TRUE(listener.commands().contains("STARTTLS"));
    ASSERT_EQ(listener.mails().size(), 1u);
    EXPECT_TRUE(listener.mails()[0].afterStartTls);
}

TEST(EpistraProgram, SendsNothingForABrokenArgument)
{
    test::SmtpListener listener;
    EXPECT_EQ(runEpistra(argument().chopped(1), listener.port()), 2);
    // The argument is refused before any connection is made, so the listener must not have seen a
    // single command.
    EXPECT_TRUE(listener.commands().isEmpty());
}

TEST(EpistraProgram, ReportsAServerThatIsNotThere)
{
    quint16 port;
    {
        // The listener lives only inside this block. Its port number is kept, and the program then
        // tries a port whose listener has gone, which must end in status 1, not 2, as the argument
        // itself is valid.
        test::SmtpListener gone;
        port = gone.port();
    }
    EXPECT_EQ(runEpistra(argument(), port), 1);
}
