// The main program against what a hostile browser or a damaged settings folder hands it: posts out of
// range and a NUL in a request path (curl and a raw socket against the real web server, on a port of its
// own), a Config.qcf with lines that cannot be read, and an SMS password left in the clear in an open
// Set.qcf.
#include "shared/SecretBox.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/e2e/WebServerFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

using lv::test::Program;
using lv::test::webServerEnvironment;

// curl's view of a request: status line, header and body (-i), the path sent as it stands.
QByteArray curl(const QStringList& arguments)
{
    QProcess client;
    client.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-i"), QStringLiteral("--path-as-is"),
                                                     QStringLiteral("--max-time"), QStringLiteral("10")} + arguments);
    if (!client.waitForFinished(15000))
        return {};
    return client.readAllStandardOutput();
}

// The reply to bytes sent as they stand, until the server closes.
QByteArray raw(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(request);
    QByteArray reply;
    while (socket.waitForReadyRead(10000))
        reply += socket.readAll();
    return reply;
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(HostileInput, OutOfRangePostsAreRefusedAndBadSettingsAreSaid)
{
    lv::test::TempProgramFolder home;
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    home.copyFiles(built, QStringLiteral("database"));
    QFile::link(built.filePath(QStringLiteral("Net")), home.file(QStringLiteral("Net")));

    // Two devices on serial lines that are not there (the pages show them all the same); the TCP link's
    // port is out of range.
    home.write(QStringLiteral("Config.qcf"),
               "500\r\n10\r\n2\r\n"
               "00000&1&F&1&1&0,RS232&VR1020&Roof inverter&0.25&0.638&-1\r\n"
               "00001&2&F&1&1&0,RS232&VR1020&Garage inverter&0.25&0.638&-1\r\n"
               "1\r\n1&9600,n,8,1\r\n0\r\n1\r\n70000&127.0.0.1\r\n");
    // The web server on, and the SMS password in the clear in a file that everyone may read.
    const QStringList settings = {"", "", "", "", "", "", QString(64, QLatin1Char('F')), "0", "account", "gateway-secret",
                                  "", "", QString(64, QLatin1Char('F')), "0", "T", "EUR", "F", "F"};
    home.write(QStringLiteral("Set.qcf"), (settings.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    QFile::setPermissions(home.file(QStringLiteral("Set.qcf")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Its own home: the key of the protected password goes to its config folder, which some other program
    // made first, open to everyone.
    QTemporaryDir userHome;
    const QString keyFolder = userHome.filePath(QStringLiteral(".config/lumivolta"));
    ASSERT_TRUE(QDir().mkpath(keyFolder));
    QFile::setPermissions(keyFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadOther | QFileDevice::ExeOther);

    const quint16 webPort = lv::test::freeLowPort();
    ASSERT_NE(webPort, 0);
    const QProcessEnvironment env = webServerEnvironment(webPort, userHome);
    Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), {}, home.path(), env);
    const auto url = [&](const char* path) { return QStringLiteral("http://127.0.0.1:%1%2").arg(webPort).arg(QLatin1String(path)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return curl({url("/index.htm")}).startsWith("HTTP/1.1 200"); }, 20000))
        << qPrintable(lumivolta.readAll());

    // The bad Config.qcf line is said, with its number and field, and the rest of the file was read.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return lumivolta.readAll().contains(
            QStringLiteral("Config.qcf: line 10 (TCP port) cannot be read: port 70000 is outside 1..65535"));
    }, 10000)) << qPrintable(lumivolta.output);

    // The clear password was protected at start-up, without any save asked for; the key's folder is closed.
    const QStringList saved = QString::fromUtf8(home.read(QStringLiteral("Set.qcf"))).split(QStringLiteral("\r\n"));
    ASSERT_GT(saved.size(), 9);
    EXPECT_TRUE(lv::SecretBox::isProtected(saved[9])) << qPrintable(saved[9]);
    EXPECT_FALSE(home.read(QStringLiteral("Set.qcf")).contains("gateway-secret"));
    EXPECT_EQ(modeOf(home.file(QStringLiteral("Set.qcf"))), 0600u);
    EXPECT_EQ(modeOf(keyFolder), 0700u);

    // Posts out of range: each refused, and every page of every browser stays whole.
    const QStringList hostile = {"MachineIndexArgu=99", "MachineIndexArgu=-5", "MachineIndexArgu=02&T1=2010%2F8"};
    for (const QString& body : hostile)
        EXPECT_TRUE(curl({QStringLiteral("-d"), body, url("/index.htm")}).startsWith("HTTP/1.1 400")) << qPrintable(body);
    EXPECT_TRUE(curl({QStringLiteral("-d"), QStringLiteral("MachineIndexArgu=01&T1=2010%2F13"), url("/eventselect.htm")})
                    .startsWith("HTTP/1.1 400"));
    EXPECT_TRUE(curl({QStringLiteral("-d"), QStringLiteral("MachineIndexArgu=01&T1=2010%2F2%2F30"), url("/GraphicShow.htm")})
                    .startsWith("HTTP/1.1 400"));
    for (const char* page : {"/index.htm", "/GraphicShow.htm", "/eventselect.htm", "/eventdata.htm"}) {
        const QByteArray reply = curl({url(page)});
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 200")) << page;
        EXPECT_FALSE(reply.contains("<%")) << page << " stopped at a tag:\n" << reply.constData();
        EXPECT_TRUE(reply.contains("</html>")) << page;
    }
    EXPECT_TRUE(curl({url("/index.htm")}).contains("<h1 id=\"device\">Roof inverter</h1>")) << "device 0 as before the posts";

    // A post in range still chooses for everyone.
    EXPECT_TRUE(curl({QStringLiteral("-d"), QStringLiteral("MachineIndexArgu=01&T1=2010%2F9"), url("/eventselect.htm")})
                    .startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(curl({url("/index.htm")}).contains("<h1 id=\"device\">Garage inverter</h1>"));

    // A NUL byte in the path is a bad request, not index.htm served as a picture.
    static const char nulPath[] = "GET /index.htm\0.gif HTTP/1.1\r\nConnection: close\r\n\r\n";
    EXPECT_TRUE(raw(webPort, QByteArray(nulPath, sizeof nulPath - 1)).startsWith("HTTP/1.1 400"));
    EXPECT_EQ(lumivolta.process.state(), QProcess::Running);
}

