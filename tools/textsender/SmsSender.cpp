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
        // A file that gives no certificate is only logged; adding the empty list below changes
        // nothing, and the request goes on with the system's authorities.
        if (certificates.isEmpty())
            qWarning("SSL_CERT_FILE=%s holds no certificate", qPrintable(extra));
        configuration.addCaCertificates(certificates);
    }
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

// Why gateway 0 takes no body for `number`, for the log (the number's first character only).
QString unsendableNumber(const QString& number)
{
    // The empty case has to come first, because front() needs at least one character.
    if (number.isEmpty())
        return QStringLiteral("the number is empty");
    if (number.startsWith(QLatin1Char('0')))
        return QStringLiteral("this one begins with \"0\" and needs the country code");
    // A first character that cannot be printed is written as its code, so a tab appears in the log
    // as U+0009.
    const QChar first = number.front();
    return first.isPrint() ? QStringLiteral("this one begins with \"%1\"").arg(first)
                           : QStringLiteral("this one begins with U+%1").arg(first.unicode(), 4, 16, QLatin1Char('0'));
}

} // namespace

SmsSender::SmsSender(const SmsTexts& texts, bool shown, QObject* parent)
    : QObject(parent), texts_(texts), shown_(shown)
{
    timer1_.setInterval(TickMs);
    connect(&timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    replyTimer_.setInterval(ReplyTimeoutMs);
    replyTimer_.setSingleShot(true);
    // The timeout takes the same way as a whole reply: handleSocketReply() asks reply_.fault()
    // before the body is looked at.
    connect(&replyTimer_, &QTimer::timeout, this, [this] {
        qWarning("TextSender: gateway %d: the reply did not come whole within %d ms", int(severmun_), replyTimer_.interval());
        handleSocketReply();
    });
    connect(&socket_, &QTcpSocket::readyRead, this, [this] { readSocket(); });
    connect(&socket_, &QTcpSocket::disconnected, this, [this] { socketClosed(); });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) { socketError(e); });
}

SmsSender::~SmsSender()
{
    // The connections are closed while all members still exist, with their signals blocked, so
    // that no slot runs on a half-destroyed sender.
    closeConnections();
}

void SmsSender::setLabel(const QString& text)
{
    label_ = text;
    emit labelChanged(label_);
}

void SmsSender::SendMsg(SmsCommandLine& fields)
{
    // The text is encoded in place, so the same fields must not be sent twice: "a b" becomes
    // "a+b", and a second pass would make it "a%2Bb".
    fields.msg = UrlEncodeText(fields.msg);
    request_.clear();
    severmun_ = fields.severmun;
    // A number outside 0..2 ends the run through finish() directly, so the label keeps its text
    // and gets no failure part.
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
        // The number is copied before gateway0Body() can drop its leading "+", so the log line
        // below judges the number as it was passed.
        const QString number = fields.PhoneMun;
        bool needsCountryCode = false;
        const QByteArray body = gateway0Body(fields, fields.msg, &needsCountryCode);
        // A shown run asks for the country code; a hidden one has nobody to press OK.
        if (needsCountryCode && shown_)
            Messages::show(texts_.StatusTexts[0], texts_.StatusTexts[1], MessageButtons::Ok);
        if (body.isEmpty()) {
            // Without a body the request would carry no message: nothing goes out.
            qWarning("TextSender: gateway 0 takes phone numbers that begin with \"+\" or \"8\"; %s; the message cannot be sent",
                     qPrintable(unsendableNumber(number)));
            SendFailed();
            return;
        }
        request_ = gateway0Request(*endpoint, body);
    } else {
        request_ = gateway1Request(*endpoint, fields, fields.msg);
    }
    // Only an unconnected socket can start a new connection; in any other state the send fails
    // before the connect timer starts.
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
    // The connection is noticed by polling, so the request goes out up to one tick after the
    // socket connects. Setting ticks_ back to 0 matters when that happens on the 31st tick: the
    // test below then sees 0 instead of 31 and does not give up on a request just written.
    if (socket_.state() == QAbstractSocket::ConnectedState && !requestSent_) {
        ticks_ = 0;
        sendOnSocket();
    }
    // With the default interval the 31st tick comes 31 * 300 = 9300 ms after the start.
    if (ticks_ > ConnectTicks) {
        // This text must be set before SendFailed(), which appends "-" and the failure text to the
        // current label.
        setLabel(texts_.StatusTexts[6]);
        timer1_.stop();
        SendFailed();
    }
}

void SmsSender::sendOnSocket()
{
    setLabel(texts_.StatusTexts[4]);
    socket_.write(request_);
    // From here on, incoming data and a close count as the reply; before it, readSocket() and
    // socketClosed() only collect.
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
    // Marking the end first lets a reply without a length count as complete when it is judged. A
    // close before the request only records the end; the connect timer still runs and ends the
    // run.
    reply_.close();
    if (requestSent_)
        handleSocketReply();
}

