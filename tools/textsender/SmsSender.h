// The sending half of TextSender: builds the request of the chosen gateway from the command-line fields,
// sends it, reads the reply and tells the outcome through the status label's text and the progress bar.
// No window here: the program's window (or a test) follows the signals.
//
// Gateways 0 and 1: a plain TCP connection; a timer ticks every 300 ms while it connects and sends the
// request once the socket is connected; the 31st tick without a connection gives up. Gateway 0 sends
// nothing for a number it has no body for. The reply is read until it is complete (its length, its last
// chunk, or the gateway's close); only a whole HTTP reply with a 2xx status is judged by its body, and one
// still incomplete ReplyTimeoutMs after sending is a failure.
// Gateway 2: one HTTPS GET with the system's certificate authorities (plus those of the file named by
// SSL_CERT_FILE); certificate errors are never ignored.
#pragma once

#include "tools/textsender/HttpReply.h"
#include "tools/textsender/SmsCommandLine.h"
#include "tools/textsender/SmsGateways.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <array>

class QNetworkAccessManager;
class QNetworkReply;

namespace lv {

// The texts of a run, from the language table in a shown run, empty in a hidden one.
struct SmsTexts {
    std::array<QString, 11> StatusTexts; // 0..6 used
    std::array<QString, 11> ResultTexts; // 0 success, 1..10 the gateway-0 codes
    std::array<QString, 26> ErrorTexts;  // the gateway-1 error codes
};

class SmsSender : public QObject {
    Q_OBJECT
public:
    static constexpr int TickMs = 300;
    static constexpr int ConnectTicks = 30; // the tick after these gives up
    static constexpr int ReplyTimeoutMs = 15000;

    SmsSender(const SmsTexts& texts, bool shown, QObject* parent = nullptr);
    ~SmsSender() override;

    // The status label's text (the caller sets the starting one).
    QString label() const { return label_; }
    void setLabel(const QString& text);

    // Sends the message of `fields`; `fields.msg` becomes its encoded form and gateway 0 drops a leading
    // "+" from `fields.PhoneMun`. The outcome comes with `finished`.
    void SendMsg(SmsCommandLine& fields);
    // Reports a failed send: the socket is closed, the label gets "-" and the failure text, the run ends.
    void SendFailed();
    // One tick of the connect timer.
    void Timer1_Timer();

    bool isFinished() const { return finished_; }
    bool succeeded() const { return succeeded_; }
    // The request text of a socket gateway, as built.
    QByteArray requestText() const { return request_; }
    int ticks() const { return ticks_; }

    // Tests shorten the waits.
    void setReplyTimeout(int ms) { replyTimer_.setInterval(ms); }
    void setTickInterval(int ms) { timer1_.setInterval(ms); }

signals:
    void labelChanged(const QString& text);
    void progress(int psent);
    // Once per run: the send succeeded (the gateway took the message) or not.
    void finished(bool success);

private:
    void sendOnSocket();
    void readSocket();
    void socketClosed();
    void socketError(QAbstractSocket::SocketError error);
    void handleSocketReply();
    void sendHttps(const QUrl& url);
    void httpsFinished();
    void apply(const ReplyOutcome& outcome);
    void closeConnections();
    void finish(bool success);

    SmsTexts texts_;
    bool shown_;
    QString label_;
    Integer severmun_ = 0;
    QByteArray request_;
    bool requestSent_ = false;
    int ticks_ = 0;
    HttpReply reply_;
    QTcpSocket socket_;
    QTimer timer1_;
    QTimer replyTimer_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> httpsReply_;
    bool finished_ = false;
    bool succeeded_ = false;
};

} // namespace lv
