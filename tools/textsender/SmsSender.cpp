// TextSender's requests on the socket and over HTTPS.
#include "tools/textsender/SmsSender.h"

#include "platform/Messages.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSignalBlocker>
#include <QSslConfiguration>

namespace lv {

namespace {

// The certificate authorities for gateway 2: the system's, and those of SSL_CERT_FILE when it is set.
QSslConfiguration httpsConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QString extra = qEnvironmentVariable("SSL_CERT_FILE");
    if (!extra.isEmpty()) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(extra, QSsl::Pem);
        if (certificates.isEmpty())
            qWarning("SSL_CERT_FILE=%s holds no certificate", qPrintable(extra));
        configuration.addCaCertificates(certificates);
    }
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

} // namespace

SmsSender::SmsSender(const SmsTexts& texts, bool shown, QObject* parent)
    : QObject(parent), texts_(texts), shown_(shown)
{
    timer1_.setInterval(TickMs);
    connect(&timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    replyTimer_.setInterval(ReplyTimeoutMs);
    replyTimer_.setSingleShot(true);
    connect(&replyTimer_, &QTimer::timeout, this, [this] { handleSocketReply(); });
    connect(&socket_, &QTcpSocket::readyRead, this, [this] { readSocket(); });
    connect(&socket_, &QTcpSocket::disconnected, this, [this] { socketClosed(); });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) { socketError(e); });
}

SmsSender::~SmsSender()
{
    closeConnections();
}

void SmsSender::setLabel(const QString& text)
{
    label_ = text;
    emit labelChanged(label_);
}

void SmsSender::SendMsg(SmsCommandLine& fields)
{
    fields.msg = UrlEncodeText(fields.msg);
    request_.clear();
    severmun_ = fields.severmun;
    if (severmun_ < 0 || severmun_ > 2) {
        qWarning("TextSender: gateway %d does not exist; nothing is sent", int(severmun_));
        finish(false);
        return;
    }
    if (severmun_ == 2) {
        const std::optional<QUrl> base = httpsGateway();
        if (!base) {
            SendFailed();
            return;
        }
        sendHttps(gateway2Url(*base, fields, fields.msg));
        return;
    }

    const std::optional<GatewayEndpoint> endpoint = socketGateway(severmun_);
    if (!endpoint) {
        SendFailed();
        return;
    }
    if (severmun_ == 0) {
        bool needsCountryCode = false;
        const QByteArray body = gateway0Body(fields, fields.msg, &needsCountryCode);
        if (needsCountryCode) {
            // A hidden run has nobody to press OK: it only logs.
            if (shown_)
                Messages::show(texts_.StatusTexts[0], texts_.StatusTexts[1], MessageButtons::Ok);
            else
                qWarning("TextSender: the phone number begins with 0; it needs the country code");
        }
        request_ = gateway0Request(*endpoint, body);
    } else {
        request_ = gateway1Request(*endpoint, fields, fields.msg);
    }
    if (socket_.state() != QAbstractSocket::UnconnectedState) {
        SendFailed();
        return;
    }
    socket_.connectToHost(endpoint->host, endpoint->port);
    ticks_ = 0;
    timer1_.start();
}

void SmsSender::Timer1_Timer()
{
    if (finished_)
        return;
    ++ticks_;
    if (socket_.state() == QAbstractSocket::ConnectedState && !requestSent_) {
        ticks_ = 0;
        sendOnSocket();
    }
    if (ticks_ > ConnectTicks) {
        setLabel(texts_.StatusTexts[6]);
        timer1_.stop();
        SendFailed();
    }
}

void SmsSender::sendOnSocket()
{
    setLabel(texts_.StatusTexts[4]);
    socket_.write(request_);
    requestSent_ = true;
    setLabel(texts_.StatusTexts[5]);
    emit progress(50);
    timer1_.stop();
    replyTimer_.start();
}

void SmsSender::readSocket()
{
    reply_.append(socket_.readAll());
    if (requestSent_ && (reply_.complete() || reply_.tooLarge()))
        handleSocketReply();
}

