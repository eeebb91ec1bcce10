// The server over loopback with real clients (curl, Qt's network client, raw sockets): every page with live
// values of a fake plant, the POST that chooses device and date for every browser, file replies and their
// headers, escapes refused, and clients that are slow, idle or too many.
#include "web/WebServer.h"

#include "platform/FormOpen.h"
#include "web/ReplyHeaders.h"
#include "web/tests/WebTestSupport.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/ManualClock.h"

#include <QRegularExpression>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <random>
#include <sys/resource.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lv {
namespace {

using test::connectedSocket;

// A client that sends exactly the bytes it is given and keeps what comes back until the server closes.
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(test::waitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; }));
    }
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // Closes the sending side only, as clients do that have said all they have to say.
    void finishSending() { ::shutdown(int(socket.socketDescriptor()), SHUT_WR); }
    QByteArray reply()
    {
        EXPECT_TRUE(test::waitUntil([this] { return closed; })) << "the server did not close the connection";
        return received;
    }
    // The next whole reply on a kept connection, by its Content-Length; empty when none comes.
    QByteArray nextReply()
    {
        qsizetype length = -1;
        auto whole = [&] {
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            const QByteArray header = received.left(end + 2);
            const qsizetype field = header.indexOf("\r\nContent-Length: ");
            if (field < 0)
                return false;
            const qsizetype size = header.mid(field + 18, header.indexOf("\r\n", field + 2) - field - 18).toLongLong();
            length = end + 4 + size;
            return received.size() >= length;
        };
        if (!test::waitUntil(whole))
            return {};
        const QByteArray reply = received.left(length);
        received.remove(0, length);
        return reply;
    }

    QTcpSocket socket;
    QByteArray received;
    bool closed = false;
};

class ServerTest : public test::WebTest {
protected:
    ServerTest()
    {
        Machine& roof = plant.addDevice(QStringLiteral("Inv1"), QStringLiteral("Roof <East>"), true);
        test::FakePlant::feed(roof, 12.34, 5000, 25, 800);
        test::FakePlant::feed(plant.addDevice(QStringLiteral("Inv2"), QStringLiteral("Barn")), 3.5, 1000);
        Database db = data1();
        test::ensureDeviceTables(db, QStringLiteral("Inv1"));
        test::ensureDeviceTables(db, QStringLiteral("Inv2"));
        test::addRow(db, QStringLiteral("Inv1SpeedH"), QStringLiteral("2010/8/5 08:00:00"), 1.5);
        test::addRow(db, QStringLiteral("Inv1SpeedH"), QStringLiteral("2010/8/5 09:00:00"), 2.25);
        test::addRow(db, QStringLiteral("Inv2SpeedH"), QStringLiteral("2010/8/5 08:00:00"), 0.5);
        test::addEvent(db, QStringLiteral("2010/8/3 10:00:00"), 1, QStringLiteral("Roof <East>"), 5, true);
        test::addEvent(db, QStringLiteral("2010/9/2 10:00:00"), 2, QStringLiteral("Barn"), 40, true);
        db.Close();

        server.state().WebYear = 2010;
        server.state().WebMonth = 8;
        server.state().WebDay = 5;
        server.StartWebServer(0);
        port = server.listeningPort();
        EXPECT_NE(port, 0);
    }

    QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)); }
    QByteArray raw(const QByteArray& request)
    {
        RawClient client(port);
        client.send(request);
        return client.reply();
    }
    QByteArray get(const char* path)
    {
        return raw("GET " + QByteArray(path) + " HTTP/1.1\r\nHost: plant\r\nConnection: close\r\n\r\n");
    }
    // curl's view: the reply with its header (-i), exactly the path given.
    QByteArray curl(const QStringList& arguments)
    {
        return test::runClient(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-i"),
                                                                   QStringLiteral("--path-as-is"), QStringLiteral("--max-time"),
                                                                   QStringLiteral("20")} + arguments);
    }
    static QByteArray body(const QByteArray& reply) { return reply.mid(reply.indexOf("\r\n\r\n") + 4); }

    WebServer server{plant};
    quint16 port = 0;
};

// The page header's own lines; the reply's Content-Length and Connection lines follow them.
const QByteArray htmlHead = "HTTP/1.1 200 OK\r\nCache-Control: private\r\nContent-Type: text/html;\r\nPragma: no -cache\r\n";

// The Content-Length line of a reply names the size of the body behind the header, and it is the last
// line but the Connection line.
void expectLengthOfBody(const QByteArray& reply)
{
    const qsizetype end = reply.indexOf("\r\n\r\n");
    ASSERT_GE(end, 0) << reply.constData();
    const qsizetype field = reply.lastIndexOf("\r\nContent-Length: ", end);
    ASSERT_GE(field, 0) << reply.left(end).constData();
    const qsizetype connection = reply.indexOf("\r\nConnection: ", field + 2);
    EXPECT_EQ(reply.mid(field + 18, connection - field - 18).toLongLong(), reply.size() - end - 4) << reply.left(end).constData();
    EXPECT_TRUE(reply.mid(connection, end - connection) == "\r\nConnection: close" ||
                reply.mid(connection, end - connection) == "\r\nConnection: keep-alive")
        << reply.left(end).constData();
}

TEST_F(ServerTest, EveryPageRendersWithLiveValues)
{
    const InstalledManualClock clock(DateTime(2010, 8, 5, 12, 0, 0)); // the pages show the time of day
    const QByteArray index = curl({url("/")});
    EXPECT_TRUE(index.startsWith(htmlHead));
    EXPECT_EQ(index, curl({url("/index.htm")}));
    EXPECT_TRUE(index.contains("<h1 id=\"device\">Roof &lt;East&gt;</h1>"));
    EXPECT_TRUE(index.contains("<span id=\"power\">12.34</span> kW"));
    EXPECT_TRUE(index.contains("<span id=\"energy\">5000</span> kWh"));
    EXPECT_TRUE(index.contains("<span id=\"temperature\">25</span> text 382"));
    EXPECT_TRUE(index.contains("value=\"Barn\" name=\"5\""));
    EXPECT_TRUE(index.endsWith("</html>\n\r\n"));

    for (const char* page : {"/index.htm", "/GraphicShow.htm", "/eventselect.htm", "/eventdata.htm", "/about.htm"}) {
        const QByteArray reply = curl({url(page)});
        EXPECT_TRUE(reply.startsWith(htmlHead)) << page;
        expectLengthOfBody(reply);
        EXPECT_FALSE(reply.contains("<%")) << page << " has a tag left";
        EXPECT_TRUE(reply.contains("text 274")) << page;
    }
    const QByteArray graph = curl({url("/GraphicShow.htm")});
    EXPECT_TRUE(graph.contains("<span id=\"hour8\">1.5</span>"));
    EXPECT_TRUE(graph.contains("<span id=\"hour9\">2.3</span>"));
    EXPECT_TRUE(graph.contains("<span id=\"total\">3.8</span>"));
    EXPECT_TRUE(curl({url("/eventselect.htm")}).contains("'postdata(3);'>3<br><img border=0 src=EventPic0.jpg"));
}

