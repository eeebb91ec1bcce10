// RJ45: the link over TCP, a client that carries Modbus RTU frames (CRC included) to a serial-to-network
// adapter or a device with a network port. Connect only starts the connection; TestConnect reports when it
// has completed. What arrives is collected between poll ticks by the socket's read notification.
//
// Arrivals are appended, so a reply that reaches us in several segments is handed out whole; the buffer is
// emptied on every send (a late reply to an earlier request is not taken for the answer to this one) and on
// DisConnect.
//
// Reported failures (LvError 5): SetDevice with a port outside 0..65535, SendCommand and SendCommandB while not
// connected. TestConnect, Connect and GetReceiveB turn every failure into False; DisConnect cannot fail.
#pragma once

#include "platform/FailureLog.h"
#include "links/LinkPort.h"

#include <QObject>
#include <QTcpSocket>
#include <cstdint>

namespace lv {

class RJ45 : public QObject, public LinkPort {
    Q_OBJECT
public:
    enum Connecttype : int16_t { Binary = 0, Text = 1 };

    explicit RJ45(QObject* parent = nullptr);

    // Remote host, then remote port, then which buffer arrivals go to. Opens nothing.
    void SetDevice(int RemoPort, const QString& RemoHost, Connecttype SetConnecttype);

    // True while connected; otherwise clears the set-up-done flag.
    bool TestConnect() override;
    // Starts connecting; False when the socket is not closed.
    bool Connect() override;
    void SendCommand(const QString& Command, bool HasReceive) override;
    // The text that arrived (text buffer kind), emptied.
    QString GetReceive() override;
    void SendCommandB(const QByteArray& Command, bool HasReceive) override;
    // Two or more bytes waiting: True and `RecByte` holds them all. One byte: False and `RecByte` holds
    // that byte. None: False and `RecByte` is one zero byte. The buffer is empty afterwards.
    bool GetReceiveB(QByteArray& RecByte) override;
    QByteArray DiscardWaiting() override;
    void DisConnect() override;
    bool GetIsSetting() override { return isSetting_; }
    void SetIsSetting(bool Argument) override { isSetting_ = Argument; }

private:
    void takeArrival();
    void reportSocketError();

    QTcpSocket socket_;
    QString remoteHost_;
    quint16 remotePort_ = 0;
    Connecttype bufferKind_ = Binary;
    QByteArray byteBuffer_;
    QString textBuffer_;
    bool isSetting_ = false;
    FailureLog log_;
};

} // namespace lv