void SmsSender::socketClosed()
{
    if (requestSent_)
        handleSocketReply();
}

void SmsSender::socketError(QAbstractSocket::SocketError error)
{
    if (finished_ || error == QAbstractSocket::RemoteHostClosedError)
        return; // a close after the request is the end of the reply
    if (!requestSent_) {
        qWarning("TextSender: gateway %d: %s", int(severmun_), qPrintable(socket_.errorString()));
        timer1_.stop();
        SendFailed();
    }
}

void SmsSender::handleSocketReply()
{
    if (finished_)
        return;
    replyTimer_.stop();
    reply_.append(socket_.readAll());
    emit progress(100);
    const int status = reply_.status();
    if (reply_.empty() || (status != 0 && status / 100 != 2)) {
        if (!reply_.empty())
            qWarning("TextSender: gateway %d answered with status %d", int(severmun_), status);
        else
            qWarning("TextSender: gateway %d sent no reply", int(severmun_));
        SendFailed();
        return;
    }
    const QString body = QString::fromUtf8(reply_.body());
    apply(severmun_ == 0 ? gateway0Outcome(body) : gateway1Outcome(body));
}

void SmsSender::sendHttps(const QUrl& url)
{
    network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setSslConfiguration(httpsConfiguration());
    request.setTransferTimeout(ReplyTimeoutMs + ConnectTicks * TickMs);
    emit progress(10);
    httpsReply_ = network_->get(request);
    connect(httpsReply_, &QNetworkReply::metaDataChanged, this, [this] { emit progress(50); });
    connect(httpsReply_, &QNetworkReply::finished, this, [this] { httpsFinished(); });
}

void SmsSender::httpsFinished()
{
    QNetworkReply* reply = httpsReply_;
    if (!reply || finished_)
        return;
    httpsReply_ = nullptr;
    reply->deleteLater();
    emit progress(100);
    if (reply->error() != QNetworkReply::NoError) {
        qWarning("TextSender: gateway 2: %s", qPrintable(reply->errorString()));
        SendFailed();
        return;
    }
    apply(gateway2Outcome(QString::fromUtf8(reply->read(HttpReply::MaxBytes))));
}

void SmsSender::apply(const ReplyOutcome& outcome)
{
    switch (outcome.table) {
    case ReplyOutcome::Status:
        setLabel(texts_.StatusTexts[size_t(outcome.text)]);
        break;
    case ReplyOutcome::Results:
        setLabel(texts_.ResultTexts[size_t(outcome.text)]);
        break;
    case ReplyOutcome::Errors:
        setLabel(texts_.ErrorTexts[size_t(outcome.text)]);
        break;
    case ReplyOutcome::None:
        break;
    }
    if (outcome.kind == ReplyOutcome::NoAnswer) {
        qWarning("TextSender: gateway %d: the reply is not one the gateway gives", int(severmun_));
        SendFailed();
        return;
    }
    if (outcome.kind == ReplyOutcome::Unknown)
        qWarning("TextSender: gateway %d answered with a code this program does not know", int(severmun_));
    closeConnections();
    finish(outcome.kind == ReplyOutcome::Success);
}

void SmsSender::closeConnections()
{
    // Closing raises the socket's and the reply's own end signals; they must not report the end again.
    const QSignalBlocker blockSocket(socket_);
    socket_.abort();
    if (QNetworkReply* reply = httpsReply_) {
        httpsReply_ = nullptr;
        const QSignalBlocker blockReply(reply);
        reply->abort();
        reply->deleteLater();
    }
}

void SmsSender::SendFailed()
{
    if (finished_)
        return;
    closeConnections();
    setLabel(label_ + QLatin1Char('-') + texts_.StatusTexts[3]);
    finish(false);
}

void SmsSender::finish(bool success)
{
    if (finished_)
        return;
    finished_ = true;
    succeeded_ = success;
    timer1_.stop();
    replyTimer_.stop();
    emit finished(success);
}

} // namespace lv
