// A small SMTP server on loopback for tests: it takes every message it is given and keeps the envelope
// and the data. It can offer STARTTLS in its EHLO answer, and then refuses the command (it speaks no TLS),
// which shows whether a client asks for TLS when it is offered.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

namespace lv::test {

class SmtpListener : public QObject {
public:
    struct Mail {
        QByteArray from;       // the MAIL FROM path, "<a@b>"
        QByteArrayList to;     // the RCPT TO paths
        QByteArray data;       // the message as sent, dot-stuffing undone, without the final "."
        bool afterStartTls = false; // a STARTTLS command came first in the session
    };

    explicit SmtpListener(bool offerStartTls = false)
        : offerStartTls_(offerStartTls)
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }

    quint16 port() const { return server_.serverPort(); }
    const std::vector<Mail>& mails() const { return mails_; }
    // Every command line the clients sent, in order.
    const QByteArrayList& commands() const { return commands_; }

private:
    struct Session {
        QByteArray buffer;
        Mail mail;
        bool inData = false;
    };

    void serve(QTcpSocket* socket)
    {
        auto* session = new Session;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, [session] { delete session; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, session] { read(socket, *session); });
        socket->write("220 listener ESMTP\r\n");
    }

    void read(QTcpSocket* socket, Session& s)
    {
        s.buffer += socket->readAll();
        qsizetype end;
        while ((end = s.buffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = s.buffer.left(end);
            s.buffer.remove(0, end + 2);
            if (s.inData) {
                if (line == ".") {
                    s.inData = false;
                    mails_.push_back(s.mail);
                    s.mail = Mail{};
                    socket->write("250 queued\r\n");
                } else {
                    s.mail.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
                }
                continue;
            }
            commands_ << line;
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO")
                socket->write(offerStartTls_ ? "250-listener\r\n250-STARTTLS\r\n250 8BITMIME\r\n" : "250-listener\r\n250 8BITMIME\r\n");
            else if (verb == "HELO")
                socket->write("250 listener\r\n");
            else if (line.toUpper() == "STARTTLS") {
                s.mail.afterStartTls = true;
                socket->write("454 TLS not available\r\n");
            } else if (verb == "MAIL") {
                s.mail.from = line.mid(line.indexOf(':') + 1).trimmed();
                socket->write("250 ok\r\n");
            } else if (verb == "RCPT") {
                s.mail.to << line.mid(line.indexOf(':') + 1).trimmed();
                socket->write("250 ok\r\n");
            } else if (verb == "DATA") {
                s.inData = true;
                socket->write("354 go on\r\n");
            } else if (verb == "QUIT") {
                socket->write("221 bye\r\n");
                socket->disconnectFromHost();
                return;
            } else {
                socket->write("250 ok\r\n");
            }
        }
    }

    QTcpServer server_;
    bool offerStartTls_;
    std::vector<Mail> mails_;
    QByteArrayList commands_;
};

} // namespace lv::test