TEST_F(ServerTest, PostChoosesDeviceAndDateForEveryBrowser)
{
    QNetworkAccessManager qt;
    QNetworkRequest request{QUrl(url("/GraphicShow.htm"))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    std::unique_ptr<QNetworkReply> posted(qt.post(request, QByteArray("MachineIndexArgu=-1&T1=2010%2F8%2F5")));
    ASSERT_TRUE(test::waitUntil([&] { return posted->isFinished(); }));
    EXPECT_EQ(posted->error(), QNetworkReply::NoError) << posted->errorString().toStdString();
    EXPECT_EQ(posted->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(posted->header(QNetworkRequest::ContentTypeHeader).toString().startsWith(QStringLiteral("text/html")));
    const QByteArray page = posted->readAll();
    EXPECT_TRUE(page.contains("<span id=\"hour8\">2.0</span>")) << "both devices at 8 o'clock";
    EXPECT_TRUE(page.contains("<h1 id=\"device\">text 342</h1>"));
    EXPECT_EQ(server.state().WebArg, QStringLiteral("-1&T1=2010%2F8%2F5"));

    // Another browser, another client: it sees the same choice.
    EXPECT_TRUE(curl({url("/index.htm")}).contains("<span id=\"power\">15.84</span>"));

    const QByteArray month = curl({QStringLiteral("-d"), QStringLiteral("MachineIndexArgu=01&T1=2010%2F9"), url("/eventselect.htm")});
    EXPECT_EQ(server.state().WebMonth, 9);
    EXPECT_EQ(server.state().WebDay, 5) << "a month keeps the day";
    EXPECT_TRUE(month.contains("'postdata(2);'>2<br><img border=0 src=EventPic1.jpg"));

    std::unique_ptr<QNetworkReply> later(qt.get(QNetworkRequest(QUrl(url("/index.htm")))));
    ASSERT_TRUE(test::waitUntil([&] { return later->isFinished(); }));
    EXPECT_TRUE(later->readAll().contains("<h1 id=\"device\">Barn</h1>"));
}

TEST_F(ServerTest, PostSplitAcrossReadsIsOneRequest)
{
    RawClient client(port);
    client.send("POST /eventdata.htm HTTP/1.0\r\nContent-Length: 35\r\n\r\n");
    test::waitUntil([] { return false; }, 200);
    client.send("MachineIndexArgu=00&T1=2010%2F8%2F3");
    const QByteArray reply = client.reply();
    EXPECT_TRUE(reply.startsWith(htmlHead));
    EXPECT_TRUE(reply.contains("<td align='center'>2010/8/3 10:00:00</td>"));
    EXPECT_EQ(server.state().WebDay, 3);
}

TEST_F(ServerTest, ClientThatStopsSendingStillGetsItsReply)
{
    RawClient client(port);
    client.send("GET /about.htm HTTP/1.0\r\n\r\n");
    client.finishSending();
    EXPECT_TRUE(client.reply().contains("text 277"));
}

TEST_F(ServerTest, KeptConnectionsServeInTurnAndShareTheCapWithWaitingClients)
{
    InstalledManualClock clock(DateTime(2010, 8, 5, 12, 0, 0)); // nothing times out unless the test moves the clock
    WebServer::Limits limits;
    limits.connections = 2;
    limits.held = 2;
    limits.requestMs = 5000;
    limits.waitingRequestMs = 5000;
    limits.slotShareMs = 1000;
    server.setLimits(limits);
    const QByteArray about = "GET /about.htm HTTP/1.1\r\n\r\n";

    RawClient kept(port);
    // Two requests sent at once are answered one after the other, in order.
    kept.send(about + "GET /logo.gif HTTP/1.1\r\n\r\n");
    folder.write(QStringLiteral("Net/logo.gif"), "GIF89a");
    const QByteArray first = kept.nextReply();
    EXPECT_TRUE(first.contains("text 277"));
    EXPECT_TRUE(first.contains("\r\nConnection: keep-alive\r\n\r\n"));
    EXPECT_TRUE(kept.nextReply().endsWith("Connection: keep-alive\r\n\r\nGIF89a"));
    kept.send("POST /index.htm HTTP/1.1\r\nContent-Length: 19\r\n\r\nMachineIndexArgu=01");
    EXPECT_TRUE(kept.nextReply().contains("<h1 id=\"device\">Barn</h1>"));
    EXPECT_FALSE(kept.closed);

    // HTTP/1.0 keeps it only when asked; asking to close closes after the reply.
    RawClient old(port);
    old.send("GET /about.htm HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n");
    EXPECT_TRUE(old.nextReply().contains("Connection: keep-alive\r\n\r\n"));
    old.send("GET /about.htm HTTP/1.0\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(old.reply().contains("Connection: close\r\n\r\n"));
    EXPECT_TRUE(test::waitUntil([&] { return server.openConnections() == 1; }));

    // At the cap of two a third client waits in the system's queue: no connection within its time for a
    // request is dropped for it, not even one in the middle of its request.
    RawClient second(port);
    second.send("GET /about.htm HTTP/1.1\r\n");
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 2; }));
    RawClient third(port);
    third.send(about);
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(server.openConnections(), 2);
    EXPECT_TRUE(third.received.isEmpty());
    EXPECT_FALSE(kept.closed || second.closed);

    // Within its share of the slot a kept connection stays kept; past it, the requests its client has sent
    // are answered, the last reply closes it, and the waiting client is served. The start of a request sent
    // with them is not waited for: the client sends it again on a new connection.
    kept.send(about);
    EXPECT_TRUE(kept.nextReply().contains("Connection: keep-alive\r\n\r\n"));
    clock.advanceSeconds(1);
    kept.send(about + "GET /logo.gif HTTP/1.1\r\n\r\nGET /ab");
    const QByteArray stillKept = kept.nextReply();
    EXPECT_TRUE(stillKept.contains("Connection: keep-alive\r\n\r\n")) << stillKept.constData();
    EXPECT_TRUE(stillKept.contains("text 277"));
    EXPECT_TRUE(kept.nextReply().endsWith("Connection: close\r\n\r\nGIF89a"));
    EXPECT_TRUE(kept.reply().isEmpty()) << "nothing behind the closing reply";
    EXPECT_TRUE(third.nextReply().contains("text 277"));
    second.send("\r\n");
    EXPECT_TRUE(second.nextReply().contains("text 277"));

    // Kept connections without a next request are closed once the time for a request is up.
    clock.advanceSeconds(6);
    server.Timer1Tick();
    EXPECT_TRUE(test::waitUntil([&] { return third.closed && second.closed; }));
    EXPECT_EQ(server.openConnections(), 0);
}

