// A loopback SMTP server for the end-to-end tests: accepts every command, takes every message and keeps
// its text, so a test can see what the e-mail program sent.
#pragma once

#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace lv::test {

class SmtpListener : public QObject {
public:
    SmtpListener()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }
    quint16 port() const { return server_.serverPort(); }
    // The text of every message received so far, headers included.
    QStringList messages;

private:
    void serve(QTcpSocket* socket)
    {
        auto* data = new QByteArray;
        auto* inMessage = new bool(false);
        connect(socket, &QTcpSocket::disconnected, socket, [socket, data, inMessage] {
            delete data;
            delete inMessage;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, data, inMessage] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine();
                if (*inMessage) {
                    if (line == ".\r\n" || line == ".\n") {
                        *inMessage = false;
                        messages << QString::fromUtf8(*data);
                        data->clear();
                        socket->write("250 queued\r\n");
                    } else {
                        data->append(line);
                    }
                    continue;
                }
                const QByteArray verb = line.left(4).toUpper();
                if (verb == "DATA") {
                    *inMessage = true;
                    socket->write("354 go ahead\r\n");
                } else if (verb == "QUIT") {
                    socket->write("221 bye\r\n");
                    socket->disconnectFromHost();
                } else {
                    socket->write("250 ok\r\n");
                }
            }
        });
        socket->write("220 localhost ESMTP test\r\n");
    }

    QTcpServer server_;
};

} // namespace lv::test
