// Local-socket server and client of the single-instance hand-over.
#include "platform/system/SingleInstance.h"

#include "platform/LvError.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv {

namespace {

// Lets one running copy of a program take short commands from later copies over a local socket.
// Both sides find each other through socketPath, which also prepares and checks the folder. On the
// server side listen claims the socket, acceptConnections filters the peers, readCommands cuts the
// byte stream into commands, and execute turns them into signals in a later turn of the event
// loop. The client side is static and blocking: isRunning only connects, while sendCommand also
// writes one frame and waits for the reply.
const QString topic = QStringLiteral("LumivoltaDDE");
// The client waits for a byte to arrive but does not compare it with this value.
const char acknowledge = '\x06';

// The per-user folder of the socket: made with mode 0700 when missing, and used only when it is a real
// folder of this user that nobody else may enter.
QString socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative or unset variable is ignored, and the temporary folder is used with the user id
    // in the name to keep users apart.
    const QString folder = runtime.startsWith(QLatin1Char('/'))
                               ? runtime + QStringLiteral("/lumivolta")
                               : QDir::tempPath() + QStringLiteral("/lumivolta-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    // An existing folder is no error here, but its owner and mode are then unknown, so the checks
    // below apply to it as well.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qWarning("mkdir(%s): %s", native.constData(), strerror(errno));
        return {};
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in place of the folder fails the directory
    // test below.
    if (::lstat(native.constData(), &info) != 0) {
        qWarning("lstat(%s): %s", native.constData(), strerror(errno));
        return {};
    }
    // The mask 077 covers all group and other bits: mode 0700 leaves 0 and passes, 0750 leaves 050
    // and is refused.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        qWarning("%s is not a folder of this user alone; single-instance socket not used", native.constData());
        return {};
    }
    return folder;
}

// The kernel supplies the peer's user id, so it does not depend on anything the peer sends. A
// failed query counts as another user.
bool peerIsThisUser(QLocalSocket* socket)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        qWarning("getsockopt(SO_PEERCRED): %s", strerror(errno));
        return false;
    }
    return peer.uid == ::getuid();
}

// Connects without sending anything; the server sees a connection without a command, and the probe
// closes it when it goes out of scope.
bool answers(const QString& path, int timeoutMs)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    return probe.waitForConnected(timeoutMs);
}

} // namespace

SingleInstance::SingleInstance(const QString& application, QObject* parent)
    : QObject(parent), application_(application)
{
}

SingleInstance::~SingleInstance()
{
    close();
}

// Not a pure query: it may create the folder. Slashes become underscores to keep the name a single
// path component, so a/b gives a_b.LumivoltaDDE.
QString SingleInstance::socketPath(const QString& application)
{
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return {};
    QString name = application + QLatin1Char('.') + topic;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return folder + QLatin1Char('/') + name;
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    const QString path = socketPath(application_);
    if (path.isEmpty())
        return false;
    // Two copies starting together must not both take the socket for stale and replace each other's.
    QLockFile lock(path + QStringLiteral(".lock"));
    // The lock is held until this method returns, so the probe, the removal and the new listen
    // happen as one step for copies that use it.
    if (!lock.tryLock(DefaultTimeoutMs)) {
        qWarning("lock(%s.lock) failed: error %d", qPrintable(path), int(lock.error()));
        return false;
    }
    // This must come before removeServer, which would delete the socket file of a live copy as
    // well.
    if (answers(path, 1000))
        return false;
    QLocalServer::removeServer(path); // left behind by a copy that ended without closing it
    auto* server = new QLocalServer(this);
    // The access option takes effect when the socket is made, so it has to be set before listen.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qWarning("listen(%s): %s", qPrintable(path), qPrintable(server->errorString()));
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, [this] { guardBoundary("SingleInstance::newConnection", [this] { acceptConnections(); }); });
    server_ = server;
    return true;
}

void SingleInstance::close()
{
    if (!server_)
        return;
    server_->close(); // removes the socket file
    // Accepted sockets are children of the server and go with it. Deletion is deferred because
    // this may be called while one of them is still delivering a signal.
    server_->deleteLater();
    server_ = nullptr;
}

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

void SingleInstance::acceptConnections()
{
    // One signal may stand for several waiting connections, so the queue is emptied. Commands are
    // only queued from here, so no handler can clear `server_` during the loop.
    while (server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (!peerIsThisUser(socket)) {
            qWarning("single-instance socket: peer of another user refused");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            guardBoundary("SingleInstance::readyRead", [this, socket] { readCommands(socket); });
        });
        // Bytes may have arrived before readyRead was connected, and no further signal would
        // announce them.
        readCommands(socket);
    }
}

void SingleInstance::readCommands(QLocalSocket* socket)
{
    while (socket->bytesAvailable() >= 4) {
        // The length is only peeked at, so an incomplete frame stays whole in the buffer for the
        // next readyRead. For "Show" the head is 00 00 00 04 and nothing is taken until 8 bytes
        // are there.
        const QByteArray head = socket->peek(4);
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        // Checked before waiting for the text, so an oversized command is not collected first; it
        // also keeps 4 + length from overflowing. The abort leads to the socket's deletion through
        // its disconnected signal.
        if (length > quint32(MaxCommandBytes)) {
            qWarning("single-instance socket: command of %u bytes refused", length);
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < qint64(4 + length))
            return;
        socket->read(4);
        const QString command = QString::fromUtf8(socket->read(length));
        socket->write(&acknowledge, 1);
        socket->flush();
        // The command runs from the event loop, outside the socket's own signal: its handler may end
        // the program or this object.
        QMetaObject::invokeMethod(this, [this, command] { guardBoundary("SingleInstance::command", [&] { execute(command); }); },
                                  Qt::QueuedConnection);
    }
}

// Letter case counts: "show" and "Close" match neither branch and are dropped silently, although
// the client already has its acknowledgement.
void SingleInstance::execute(const QString& command)
{
    if (command == QLatin1String("Show"))
        emit showRequested();
    else if (command == QLatin1String("close"))
        emit closeRequested();
}

// Can block for up to DefaultTimeoutMs, and is also false when the socket folder was refused.
bool SingleInstance::isRunning(const QString& application)
{
    const QString path = socketPath(application);
    return !path.isEmpty() && answers(path, DefaultTimeoutMs);
}

bool SingleInstance::sendCommand(const QString& application, const QString& command, int timeoutMs)
{
    const QString path = socketPath(application);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray text = command.toUtf8();
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(quint32(text.size()), frame.data());
    // The reply can already come in during the wait for the write, so the code below waits for
    // reading only while nothing has arrived; otherwise it could sit out the full time-out.
    socket.write(frame + text);
    // Every failure from here on is ignored: the copy was there, whatever became of the command.
    if (socket.waitForBytesWritten(timeoutMs) && socket.bytesAvailable() == 0)
        socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

} // namespace lv