// A kept connection that gives its slot up answers the requests that had arrived when its share ran out,
// those the server had not read yet included, and closes gently: its client, which may already be sending
// its next request, reads the whole closing reply and then the end, where a close with those bytes unread
// would reset the connection and drop what the system still held of the reply.
TEST_F(ServerTest, AClosingReplyOfASharedSlotReachesItsClientWhole)
{
    InstalledManualClock clock(DateTime(2010, 8, 5, 12, 0, 0)); // nothing times out unless the test moves the clock
    const QByteArray large = "GIF89a" + QByteArray(8 * 1024 * 1024, 'g');
    folder.write(QStringLiteral("Net/large.gif"), large);
    WebServer::Limits limits;
    limits.connections = 1;
    limits.held = 1;
    limits.waitingRequestMs = 5000;
    server.setLimits(limits);

    const int fd = connectedSocket(port, 64 * 1024);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 1; }));
    RawClient waiting(port); // at the cap of one: it waits, so the kept connection's share runs
    waiting.send("GET /about.htm HTTP/1.1\r\n\r\n");
    test::waitUntil([] { return false; }, 200);
    clock.advanceSeconds(1);

    // A post of two whole reads (the server reads 16 KiB at a time) with a request behind it, which has
    // arrived but is not read with the post.
    const QByteArray head = "POST /about.htm HTTP/1.1\r\nContent-Length: 32717\r\n\r\n";
    const QByteArray requests = head + QByteArray(32 * 1024 - head.size(), 'x') + "GET /large.gif HTTP/1.1\r\n\r\n";
    ASSERT_EQ(head.size() + 32717, 32 * 1024);
    ASSERT_EQ(::send(fd, requests.constData(), size_t(requests.size()), MSG_NOSIGNAL), requests.size());
    test::waitUntil([] { return false; }, 200);
    static const char next[] = "GET /ab";
    ASSERT_EQ(::send(fd, next, sizeof next - 1, MSG_NOSIGNAL), ssize_t(sizeof next - 1));
    QByteArray got;
    ssize_t n = 1;
    std::vector<char> piece(256 * 1024);
    ASSERT_TRUE(test::waitUntil([&] {
        n = ::recv(fd, piece.data(), piece.size(), MSG_DONTWAIT);
        got.append(piece.data(), std::max<ssize_t>(n, 0));
        return n == 0 || (n < 0 && errno != EAGAIN);
    }));
    EXPECT_EQ(n, 0) << "the connection was reset: " << std::strerror(errno);
    const QByteArray closing = ReplyHeaders::head(ReplyHeaders::GifHeader(), large.size(), false) + large;
    EXPECT_TRUE(got.endsWith(closing)) << got.size() << " bytes";
    const QByteArray posted = got.left(std::max<qsizetype>(0, got.size() - closing.size()));
    EXPECT_TRUE(posted.startsWith(htmlHead) && posted.contains("text 277")) << posted.left(300).constData();
    EXPECT_TRUE(posted.contains("\r\nConnection: keep-alive\r\n\r\n")) << posted.left(300).constData();
    ::close(fd);
    EXPECT_TRUE(waiting.nextReply().contains("text 277"));
}

// A reply larger than the system takes at once goes out as the client reads it, and the request sent
// behind it is answered after it.
TEST_F(ServerTest, LargeReplyGoesOutAsTheClientTakesIt)
{
    QByteArray picture(24 * 1024 * 1024, 'x');
    picture.replace(0, 6, "GIF89a");
    folder.write(QStringLiteral("Net/big.gif"), picture);
    RawClient client(port);
    client.send("GET /big.gif HTTP/1.1\r\n\r\nGET /about.htm HTTP/1.1\r\n\r\n");
    const QByteArray reply = client.nextReply();
    EXPECT_TRUE(reply.startsWith(ReplyHeaders::GifHeader()));
    EXPECT_TRUE(reply.endsWith("\r\n\r\n" + picture));
    EXPECT_TRUE(client.nextReply().contains("text 277"));
}

TEST_F(ServerTest, PagesFollowValuesWithinASecondAndPostsAtOnce)
{
    InstalledManualClock clock(DateTime(2010, 8, 5, 12, 0, 0));
    RawClient browser(port);
    auto page = [&](const QByteArray& request) {
        browser.send(request);
        return browser.nextReply();
    };
    const QByteArray index = "GET /index.htm HTTP/1.1\r\n\r\n";
    EXPECT_TRUE(page(index).contains("<span id=\"power\">12.34</span>"));

    Machine& roof = *plant.Machines()[0];
    test::FakePlant::feed(roof, 20, 5001, 25, 800);
    clock.set(DateTime(2010, 8, 5, 12, 0, 1));
    EXPECT_TRUE(page(index).contains("<span id=\"power\">20.00</span>")) << "a second later the page shows the new value";

    // A POST is seen by its own reply and by the next page at once, the clock standing still.
    EXPECT_TRUE(page("POST /index.htm HTTP/1.1\r\nContent-Length: 19\r\n\r\nMachineIndexArgu=01").contains("<h1 id=\"device\">Barn</h1>"));
    EXPECT_TRUE(page(index).contains("<h1 id=\"device\">Barn</h1>"));
    EXPECT_TRUE(page("POST /index.htm HTTP/1.1\r\nContent-Length: 19\r\n\r\nMachineIndexArgu=00").contains("<span id=\"power\">20.00</span>"));

    // A changed page file is served as it now is.
    folder.write(QStringLiteral("Net/about.htm"), "<p><%ForceDay%></p>");
    EXPECT_TRUE(test::waitUntil([&] { return page("GET /about.htm HTTP/1.1\r\n\r\n").endsWith("\r\n\r\n<p>5</p>\r\n"); }));
}