void SmsSender::socketError(QAbstractSocket::SocketError error)
{
    if (finished_ || error == QAbstractSocket::RemoteHostClosedError)
        return; // a close after the request is the end of the reply
    // An error after the request does not end the run here: the close that follows it or the reply
    // timer leads to handleSocketReply().
    if (!requestSent_) {
        qWarning("TextSender: gateway %d: %s", int(severmun_), qPrintable(socket_.errorString()));
        timer1_.stop();
        SendFailed();
    }
}

void SmsSender::handleSocketReply()
{
    // A whole reply, a close and the timeout all lead here, and the first one to end the run wins.
    if (finished_)
        return;
    replyTimer_.stop();
    // Bytes still waiting in the socket are taken in before judging, since a close or the timeout
    // can come before they were read.
    reply_.append(socket_.readAll());
    emit progress(100);
    const QString fault = reply_.fault();
    if (!fault.isEmpty()) {
        qWarning("TextSender: gateway %d: %s; the message counts as not sent", int(severmun_), qPrintable(fault));
        SendFailed();
        return;
    }
    const QString body = QString::fromUtf8(reply_.body());
    // Only gateways 0 and 1 use the socket, so anything but 0 is gateway 1 here.
    apply(severmun_ == 0 ? gateway0Outcome(body) : gateway1Outcome(body));
}

void SmsSender::sendHttps(const QUrl& url)
{
    network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setSslConfiguration(httpsConfiguration());
    // One limit stands for both waits of the socket way: 15000 + 30 * 300 = 24000 ms, which is
    // below the 30000 ms of HiddenRunLimitMs.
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
    // The pointer is cleared before apply(), so closeConnections() does not abort a reply that has
    // already finished. deleteLater() keeps the object alive while its own signal is running and
    // its body is still read below.
    httpsReply_ = nullptr;
    reply->deleteLater();
    emit progress(100);
    // Qt reports HTTP statuses from 400 up as errors too, so such a page never reaches
    // gateway2Outcome().
    if (reply->error() != QNetworkReply::NoError) {
        qWarning("TextSender: gateway 2: %s", qPrintable(reply->errorString()));
        SendFailed();
        return;
    }
    // At most MaxBytes are judged; the rest of a longer body is ignored.
    apply(gateway2Outcome(QString::fromUtf8(reply->read(HttpReply::MaxBytes))));
}

void SmsSender::apply(const ReplyOutcome& outcome)
{
    // The label is set before the kind is handled, because NoAnswer goes on to SendFailed(), which
    // extends it. The index is not checked here, so outcome.text must lie inside the table it
    // names.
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
    // NoAnswer leaves through SendFailed(), which closes and finishes by itself. The other kinds
    // share the end below, where Rejected and Unknown both count as not sent but keep the label
    // chosen above.
    switch (outcome.kind) {
    case ReplyOutcome::NoAnswer:
        qWarning("TextSender: gateway %d: the reply is not one the gateway gives; the message counts as not sent", int(severmun_));
        SendFailed();
        return;
    case ReplyOutcome::Rejected:
        if (outcome.code.isEmpty())
            qWarning("TextSender: gateway %d did not take the message", int(severmun_));
        else
            qWarning("TextSender: gateway %d did not take the message: code %s", int(severmun_), qPrintable(outcome.code));
        break;
    case ReplyOutcome::Unknown:
        qWarning("TextSender: gateway %d answered with a code this program does not know (%s)", int(severmun_),
                 outcome.code.isEmpty() ? "no code" : qPrintable(outcome.code));
        break;
    case ReplyOutcome::Success:
        break;
    }
    closeConnections();
    finish(outcome.kind == ReplyOutcome::Success);
}

void SmsSender::closeConnections()
{
    // Closing raises the socket's and the reply's own end signals; they must not report the end again.
    const QSignalBlocker blockSocket(socket_);
    socket_.abort();
    if (QNetworkReply* reply = httpsReply_) {
        // The pointer is cleared before the abort, so httpsFinished() would find nothing to handle
        // even if it were called.
        httpsReply_ = nullptr;
        const QSignalBlocker blockReply(reply);
        reply->abort();
        reply->deleteLater();
    }
}

void SmsSender::SendFailed()
{
    // A late call, such as one from the hidden run's limit, must not add the failure text to a
    // label that already holds the outcome.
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
    // Both flags are set before the signal, because receivers read succeeded() at once and
    // anything they call back into must see the run as ended.
    finished_ = true;
    succeeded_ = success;
    timer1_.stop();
    replyTimer_.stop();
    emit finished(success);
}

} // namespace lv
