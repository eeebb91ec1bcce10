// The hand-over socket between two objects of this process; the client runs on a thread of its own as a
// second copy would, while the test's thread runs the server's events. A peer of another user cannot be
// made here without a second account, so the refusal of other users (folder and socket mode, peer id
// check) is covered only as far as the modes go.
#include "tests/support/ScopedEnvironment.h"
#include "platform/system/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lv;
using namespace std::chrono_literals;

namespace {

const QString app = QStringLiteral("Lumivolta");

class SingleInstanceTest : public ::testing::Test {
protected:
    // Sends as a second copy would, while this thread serves; then lets the queued command run.
    static bool send(const QString& command)
    {
        auto sent = std::async(std::launch::async, [command] { return SingleInstance::sendCommand(app, command, 2000); });
        while (sent.wait_for(1ms) != std::future_status::ready)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return sent.get();
    }

    QTemporaryDir dir_;
    test::ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", dir_.path().toUtf8()};
};

} // namespace

TEST_F(SingleInstanceTest, OnlyShowAndCloseActAndEveryCommandIsAcknowledged)
{
    SingleInstance server(app);
    ASSERT_TRUE(server.listen());
    int shows = 0, closes = 0;
    QObject::connect(&server, &SingleInstance::showRequested, [&] { ++shows; });
    QObject::connect(&server, &SingleInstance::closeRequested, [&] { ++closes; });

    struct Case {
        const char* command;
        int shows;
        int closes;
    };
    const Case cases[] = {
        {"Show", 1, 0}, {"close", 0, 1}, {"SHOW", 0, 0}, {"show", 0, 0}, {"Show ", 0, 0},
        {"Close", 0, 0}, {"close\n", 0, 0}, {"", 0, 0}, {"Show|close", 0, 0},
    };
    for (const Case& c : cases) {
        shows = closes = 0;
        EXPECT_TRUE(send(QString::fromUtf8(c.command))) << c.command;
        EXPECT_EQ(shows, c.shows) << c.command;
        EXPECT_EQ(closes, c.closes) << c.command;
    }
}

TEST_F(SingleInstanceTest, ASecondCopyFindsTheFirstAndCannotTakeItsPlace)
{
    EXPECT_FALSE(SingleInstance::isRunning(app));
    SingleInstance first(app);
    ASSERT_TRUE(first.listen());
    EXPECT_TRUE(SingleInstance::isRunning(app));
    EXPECT_FALSE(SingleInstance::isRunning(QStringLiteral("QLN"))); // another edition's name is another copy

    SingleInstance second(app);
    EXPECT_FALSE(second.listen());
    int shows = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { ++shows; });
    EXPECT_TRUE(send(QStringLiteral("Show")));
    EXPECT_EQ(shows, 1);

    // A copy that stops answering (as before handing over) lets the next one take the name.
    first.close();
    EXPECT_FALSE(SingleInstance::isRunning(app));
    EXPECT_FALSE(send(QStringLiteral("Show")));
    EXPECT_TRUE(second.listen());
}

TEST_F(SingleInstanceTest, ASocketLeftByACopyThatDiedIsCleanedUp)
{
    const QString path = SingleInstance::socketPath(app);
    ASSERT_FALSE(path.isEmpty());
    // A bound socket whose owner is gone, as a crashed copy leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(SingleInstance::sendCommand(app, QStringLiteral("Show")));
    EXPECT_LT(timer.elapsed(), 1000); // refused at once, not after the time-out
    EXPECT_FALSE(SingleInstance::isRunning(app));

    SingleInstance server(app);
    ASSERT_TRUE(server.listen());
    int shows = 0;
    QObject::connect(&server, &SingleInstance::showRequested, [&] { ++shows; });
    EXPECT_TRUE(send(QStringLiteral("Show")));
    EXPECT_EQ(shows, 1);
}

TEST_F(SingleInstanceTest, TheSocketIsForThisUserOnly)
{
    SingleInstance server(app);
    ASSERT_TRUE(server.listen());
    const QString path = SingleInstance::socketPath(app);
    struct stat folder {}, socketFile {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder), 0);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &socketFile), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(socketFile.st_mode & 077, 0u);
    EXPECT_EQ(folder.st_uid, ::getuid());
}

TEST_F(SingleInstanceTest, AFolderOthersCanEnterIsNotUsed)
{
    const QString folder = dir_.filePath(QStringLiteral("lumivolta"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_TRUE(SingleInstance::socketPath(app).isEmpty());
    SingleInstance server(app);
    EXPECT_FALSE(server.listen());
    EXPECT_FALSE(SingleInstance::sendCommand(app, QStringLiteral("Show")));
}

TEST_F(SingleInstanceTest, AnOversizedCommandIsRefusedAndTheServerGoesOn)
{
    SingleInstance server(app);
    ASSERT_TRUE(server.listen());
    QLocalSocket peer;
    peer.connectToServer(SingleInstance::socketPath(app));
    ASSERT_TRUE(peer.waitForConnected(1000));
    QByteArray head(4, '\0');
    qToBigEndian<quint32>(quint32(SingleInstance::MaxCommandBytes + 1), head.data());
    peer.write(head + QByteArray(64, 'x'));
    QElapsedTimer timer;
    timer.start();
    while (peer.state() != QLocalSocket::UnconnectedState && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(peer.state(), QLocalSocket::UnconnectedState);

    int shows = 0;
    QObject::connect(&server, &SingleInstance::showRequested, [&] { ++shows; });
    EXPECT_TRUE(send(QStringLiteral("Show")));
    EXPECT_EQ(shows, 1);
}