TEST_F(ServerTest, FileRepliesCarryTheirTemplates)
{
    folder.write(QStringLiteral("Net/logo.GIF"), "GIF89a-bytes");
    folder.write(QStringLiteral("Net/photo.jpeg"), "\xFF\xD8jpeg");
    folder.write(QStringLiteral("Net/plan.bmp"), "BMbytes");
    folder.write(QStringLiteral("Net/data.txt"), "plain text");
    const QByteArray closing = "Connection: close\r\n\r\n";
    EXPECT_EQ(get("/logo.GIF"), ReplyHeaders::GifHeader() + "Content-Length: 12\r\n" + closing + "GIF89a-bytes");
    EXPECT_EQ(get("/photo.jpeg"), ReplyHeaders::JpegHeader() + "Content-Length: 6\r\n" + closing + "\xFF\xD8jpeg");
    EXPECT_EQ(get("/plan.bmp"), ReplyHeaders::BmpHeader() + "Content-Length: 7\r\n" + closing + "BMbytes");
    EXPECT_EQ(get("/data.txt"), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n" + closing + "plain text");
    const QByteArray script = get("/post.js");
    EXPECT_TRUE(script.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nContent-Length: "));
    EXPECT_TRUE(script.contains("\r\n\r\n// Posts"));
    expectLengthOfBody(script);

    const QByteArray icon = get("/EventPic0.jpg");
    EXPECT_TRUE(icon.startsWith("HTTP/1.0 200 OK\r\nServer: Web Server 1.0\r\nDate: Thu, 10 May 2001\r\n23:28:00 +0800 (CST)\r\n"
                                "media-type: Image/jpeg\r\nMIME-Version: 1.0\r\nContent-Length: "));
    EXPECT_TRUE(icon.contains(closing + "\xFF\xD8"));
    expectLengthOfBody(icon);
    expectLengthOfBody(get("/INDEX.HTM"));
    EXPECT_TRUE(curl({url("/EventPic1.jpg")}).contains("\r\n\r\n\xFF\xD8")) << "curl takes the template";
}

TEST_F(ServerTest, UpperCasePageNameGetsItsTagsUnexpanded)
{
    const QByteArray reply = get("/INDEX.HTM");
    EXPECT_TRUE(reply.startsWith(htmlHead));
    EXPECT_TRUE(reply.contains("<%TotalPowerStr%>"));
}

TEST_F(ServerTest, WhatIsNoFileOfTheWebRootGetsTheBadRequestReply)
{
    const QByteArray bad = "HTTP/1.1 400 Bad Request\r\nDate: Wed, 14 Jun 2006 09:45:28 GMT\r\nConnection:Close\r\n"
                           "Content-Type: text/html\r\nContent-Length: 0\r\n\r\n";
    folder.write(QStringLiteral("Set.qcf"), "secret settings");
    folder.write(QStringLiteral("Net/sub/page.htm"), "<p><%ForceYear%></p>");
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("Set.qcf")), folder.file(QStringLiteral("Net/settings.txt"))));
    ASSERT_TRUE(QFile::link(folder.path(), folder.file(QStringLiteral("Net/up"))));

    EXPECT_EQ(get("/missing.htm"), bad);
    EXPECT_EQ(get("/sub"), bad);
    EXPECT_EQ(get("/../Set.qcf"), bad);
    EXPECT_EQ(get("/..%2fSet.qcf"), bad);
    EXPECT_EQ(get("/settings.txt"), bad);
    EXPECT_EQ(get("/up/Set.qcf"), bad);
    EXPECT_EQ(get("/../database/Data1.mdb"), bad);
    EXPECT_EQ(curl({url("/../Set.qcf")}), bad);
    EXPECT_EQ(curl({url("/%2e%2e/Set.qcf")}), bad);
    EXPECT_EQ(get("/sub/page.htm"), htmlHead + "Content-Length: 13\r\nConnection: close\r\n\r\n<p>2010</p>\r\n");
}

// HEAD gets the header GET would get and nothing behind it, so the next reply on the connection stands
// where the client looks for it; other methods get the default page, whole, with its body's length.
TEST_F(ServerTest, HeadGetsTheHeaderAloneAndOtherMethodsTheDefaultPage)
{
    folder.write(QStringLiteral("Net/big.bin"), QByteArray(2 * 1024 * 1024, 'b')); // sent from the file
    folder.write(QStringLiteral("Net/logo.gif"), "GIF89a");
    const QByteArray next = "GET /about.htm HTTP/1.1\r\n\r\n";
    for (const char* path : {"/style.css", "/index.htm", "/logo.gif", "/big.bin", "/missing.htm"}) {
        RawClient client(port);
        client.send("GET " + QByteArray(path) + " HTTP/1.1\r\n\r\n");
        const QByteArray got = client.nextReply();
        const QByteArray header = got.left(got.indexOf("\r\n\r\n") + 4);
        RawClient head(port);
        head.send("HEAD " + QByteArray(path) + " HTTP/1.1\r\n\r\n" + next);
        if (QByteArray(path) == "/missing.htm") {
            EXPECT_EQ(head.reply(), ReplyHeaders::BadRequest()) << "closed behind the refusal, nothing after it";
            continue;
        }
        // The header, and right behind it the next reply.
        ASSERT_TRUE(test::waitUntil([&] { return head.received.size() > header.size() + 12; })) << path;
        EXPECT_EQ(head.received.left(header.size()), header) << path;
        head.received.remove(0, header.size());
        EXPECT_TRUE(head.received.startsWith(htmlHead)) << path << ": a body behind the header";
        EXPECT_TRUE(head.nextReply().contains("text 277")) << path;
    }

    RawClient other(port);
    other.send("PUT /style.css HTTP/1.1\r\nContent-Length: 5\r\n\r\nbytes" + next);
    const QByteArray page = other.nextReply();
    EXPECT_TRUE(page.startsWith(htmlHead));
    EXPECT_TRUE(page.contains("Roof &lt;East&gt;"));
    expectLengthOfBody(page);
    EXPECT_TRUE(other.nextReply().contains("text 277")) << "the body of the PUT is no request";
    EXPECT_TRUE(raw("get /missing.htm HTTP/1.0\r\n\r\n").contains("Roof &lt;East&gt;")) << "\"get\" is no GET";
}

TEST_F(ServerTest, UnreadableRequestsAreAnsweredAndClosed)
{
    EXPECT_TRUE(raw("GET /index.htm\r\n\r\n").startsWith("HTTP/1.1 400 Bad Request"));
    EXPECT_TRUE(raw("GET /" + QByteArray(20000, 'a') + " HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 400 Bad Request"));
    EXPECT_TRUE(raw("POST /GraphicShow.htm HTTP/1.1\r\nContent-Length: 23\r\n\r\nMachineIndexArgu=01&T1=").startsWith("HTTP/1.1 400"));
    EXPECT_EQ(server.state().WebArg, QString()) << "an unreadable date changes nothing of the choice";
    EXPECT_EQ(server.state().WebYear, 2010);
    EXPECT_EQ(server.openConnections(), 0);
}

// One browser's post out of range would break the pages of all: it is refused whole, and the choice
// stays as it was for everyone.
TEST_F(ServerTest, PostsOutOfRangeAreRefusedAndTheChoiceStays)
{
    ASSERT_TRUE(curl({QStringLiteral("-d"), QStringLiteral("MachineIndexArgu=01&T1=2010%2F9"), url("/eventselect.htm")})
                    .startsWith(htmlHead));
    const WebState before = server.state();
    const char* const hostile[][2] = {
        {"/index.htm", "MachineIndexArgu=99"},
        {"/index.htm", "MachineIndexArgu=02"}, // two devices: 00 and 01
        {"/index.htm", "MachineIndexArgu=-5"},
        {"/eventselect.htm", "MachineIndexArgu=00&T1=2010%2F13"},
        {"/eventselect.htm", "MachineIndexArgu=00&T1=2010%2F0"},
        {"/eventselect.htm", "MachineIndexArgu=00&T1=999%2F8"},
        {"/eventselect.htm", "MachineIndexArgu=00&T1=9999%2F12"},
        {"/eventdata.htm", "MachineIndexArgu=00&T1=2010%2F8%2F32"},
        {"/GraphicShow.htm", "MachineIndexArgu=00&T1=2011%2F2%2F29"},
        {"/GraphicShow.htm", "MachineIndexArgu=00&T1=2010%2F8%2F0"},
        {"/GraphicShow.htm", "MachineIndexArgu=99&T1=2010%2F8%2F5"}, // a good date does not carry a bad device
    };
    for (const auto& [path, body] : hostile) {
        const QByteArray reply = curl({QStringLiteral("-d"), QString::fromLatin1(body), url(path)});
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 400 Bad Request")) << path << " " << body << "\n" << reply.constData();
        EXPECT_EQ(server.state().WebArg, before.WebArg) << body;
        EXPECT_EQ(server.state().WebYear, before.WebYear) << body;
        EXPECT_EQ(server.state().WebMonth, before.WebMonth) << body;
        EXPECT_EQ(server.state().WebDay, before.WebDay) << body;
    }
    for (const char* page : {"/index.htm", "/GraphicShow.htm", "/eventselect.htm", "/eventdata.htm"}) {
        const QByteArray reply = curl({url(page)});
        EXPECT_TRUE(reply.startsWith(htmlHead)) << page;
        EXPECT_FALSE(reply.contains("<%")) << page << " stopped at a tag";
    }
    EXPECT_TRUE(curl({url("/index.htm")}).contains("<h1 id=\"device\">Barn</h1>"));
    // The edges of the ranges are taken: all devices, the last device, a leap day, December.
    EXPECT_TRUE(curl({QStringLiteral("-d"), QStringLiteral("MachineIndexArgu=-1&T1=2012%2F2%2F29"), url("/GraphicShow.htm")})
                    .startsWith(htmlHead));
    EXPECT_EQ(server.state().WebDay, 29);
    EXPECT_TRUE(curl({QStringLiteral("-d"), QStringLiteral("MachineIndexArgu=01&T1=9998%2F12"), url("/eventselect.htm")})
                    .startsWith(htmlHead));
    EXPECT_EQ(server.state().WebYear, 9998);
}