// Clients that keep their connections while the program runs under a low limit of descriptors: the web
// server keeps descriptors back for the rest of the program (the data board is still written), and kept
// connections share their slots with the clients that wait, so every client and a later one are answered.
TEST(HostileInput, KeptClientsLeaveDescriptorsForTheProgram)
{
    lv::test::TempProgramFolder home;
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    home.copyFiles(built, QStringLiteral("database"));
    QFile::link(built.filePath(QStringLiteral("Net")), home.file(QStringLiteral("Net")));
    lv::test::writeWebServerSettings(home);
    QTemporaryDir userHome;
    const quint16 webPort = lv::test::freeLowPort();
    ASSERT_NE(webPort, 0);
    const QProcessEnvironment env = webServerEnvironment(webPort, userHome);
    Program lumivolta(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("ulimit -n 64 && exec \"$0\""), QStringLiteral(LUMIVOLTA_PATH)},
                      home.path(), env);
    const QString board = home.file(QStringLiteral("AUTOLED.txt"));
    ASSERT_TRUE(lv::test::waitFor([&] { return QFile::exists(board); }, 20000, {&lumivolta})) << qPrintable(lumivolta.report());

    // Sixty clients ask for a page and keep their connections.
    std::vector<std::unique_ptr<QTcpSocket>> kept;
    for (int i = 0; i < 60; ++i) {
        kept.push_back(std::make_unique<QTcpSocket>());
        kept.back()->connectToHost(QHostAddress::LocalHost, webPort);
        kept.back()->write("GET /about.htm HTTP/1.1\r\nHost: plant\r\n\r\n");
    }
    const auto answered = [&] {
        return std::count_if(kept.begin(), kept.end(), [](const auto& s) { return s->peek(12) == "HTTP/1.1 200"; });
    };
    ASSERT_TRUE(lv::test::waitFor([&] { return answered() > 0; }, 10000, {&lumivolta})) << qPrintable(lumivolta.report());

    // While they hold on, the program still writes its files.
    ASSERT_TRUE(QFile::remove(board));
    EXPECT_TRUE(lv::test::waitFor([&] { return QFile::exists(board); }, 3000, {&lumivolta})) << qPrintable(lumivolta.report());
    EXPECT_TRUE(lv::test::waitFor([&] { return answered() == 60; }, 15000, {&lumivolta})) << answered() << " of 60 answered";
    EXPECT_TRUE(curl({QStringLiteral("--max-time"), QStringLiteral("3"), QStringLiteral("http://127.0.0.1:%1/index.htm").arg(webPort)})
                    .startsWith("HTTP/1.1 200"));
    EXPECT_FALSE(lumivolta.readAll().contains(QStringLiteral("Too many open files"))) << qPrintable(lumivolta.output);
}

} // namespace
