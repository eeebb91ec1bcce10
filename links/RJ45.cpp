// The TCP link on QTcpSocket. The socket's slots are entry points of the event loop and go through the
// boundary guard.
#include "links/RJ45.h"

#include "platform/LvError.h"

namespace lv {

RJ45::RJ45(QObject* parent)
    : QObject(parent)
{
    connect(&socket_, &QTcpSocket::readyRead, this, [this] { guardBoundary("RJ45 data arrival", [this] { takeArrival(); }); });
    connect(&socket_, &QTcpSocket::errorOccurred, this,
            [this] { guardBoundary("RJ45 socket error", [this] { reportSocketError(); }); });
    connect(&socket_, &QTcpSocket::connected, this, [this] { log_.clear(); });
}

void RJ45::SetDevice(int RemoPort, const QString& RemoHost, Connecttype SetConnecttype)
{
    remoteHost_ = RemoHost;
    if (RemoPort < 0 || RemoPort > 65535)
        throw LvError(InvalidCall, QStringLiteral("invalid remote port %1").arg(RemoPort));
    remotePort_ = quint16(RemoPort);
    bufferKind_ = SetConnecttype;
}

bool RJ45::TestConnect()
{
    if (socket_.state() == QAbstractSocket::ConnectedState)
        return true;
    isSetting_ = false;
    return false;
}

bool RJ45::Connect()
{
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        return false;
    socket_.connectToHost(remoteHost_, remotePort_);
    return true;
}

void RJ45::SendCommand(const QString& Command, bool)
{
    SendCommandB(Command.toLatin1(), true);
}

QString RJ45::GetReceive()
{
    return std::exchange(textBuffer_, QString());
}

void RJ45::SendCommandB(const QByteArray& Command, bool)
{
    if (socket_.state() != QAbstractSocket::ConnectedState)
        throw LvError(InvalidCall, QStringLiteral("socket not connected"));
    byteBuffer_.clear();
    textBuffer_.clear();
    socket_.write(Command);
    // Hand the bytes to the system now rather than at the next turn of the event loop; this never waits.
    socket_.flush();
}

bool RJ45::GetReceiveB(QByteArray& RecByte)
{
    const QByteArray waiting = std::exchange(byteBuffer_, QByteArray());
    if (waiting.size() >= 2) {
        RecByte = waiting;
        return true;
    }
    RecByte = waiting.isEmpty() ? QByteArray(1, '\0') : waiting;
    return false;
}

QByteArray RJ45::DiscardWaiting()
{
    QByteArray waiting = std::exchange(byteBuffer_, QByteArray());
    waiting += std::exchange(textBuffer_, QString()).toLatin1();
    return waiting;
}

void RJ45::DisConnect()
{
    isSetting_ = false;
    byteBuffer_.clear();
    textBuffer_.clear();
    // abort() closes at once, so a Connect in the same poll tick finds the socket closed.
    socket_.abort();
}

void RJ45::takeArrival()
{
    const QByteArray data = socket_.readAll();
    if (bufferKind_ == Text)
        textBuffer_ += QString::fromLatin1(data);
    else
        byteBuffer_ += data;
}

void RJ45::reportSocketError()
{
    log_.report(QStringLiteral("tcp(%1:%2): %3").arg(remoteHost_).arg(remotePort_).arg(socket_.errorString()));
}

} // namespace lv