// A NUL byte would end the file name: "/index.htm" answered as a picture.
TEST_F(ServerTest, NulInThePathIsABadRequest)
{
    static const char request[] = "GET /index.htm\0.gif HTTP/1.1\r\nConnection: close\r\n\r\n";
    EXPECT_TRUE(raw(QByteArray(request, sizeof request - 1)).startsWith("HTTP/1.1 400 Bad Request"));
    static const char post[] = "POST /about.htm\0x HTTP/1.1\r\nContent-Length: 19\r\n\r\nMachineIndexArgu=01";
    EXPECT_TRUE(raw(QByteArray(post, sizeof post - 1)).startsWith("HTTP/1.1 400 Bad Request"));
    EXPECT_EQ(server.state().WebArg, QString());
}

TEST_F(ServerTest, SlowClientDoesNotHoldUpOthers)
{
    RawClient slow(port);
    const QByteArray request = "GET /about.htm HTTP/1.0\r\nHost: plant\r\n\r\n";
    int sent = 0;
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        if (sent < request.size())
            slow.send(request.mid(sent++, 1));
    });
    drip.start(1000);
    test::waitUntil([&] { return sent >= 2; });

    const QByteArray other = curl({url("/index.htm")});
    EXPECT_TRUE(other.contains("<span id=\"power\">12.34</span>"));
    EXPECT_LT(sent, request.size()) << "the other client was answered while the slow one was still sending";
    EXPECT_TRUE(slow.received.isEmpty());

    drip.stop();
    slow.send(request.mid(sent));
    EXPECT_TRUE(slow.reply().contains("text 277"));
}

// Idle clients cannot lock the others out: a connection that has sent nothing holds no slot, and while
// clients wait (for a slot, or at the cap of connections held open) one that has not sent its whole request
// within a short time gives its place up. The clock moves in steps, each after the server has had a while
// to act, and the fresh client must be answered before it reaches the time limit of a request.
TEST_F(ServerTest, IdleConnectionsDoNotLockOutAFreshClient)
{
    InstalledManualClock clock(DateTime(2010, 8, 5, 12, 0, 0));
    const struct {
        const char* name;
        int held;
        QByteArray sent; // by each of the 500
    } cases[] = {
        {"all idle ones held", 1000, {}},
        {"more idle ones than are held", 200, {}},
        {"posts whose body never comes", 1000, "POST /index.htm HTTP/1.1\r\nContent-Length: 19\r\n\r\n"},
    };
    for (const auto& c : cases) {
        WebServer::Limits limits;
        limits.held = c.held;
        server.setLimits(limits);
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 500; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QHostAddress::LocalHost, port);
            idle.back()->write(c.sent);
        }
        ASSERT_TRUE(test::waitUntil([&] {
            return std::all_of(idle.begin(), idle.end(), [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
        })) << c.name;
        ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() >= 100; })) << c.name;

        RawClient fresh(port);
        fresh.send("GET /about.htm HTTP/1.1\r\n\r\n");
        const auto answered = [&] { return fresh.received.contains("text 277"); };
        int movedMs = 0;
        for (; !test::waitUntil(answered, 200) && movedMs < limits.requestMs - 1000; movedMs += 100)
            clock.advanceMs(100);
        EXPECT_TRUE(answered()) << c.name << ": not answered within " << movedMs << " ms";
        EXPECT_LE(server.openConnections(), c.held) << c.name;
        idle.clear();
        ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() <= 1; })) << c.name;
    }
}

TEST_F(ServerTest, LateAndIdleConnectionsAreClosedByTheTimer)
{
    WebServer::Limits limits;
    limits.requestMs = 100;
    server.setLimits(limits);
    RawClient late(port);
    late.send("GET /ind");
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 1; }));
    test::waitUntil([] { return false; }, 250);
    server.Timer1Tick();
    EXPECT_TRUE(late.reply().isEmpty());
    EXPECT_EQ(server.openConnections(), 0);
}

// A closed connection leaves nothing in its slot: what a client sent behind the request it asked to close
// after is never answered, or carried out, for the client that takes the slot next.
TEST_F(ServerTest, TheNextClientOnASlotGetsItsOwnReply)
{
    const struct {
        const char* name;
        QByteArray behind;
    } cases[] = {
        {"a GET", "GET /post.js HTTP/1.1\r\n\r\n"},
        {"a POST", "POST /index.htm HTTP/1.1\r\nContent-Length: 19\r\n\r\nMachineIndexArgu=01"},
    };
    for (const auto& c : cases) {
        RawClient first(port);
        first.send("GET /about.htm HTTP/1.1\r\nConnection: close\r\n\r\n" + c.behind);
        EXPECT_TRUE(first.reply().contains("text 277")) << c.name;
        ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 0; }));

        RawClient next(port);
        next.send("GET /style.css HTTP/1.1\r\n\r\n");
        const QByteArray reply = next.nextReply();
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/css\r\n")) << c.name << " behind:\n"
                                                                                        << reply.left(300).constData();
        EXPECT_EQ(server.state().WebArg, QString()) << c.name << " behind";
        EXPECT_EQ(server.SocketCount(), 1);
    }
}

