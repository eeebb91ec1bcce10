// A loopback SMS gateway for tests: takes one request per connection, keeps its bytes, and answers with
// the pieces it was given (the later pieces after a pause, so a reply can arrive split), then closes the
// connection unless told to keep it open. With a certificate and key it speaks HTTPS.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace lv::test {

class FakeSmsGateway {
public:
    // Plain TCP.
    FakeSmsGateway() : server_(std::make_unique<QTcpServer>()) { listen(); }
    // HTTPS with the given server certificate and key.
    FakeSmsGateway(const QSslCertificate& certificate, const QSslKey& key)
    {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
        server->setSslConfiguration(configuration);
        server_ = std::move(server);
        listen();
    }

    quint16 port() const { return server_->serverPort(); }
    // The answer: its pieces in order; `pauseMs` between them; whether the connection closes after them.
    void answer(QList<QByteArray> pieces, int pauseMs = 0, bool close = true)
    {
        pieces_ = std::move(pieces);
        pauseMs_ = pauseMs;
        close_ = close;
    }
    // Every request received, whole.
    const QList<QByteArray>& requests() const { return requests_; }
    int connections() const { return connections_; }

    // The text of an HTTP reply with Content-Length.
    static QByteArray httpReply(const QByteArray& body, const QByteArray& status = "200 OK")
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\n\r\n" + body;
    }

private:
    void listen()
    {
        server_->listen(QHostAddress::LocalHost, 0);
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                take(socket);
        });
    }

    void take(QTcpSocket* socket)
    {
        ++connections_;
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, answered] {
            *buffer += socket->readAll();
            if (*answered || !requestComplete(*buffer))
                return;
            *answered = true;
            requests_ << *buffer;
            send(socket, 0);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    // The header's end and, when it names one, the body's length (gateway 0 ends its body with CR LF,
    // which its length leaves out).
    static bool requestComplete(const QByteArray& data)
    {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const qsizetype at = data.indexOf("Content-Length:");
        if (at < 0 || at > end)
            return true;
        const qsizetype lineEnd = data.indexOf("\r\n", at);
        const qsizetype length = data.mid(at + 15, lineEnd - at - 15).trimmed().toLongLong();
        return data.size() - (end + 4) >= length;
    }

    void send(QTcpSocket* socket, int piece)
    {
        if (piece < pieces_.size()) {
            socket->write(pieces_[piece]);
            socket->flush();
            if (piece + 1 < pieces_.size()) {
                QTimer::singleShot(pauseMs_, socket, [this, socket, piece] { send(socket, piece + 1); });
                return;
            }
        }
        if (close_)
            socket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> server_;
    QList<QByteArray> pieces_;
    int pauseMs_ = 0;
    bool close_ = true;
    QList<QByteArray> requests_;
    int connections_ = 0;
};

} // namespace lv::test
