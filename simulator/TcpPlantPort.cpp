// One frame splitter per connection; a connection lives until the peer closes it.
#include "simulator/TcpPlantPort.h"

#include "platform/LvError.h"
#include "simulator/Plant.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace lv::sim {

// Gives each accepted connection its own path to the shared devices. Bytes read from a socket go
// into that connection's splitter, whole frames go to the plant with the port's name and device
// list, and the reply callback writes to the same socket. The constructor only wires the signal;
// nothing arrives until listen() succeeds and the event loop runs.
TcpPlantPort::TcpPlantPort(Plant& plant, QString name, std::vector<SimDevice*> devices)
    : plant_(plant), name_(std::move(name)), devices_(std::move(devices))
{
    connect(&server_, &QTcpServer::newConnection, this, [this] { guardBoundary("plantsim accept", [this] { accept(); }); });
}

bool TcpPlantPort::listen(const QHostAddress& host, quint16 port)
{
    if (server_.listen(host, port))
        return true;
    qWarning("listen(%s:%u): %s", qPrintable(host.toString()), port, qPrintable(server_.errorString()));
    return false;
}

void TcpPlantPort::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The splitter and the gap timer belong to the connection and go with it.
        auto splitter = std::make_shared<FrameSplitter>();
        auto* gap = new QTimer(socket);
        gap->setSingleShot(true);
        gap->setInterval(20);
        const auto handle = [this, socket](const QByteArray& frame) {
            // The reply callback may run after the peer has gone; the QPointer is null by then and
            // the reply is dropped.
            QPointer<QTcpSocket> alive(socket);
            plant_.respond(name_, devices_, frame, socket, [alive](const QByteArray& reply) {
                if (alive)
                    alive->write(reply);
            });
        };
        connect(gap, &QTimer::timeout, socket, [splitter, handle] {
            guardBoundary("plantsim tcp gap", [&] {
                const QByteArray rest = splitter->takeRest();
                // The timer is not stopped when a later read completes the frame, so it can fire
                // with nothing left over.
                if (!rest.isEmpty())
                    handle(rest);
            });
        });
        connect(socket, &QTcpSocket::readyRead, socket, [socket, splitter, gap, handle] {
            guardBoundary("plantsim tcp read", [&] {
                splitter->append(socket->readAll());
                while (const auto frame = splitter->next())
                    handle(*frame);
                // A read that leaves an incomplete frame restarts the 20 ms, so a frame arriving
                // in pieces is not cut while the pieces keep coming.
                if (splitter->pending())
                    gap->start();
            });
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace lv::sim