// A connection waiting in line for a slot that the client resets is closed at once: it can never be
// answered, and the poll would report it in every round until the line moved.
TEST_F(ServerTest, AConnectionWaitingForASlotThatIsResetIsClosed)
{
    InstalledManualClock clock(DateTime(2010, 8, 5, 12, 0, 0)); // nothing is late unless the test moves the clock
    WebServer::Limits limits;
    limits.connections = 2;
    server.setLimits(limits);

    RawClient waiting(port);
    waiting.send("GET /about.htm HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waiting.nextReply().contains("text 277"));
    // Two requests in part hold both slots; the kept connection's next request waits in line.
    RawClient first(port), second(port);
    first.send("GET /ab");
    second.send("GET /ab");
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 3; }));
    test::waitUntil([] { return false; }, 100);
    waiting.send("GET /about.htm HTTP/1.1\r\n\r\n");
    test::waitUntil([] { return false; }, 100);
    EXPECT_TRUE(waiting.received.isEmpty());
    const linger reset{1, 0};
    ::setsockopt(int(waiting.socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    waiting.socket.abort();
    EXPECT_TRUE(test::waitUntil([&] { return server.openConnections() == 2; }));

    first.send("out.htm HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(first.nextReply().contains("text 277"));
}

// A download lives while its client takes bytes, however long the system's buffers make the server's own
// sends wait; one whose client takes nothing is closed once the idle time is up.
TEST_F(ServerTest, ADownloadLivesWhileItsClientTakesBytes)
{
    InstalledManualClock clock(DateTime(2010, 8, 5, 12, 0, 0)); // time moves only when the test moves it
    const QByteArray large(8 * 1024 * 1024, 'd');
    folder.write(QStringLiteral("Net/large.bin"), large);
    auto download = [this] {
        const int fd = connectedSocket(port, 64 * 1024);
        EXPECT_GE(fd, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        static const char request[] = "GET /large.bin HTTP/1.1\r\n\r\n";
        ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
        return fd;
    };
    const int taker = download();
    const int staller = download();
    qsizetype taken = 0;
    std::vector<char> buffer(large.size());
    auto take = [&](qsizetype most) {
        for (ssize_t n = 1; n > 0 && most > 0; most -= n) {
            n = ::recv(taker, buffer.data(), size_t(std::min<qsizetype>(most, 64 * 1024)), 0);
            taken += std::max<ssize_t>(n, 0);
        }
    };
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 2; }));
    // 24 s in steps of 6: the taker reads a little in each, the staller nothing.
    for (int step = 0; step < 4; ++step) {
        test::waitUntil([] { return false; }, 100);
        take(256 * 1024);
        test::waitUntil([] { return false; }, 100);
        clock.advanceSeconds(6);
        server.Timer1Tick();
    }
    EXPECT_EQ(server.openConnections(), 1) << "the staller is closed, the taker kept";
    char byte = 0;
    EXPECT_EQ(::recv(taker, &byte, 1, MSG_PEEK), 1) << "the taker still has bytes to read";
    ASSERT_TRUE(test::waitUntil([&] {
        take(large.size());
        return taken >= large.size();
    })) << taken << " bytes taken";
    ::close(taker);
    ::close(staller);
}

// One client of the seeded world below, reading as HTTP/1.1 asks of a client: each reply answers its next
// unanswered request, in the form it asked for (kept) or saying "Connection: close"; once the server ends
// the connection, the requests still unanswered are sent again on a new one. Whatever else arrives is
// another client's bytes (or a reply cut short), and is a fault.
struct WorldClient {
    enum class Kind { SlowReader, Pipeliner, Vanisher, Idle };
    // A path's reply in both forms.
    struct Forms {
        QByteArray kept;
        QByteArray closing;
    };

    Kind kind;
    int fd = -1;
    QList<QByteArray> unanswered = {}; // paths, in the order sent
    QByteArray toSend = {};            // on the current connection
    QByteArray got = {};               // the start of the next reply
    qsizetype keptMatch = 0;           // the bytes of `got` that match each form of it; -1: not that form
    qsizetype closingMatch = 0;
    qsizetype received = 0;            // bytes, over all its connections
    int readPerStep = 0;
    qint64 startMs = 0;                // it sends (a pipeliner), or reads (a vanisher), only from then on
    qsizetype vanishAt = -1;           // a vanisher goes once it has this many bytes
    bool reset = false;
    int closings = 0;                  // replies that said "Connection: close" with requests unanswered
    int connections = 0;
    QStringList faults = {};
    bool done = false;

