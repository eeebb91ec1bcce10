// The main program's web server under clients on slow links, with a large file in its web root: a hundred
// clients download it a little at a time while a fresh browser asks for the style sheet, one client reads it
// slowly for a long while and then at full speed, and a HEAD request is answered on a kept connection
// (raw sockets and curl against the real program, on a port of its own).
#include "tests/e2e/E2eProcess.h"
#include "tests/e2e/WebServerFolder.h"
#include "tests/support/LoopbackSocket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using lv::test::Program;

constexpr qsizetype kFileBytes = 4 * 1024 * 1024;

// A download over a raw non-blocking socket, read as fast as the test asks.
struct Download {
    int fd = -1;
    qsizetype received = 0;
    bool closed = false;

    Download(quint16 port, int receiveBuffer)
    {
        fd = lv::test::connectedSocket(port, receiveBuffer);
        if (fd < 0) {
            closed = true;
            return;
        }
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        static const char request[] = "GET /large.bin HTTP/1.1\r\nHost: plant\r\nConnection: close\r\n\r\n";
        ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
    }
    ~Download() { ::close(fd); }
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // Takes up to `bytes` of what has arrived.
    void read(qsizetype bytes)
    {
        static char buffer[1024 * 1024];
        while (!closed && bytes > 0) {
            const ssize_t n = ::recv(fd, buffer, size_t(std::min<qsizetype>(bytes, sizeof buffer)), 0);
            if (n < 0)
                return; // nothing more now
            closed = n == 0;
            received += n;
            bytes -= n;
        }
    }
};

// curl's status and time for one request, in seconds.
std::pair<int, double> timedGet(const QString& url)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                                        QStringLiteral("%{http_code} %{time_total}"), QStringLiteral("--max-time"),
                                        QStringLiteral("15"), url});
    if (!curl.waitForFinished(20000))
        return {0, 99};
    const QStringList out = QString::fromLatin1(curl.readAllStandardOutput()).split(QLatin1Char(' '));
    return {out.value(0).toInt(), out.value(1).toDouble()};
}

TEST(WebClients, SlowReadersHoldNoSlotAndAreNotCutAndHeadHasNoBody)
{
    lv::test::TempProgramFolder home;
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    home.copyFiles(built, QStringLiteral("database"));
    home.copyFiles(built, QStringLiteral("Net"));
    home.write(QStringLiteral("Net/large.bin"), QByteArray(kFileBytes, 'x'));
    lv::test::writeWebServerSettings(home);
    QTemporaryDir userHome;
    const quint16 webPort = lv::test::freeLowPort();
    ASSERT_NE(webPort, 0);
    Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), {}, home.path(), lv::test::webServerEnvironment(webPort, userHome));
    const QString style = QStringLiteral("http://127.0.0.1:%1/style.css").arg(webPort);
    ASSERT_TRUE(lv::test::waitFor([&] { return timedGet(style).first == 200; }, 20000, {&lumivolta})) << qPrintable(lumivolta.report());

    // One client on an ordinary link that reads 40 kB/s for 15 s and then at full speed, and a hundred on
    // small buffers that read 4 KiB every 100 ms.
    Download honest(webPort, 0);
    std::vector<std::unique_ptr<Download>> slow;
    for (int i = 0; i < 100; ++i)
        slow.push_back(std::make_unique<Download>(webPort, 64 * 1024));
    QElapsedTimer clock;
    clock.start();
    auto readFor = [&](qint64 untilMs) {
        while (clock.elapsed() < untilMs) {
            honest.read(4096);
            for (const auto& d : slow)
                d->read(4096);
            QTest::qWait(100);
        }
    };
    readFor(2000);
    EXPECT_TRUE(std::all_of(slow.begin(), slow.end(), [](const auto& d) { return d->received > 0 && !d->closed; }));

    // A fresh browser is answered while all of them download: they take nothing meanwhile, so a server
    // whose slots served downloads would answer it only once it closed them, after its 10 s limit for a
    // client that takes nothing. Half of that leaves room for a busy machine.
    const auto [status, seconds] = timedGet(style);
    EXPECT_EQ(status, 200);
    EXPECT_LT(seconds, 5.0) << "style.css took " << seconds << " s beside a hundred slow readers";

    // HEAD: the header alone, and the next reply on the same connection right behind it.
    QTcpSocket head;
    head.connectToHost(QHostAddress::LocalHost, webPort);
    ASSERT_TRUE(head.waitForConnected(5000));
    head.write("HEAD /style.css HTTP/1.1\r\nHost: plant\r\n\r\nGET /style.css HTTP/1.1\r\nHost: plant\r\nConnection: close\r\n\r\n");
    QByteArray replies;
    while (head.waitForReadyRead(5000))
        replies += head.readAll();
    const qsizetype headEnd = replies.indexOf("\r\n\r\n");
    ASSERT_GT(headEnd, 0) << replies.constData();
    EXPECT_TRUE(replies.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/css\r\n")) << replies.left(200).constData();
    EXPECT_TRUE(replies.mid(headEnd + 4).startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/css\r\n"))
        << "a body behind the HEAD reply:\n" << replies.mid(headEnd + 4, 200).constData();

    // Taking bytes all along, the slow client is never cut: its whole file comes once it reads faster.
    readFor(15000);
    EXPECT_FALSE(honest.closed) << "cut after " << honest.received << " bytes";
    slow.clear();
    QElapsedTimer rest;
    rest.start();
    while (!honest.closed && rest.elapsed() < 20000) {
        honest.read(kFileBytes);
        QTest::qWait(10);
    }
    EXPECT_GT(honest.received, kFileBytes) << "the header and " << kFileBytes << " bytes of the file";
    EXPECT_LT(honest.received, kFileBytes + 400);
    EXPECT_EQ(lumivolta.process.state(), QProcess::Running);
}

} // namespace