    void connectTo(quint16 port)
    {
        fd = connectedSocket(port, kind == Kind::SlowReader ? 256 * 1024 : 0);
        EXPECT_GE(fd, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        toSend.clear();
        for (const QByteArray& path : unanswered)
            toSend += "GET " + path + " HTTP/1.1\r\n\r\n";
        got.clear();
        keptMatch = closingMatch = 0;
        ++connections;
    }

    // Cuts the replies out of what arrived and checks each against its request.
    void take(const char* bytes, qsizetype size, const QHash<QByteArray, Forms>& replyOf)
    {
        got.append(bytes, size);
        received += size;
        while (!got.isEmpty() && faults.isEmpty()) {
            if (unanswered.isEmpty()) {
                faults << QStringLiteral("bytes behind its last reply: ") + QString::fromLatin1(got.left(60));
                return;
            }
            const Forms& forms = replyOf[unanswered.front()];
            keptMatch = matching(forms.kept, keptMatch);
            closingMatch = matching(forms.closing, closingMatch);
            if (keptMatch < 0 && closingMatch < 0) {
                faults << QStringLiteral("another client's bytes: ") + QString::fromLatin1(got.left(60));
                return;
            }
            const bool closing = closingMatch == forms.closing.size();
            if (!closing && keptMatch != forms.kept.size())
                return; // the rest of the reply is still to come
            got.remove(0, closing ? forms.closing.size() : forms.kept.size());
            keptMatch = closingMatch = 0;
            unanswered.removeFirst();
            if (closing) {
                if (!got.isEmpty())
                    faults << QStringLiteral("bytes behind a closing reply");
                closings += unanswered.isEmpty() ? 0 : 1;
                endConnection();
                return;
            }
        }
    }

    // The connection is over (the server's close, a closing reply, or all answered): a reply cut short is a
    // fault; the requests still unanswered go out again on a new connection.
    void endConnection()
    {
        if (!got.isEmpty())
            faults << QStringLiteral("a reply cut after %1 bytes").arg(got.size());
        if (reset) {
            const linger abort{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        ::close(fd);
        fd = -1;
        done = unanswered.isEmpty() || kind == Kind::Vanisher || !faults.isEmpty();
    }

private:
    // How much of `form` the bytes of `got` match, from the `matched` already checked; -1 once they differ.
    qsizetype matching(const QByteArray& form, qsizetype matched) const
    {
        if (matched < 0)
            return -1;
        const qsizetype end = std::min(got.size(), form.size());
        return std::memcmp(got.constData() + matched, form.constData() + matched, size_t(end - matched)) == 0 ? end : -1;
    }
};

// A seeded world of clients beside each other, with fewer slots than slow readers: clients that ask for a
// reply larger than the system's buffers and take nothing of it until the quick clients are done, then read
// it in pieces; clients that send several requests at once in pieces; clients that go away in the middle of
// a reply (closing or resetting); and clients that connect and send nothing. Schedules where kept
// connections give their slot up at once while clients wait, and where clients wait from the start (fewer
// places held than clients), make kept connections close after what their clients had sent. After every
// schedule: each client got exactly its own replies, whole, in order and each once, kept or closing (one
// that went away, a beginning of them), sending again what a close left unanswered; the quick clients were
// all served while the slow readers took nothing, since a slot serves requests and not downloads; and once
// all are gone no connection and no descriptor is left.
TEST_F(ServerTest, SlowPipeliningAndVanishingClientsEachGetTheirOwnReplies)
{
    QByteArray large(6 * 1024 * 1024, Qt::Uninitialized); // sent from the file, beyond the system's buffers
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char('a' + (i * 7 + i / 4096) % 26);
    folder.write(QStringLiteral("Net/large.bin"), large);
    folder.write(QStringLiteral("Net/kept.gif"), "GIF89a" + large.left(600 * 1024)); // kept whole
    const QList<QByteArray> paths = {"/large.bin", "/kept.gif", "/style.css", "/post.js", "/about.css"};
    folder.write(QStringLiteral("Net/about.css"), "p { margin: 0 }");
    QHash<QByteArray, WorldClient::Forms> replyOf;
    for (const QByteArray& path : paths) {
        RawClient kept(port);
        kept.send("GET " + path + " HTTP/1.1\r\n\r\n");
        RawClient closing(port);
        closing.send("GET " + path + " HTTP/1.1\r\nConnection: close\r\n\r\n");
        replyOf.insert(path, {kept.nextReply(), closing.reply()});
        ASSERT_TRUE(replyOf[path].kept.contains("\r\nConnection: keep-alive\r\n")) << path.constData();
        ASSERT_TRUE(replyOf[path].closing.contains("\r\nConnection: close\r\n")) << path.constData();
    }
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 0; }));
    const qsizetype descriptorsBefore = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot).size();

    using Kind = WorldClient::Kind;
    // The slow readers start taking bytes once the quick clients are done, at the latest after this long
    // (within the server's time for a client that takes nothing).
    constexpr qint64 kSlowReadersWaitMs = 8000;
    const struct {
        unsigned seed;
        int slotShareMs;
        int held;
    } schedules[] = {
        {1, 100, std::numeric_limits<int>::max()},
        {2, 0, 16},
        {3, 0, std::numeric_limits<int>::max()},
        {4, 100, 16},
    };
    std::vector<char> buffer(4 * 1024 * 1024);
    for (const auto& schedule : schedules) {
        const unsigned seed = schedule.seed;
        WebServer::Limits limits;
        limits.connections = 3;
        limits.held = schedule.held;
        limits.slotShareMs = schedule.slotShareMs;
        server.setLimits(limits);
        std::mt19937 random(seed);
        auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        std::vector<WorldClient> clients;
        for (int i = 0; i < 6; ++i)
            clients.push_back({Kind::SlowReader});
        for (int i = 0; i < 8; ++i)
            clients.push_back({Kind::Pipeliner});
        for (int i = 0; i < 4; ++i)
            clients.push_back({Kind::Vanisher});
        for (int i = 0; i < 10; ++i)
            clients.push_back({Kind::Idle});
        std::shuffle(clients.begin(), clients.end(), random);
        for (WorldClient& c : clients) {
            const int requests = c.kind == Kind::Pipeliner ? pick(2, 4) : c.kind == Kind::Idle ? 0 : 1;
            qsizetype expected = 0;
            for (int r = 0; r < requests; ++r) {
                c.unanswered << (c.kind == Kind::Pipeliner  ? paths[pick(2, 4)]
                                 : c.kind == Kind::Vanisher ? paths[pick(0, 1)]
                                                            : paths[0]);
                expected += replyOf[c.unanswered.back()].kept.size();
            }
            c.connectTo(port);
            c.readPerStep = c.kind == Kind::SlowReader ? pick(128, 512) * 1024 : int(buffer.size());
            c.startMs = c.kind == Kind::Pipeliner ? pick(0, 200) : pick(600, 1200);
            if (c.kind == Kind::Vanisher) {
                c.vanishAt = pick(1, int(expected / 2));
                c.reset = pick(0, 1) == 1;
            }
        }
        const auto finished = [](const WorldClient& c) { return c.kind == Kind::Idle || c.done; };
        const auto quickDone = [&] {
            return std::all_of(clients.begin(), clients.end(),
                               [&](const WorldClient& c) { return c.kind != Kind::Pipeliner || finished(c); });
        };
        bool quickFirst = false;
        QElapsedTimer run;
        run.start();
        while (!std::all_of(clients.begin(), clients.end(), finished) && run.elapsed() < 60000) {
            quickFirst = quickFirst || (quickDone() && run.elapsed() < kSlowReadersWaitMs);
            const bool slowMayRead = quickFirst || run.elapsed() >= kSlowReadersWaitMs;
            for (WorldClient& c : clients) {
                if (finished(c) || (c.kind == Kind::Pipeliner && run.elapsed() < c.startMs))
                    continue;
                if (c.fd < 0) // its last connection ended with requests unanswered
                    c.connectTo(port);
                if (!c.toSend.isEmpty()) { // in pieces of a random size
                    const qsizetype piece = std::min<qsizetype>(c.toSend.size(), pick(1, 40));
                    const ssize_t sent = ::send(c.fd, c.toSend.constData(), size_t(piece), MSG_NOSIGNAL);
                    c.toSend.remove(0, std::max<ssize_t>(sent, 0));
                }
                if (c.kind == Kind::SlowReader ? !slowMayRead : run.elapsed() < c.startMs)
                    continue;
                const ssize_t n = ::recv(c.fd, buffer.data(), size_t(c.readPerStep), 0);
                if (n > 0)
                    c.take(buffer.data(), n, replyOf);
                if (c.fd >= 0 && c.kind == Kind::Vanisher && c.received >= c.vanishAt) {
                    c.got.clear(); // it goes in the middle of a reply
                    c.endConnection();
                } else if (c.fd >= 0 && (n == 0 || (n < 0 && errno != EAGAIN) || c.unanswered.isEmpty() || !c.faults.isEmpty())) {
                    c.endConnection();
                }
            }
            test::waitUntil([] { return false; }, 5);
        }
        int closings = 0;
        int connections = 0;
        for (const WorldClient& c : clients) {
            EXPECT_TRUE(c.faults.isEmpty()) << "seed " << seed << ", kind " << int(c.kind) << ": " << qPrintable(c.faults.join(u'\n'));
            if (c.kind == Kind::Pipeliner || c.kind == Kind::SlowReader) {
                EXPECT_TRUE(c.unanswered.isEmpty()) << "seed " << seed << ", kind " << int(c.kind) << ": " << c.unanswered.size()
                                                    << " requests unanswered after " << c.connections << " connections";
            }
            closings += c.closings;
            connections += c.connections;
        }
        EXPECT_TRUE(quickFirst) << "seed " << seed << ": quick clients waited for slow readers";
        if (schedule.slotShareMs == 0 && schedule.held < 28) {
            EXPECT_GT(closings, 0) << "seed " << seed << ": no kept connection gave its slot up";
        }
        for (WorldClient& c : clients) {
            if (c.kind == Kind::Idle)
                ::close(c.fd);
        }
        EXPECT_TRUE(test::waitUntil([&] { return server.openConnections() == 0; })) << "seed " << seed;
        EXPECT_EQ(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot).size(), descriptorsBefore)
            << "seed " << seed;
        std::cout << "seed " << seed << ": " << connections << " connections, " << closings << " closing replies with requests left\n";
    }
}

// The resident memory of the process, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// What the server keeps is bounded by bytes: a picture asked for under many spellings of its path is kept
// once, and clients that read a large file slowly do not each hold a copy of it.
TEST_F(ServerTest, MemoryStaysBoundedBySpellingsAndSlowReaders)
{
    const QByteArray picture = "\xFF\xD8" + QByteArray(1000 * 1000, 'p');
    folder.write(QStringLiteral("Net/photo.jpg"), picture);
    const QByteArray large = "GIF89a" + QByteArray(4 * 1024 * 1024, 'g');
    folder.write(QStringLiteral("Net/large.gif"), large);
    const qint64 before = residentBytes();

    // This client reads every reply into one buffer, so its own reading allocates nothing: what the process
    // comes to hold is what the server keeps.
    const int browser = connectedSocket(port);
    ASSERT_GE(browser, 0);
    const QByteArray expected = ReplyHeaders::reply(ReplyHeaders::JpegHeader(), picture, true);
    std::vector<char> buffer(size_t(expected.size()));
    for (int i = 0; i < 400; ++i) {
        // As many slashes as 1 + i % 40, and a letter case of "photo" by i / 40: every spelling differs.
        QByteArray name = "photo.jpg";
        for (int letter = 0; letter < 5; ++letter)
            if ((i / 40) & (1 << letter))
                name[letter] = char(name[letter] - 'a' + 'A');
        const QByteArray request = "GET " + QByteArray(1 + i % 40, '/') + name + " HTTP/1.1\r\n\r\n";
        ASSERT_EQ(::send(browser, request.constData(), size_t(request.size()), 0), request.size());
        size_t got = 0;
        test::waitUntil([&] {
            const ssize_t n = ::recv(browser, buffer.data() + got, buffer.size() - got, MSG_DONTWAIT);
            got += size_t(std::max<ssize_t>(n, 0));
            return got == buffer.size();
        }, 5000);
        ASSERT_TRUE(got == buffer.size() && std::memcmp(buffer.data(), expected.constData(), got) == 0) << request.constData();
    }
    ::close(browser);

    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<QTcpSocket>());
        slow.back()->setReadBufferSize(64 * 1024);
        slow.back()->connectToHost(QHostAddress::LocalHost, port);
        slow.back()->write("GET /large.gif HTTP/1.1\r\n\r\n");
    }
    // Each has been answered in part: the server has its request in hand and is sending.
    EXPECT_TRUE(test::waitUntil([&] {
        return std::all_of(slow.begin(), slow.end(), [](const auto& s) { return s->bytesAvailable() > 0; });
    }));
    EXPECT_LT(residentBytes() - before, 96 * 1024 * 1024);

    RawClient whole(port);
    whole.send("GET /large.gif HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(whole.reply().endsWith("\r\n\r\n" + large)) << "a large file still goes out whole";
}

TEST_F(ServerTest, ClosedSocketsAreReused)
{
    {
        RawClient a(port), b(port), c(port);
        ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 3; }));
        EXPECT_EQ(server.SocketCount(), 3);
        for (RawClient* client : {&a, &b, &c})
            client->send("GET /about.htm HTTP/1.0\r\n\r\n");
        for (RawClient* client : {&a, &b, &c})
            EXPECT_TRUE(client->reply().startsWith(htmlHead));
    }
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 0; }));
    RawClient next(port);
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 1; }));
    EXPECT_EQ(server.SocketCount(), 3);
}

// Under a low limit of descriptors the connections held leave room for the rest of the program and for
// every link of the plant, which may not be open yet when the server starts; idle connections are held up
// to what is left, not to a fixed number.
TEST_F(ServerTest, ConnectionsHeldLeaveDescriptorsForThePlantsLinks)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const struct Restore {
        rlimit limit;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{saved};
    rlimit low = saved;
    low.rlim_cur = rlim_t(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot).size() + 3000);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);

    plant.links = 0;
    server.StartWebServer(0);
    const int withoutLinks = server.heldConnections();
    EXPECT_GT(withoutLinks, 2500) << "held up to the descriptors left";
    plant.links = 40;
    server.StartWebServer(0);
    EXPECT_NEAR(server.heldConnections(), withoutLinks - 40, 2); // give or take a descriptor Qt opened meanwhile
}

TEST_F(ServerTest, StartLogsTheAddressAndFailureLeavesTheServerOff)
{
    EXPECT_TRUE(server.WebUrl().startsWith(QStringLiteral("http://")));
    EXPECT_TRUE(server.WebUrl().endsWith(QStringLiteral(":%1/index.htm").arg(port)));
    EXPECT_TRUE(server.LogLines().last().endsWith(QStringLiteral("HTTP URL :  ") + server.WebUrl()));
    // Every line starts with the program's one date form and a blank, whatever the locale.
    const QRegularExpression stamp(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} HTTP URL"));
    EXPECT_TRUE(stamp.match(server.LogLines().last()).hasMatch()) << qPrintable(server.LogLines().last());

    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::Any, 0));
    const QString address = server.WebUrl();
    server.StartWebServer(Integer(occupant.serverPort()));
    EXPECT_TRUE(server.LogLines().last().endsWith(QStringLiteral("HTTP Fail ,  Port%1Error").arg(occupant.serverPort())));
    EXPECT_EQ(server.listeningPort(), 0);
    EXPECT_EQ(server.WebUrl(), address);

    // A failure that lasts logs a line a second: the oldest lines go.
    for (int i = 0; i < WebServer::kMostLogLines + 10; ++i)
        server.WebLog(QString::number(i));
    EXPECT_EQ(server.LogLines().size(), WebServer::kMostLogLines);
    EXPECT_EQ(server.LogLines().last(), QString::number(WebServer::kMostLogLines + 9));
}

TEST_F(ServerTest, StopClosesEverythingAndUnloadWaitsForShutdown)
{
    RawClient open(port);
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 1; }));
    server.StopWebServer();
    EXPECT_EQ(server.SocketCount(), 0);
    EXPECT_TRUE(open.reply().isEmpty());
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(test::waitUntil([&] { return refused.state() == QAbstractSocket::UnconnectedState; }));

    EXPECT_TRUE(FormOpen::isSet(8));
    EXPECT_FALSE(server.Unload());
    EXPECT_TRUE(FormOpen::isSet(8));
    plant.exiting = true;
    EXPECT_TRUE(server.Unload());
    EXPECT_FALSE(FormOpen::isSet(8));
}

} // namespace
} // namespace lv
