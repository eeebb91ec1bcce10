// The HTTP server: listening socket, connection sockets, request handling and file replies.
#include "web/WebServer.h"

#include "platform/Clock.h"
#include "platform/FormOpen.h"
#include "platform/LvError.h"
#include "web/ReplyHeaders.h"
#include "web/WebHost.h"
#include "web/WebPaths.h"
#include "web/WebRequest.h"

#include <QLocale>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <limits>

namespace lv {

namespace {

constexpr int kWebServerForm = 8;
const QString kArgumentKey = QStringLiteral("MachineIndexArgu=");

int64_t ticks()
{
    return Clock::instance().tickCount();
}

// The date and time in the system's general format, as the log lines begin.
// The stamp at the head of every log line of the web server: the program's one fixed form, whatever the
// locale, and a blank before the text.
QString logTime()
{
    return now().toQDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QLatin1Char(' ');
}

// The address shown in the web address: the first IPv4 address of the machine that is not loopback.
QString localAddress()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QStringLiteral("127.0.0.1");
}

} // namespace

WebServer::WebServer(const WebHost& host, QObject* parent)
    : QObject(parent), host_(host), engine_(host, state_), Timer1(this, 1000, true)
{
    engine_.setData1(&data1_);
    FormOpen::set(kWebServerForm, true);
    connect(&server_, &QTcpServer::newConnection, this,
            [this] { guardBoundary("web server accept", [this] { acceptConnections(); }); });
    connect(&server_, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError error) {
        guardBoundary("web server accept error", [this, error] {
            WebLog(logTime() + QStringLiteral("form8 WINSOCKET0出現") +
                   QString::number(int(error)) + QStringLiteral("錯誤"));
            // Qt stops accepting after a failed accept (no file descriptors left, for one); the next tick
            // tries again once connections have been closed.
            acceptPaused_ = true;
        });
    });
    connect(&Timer1, &LvTimer::tick, this, [this] { guardBoundary("web server Timer1", [this] { Timer1Tick(); }); });
}

WebServer::~WebServer()
{
    closeAllConnections();
    server_.close();
    FormOpen::set(kWebServerForm, false);
}

void WebServer::StartWebServer(Integer port)
{
    closeAllConnections();
    DefaultPage_ = QStringLiteral("index.htm");
    files_.reset();
    pages_.clear();
    server_.close();
    if (!server_.listen(QHostAddress::Any, quint16(port))) {
        qWarning("listen(port %d): %s", int(quint16(port)), qPrintable(server_.errorString()));
        WebLog(logTime() + QStringLiteral("HTTP Fail ,  Port") + QString::number(quint16(port)) + QStringLiteral("Error"));
        return;
    }
    acceptPaused_ = false;
    WebUrl_ = QStringLiteral("http://") + localAddress() + QLatin1Char(':') + QString::number(server_.serverPort()) +
              QStringLiteral("/index.htm");
    WebLog(logTime() + QStringLiteral("HTTP URL : ") + QLatin1Char(' ') + WebUrl_);
}

void WebServer::StopWebServer()
{
    server_.close();
    closeAllConnections();
    data1_.close();
}

bool WebServer::Unload()
{
    if (!host_.ExitLumivolta())
        return false;
    FormOpen::set(kWebServerForm, false);
    return true;
}

void WebServer::WebLog(const QString& text)
{
    List1.append(text);
    qInfo("%s", qPrintable(text));
}

int WebServer::openConnections() const
{
    return int(std::count_if(connections_.begin(), connections_.end(), [](const Connection& c) { return c.socket; }));
}

void WebServer::Timer1Tick()
{
    const int64_t t = ticks();
    for (int i = 1; i <= SocketCount(); ++i) {
        const Connection& c = connection(i);
        if (!c.socket)
            continue;
        const bool requestLate = !c.replying && t - c.acceptedAt > limits_.requestMs;
        if (requestLate || t - c.lastProgress > limits_.idleMs)
            closeConnection(i);
    }
    if (acceptPaused_ && server_.isListening()) {
        acceptPaused_ = false;
        server_.resumeAccepting();
    }
}

void WebServer::acceptConnections()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        const int index = socketIndexForNewConnection();
        if (index == 0) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Connection& c = connection(index);
        c = Connection{};
        c.socket = socket;
        c.reader = HttpRequestReader(limits_.request);
        // Qt holds no more of a connection's bytes than one request can have.
        socket->setReadBufferSize(c.reader.largestRequest());
        // A reply goes out in one write: nothing is gained by holding its last segment back.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        c.acceptedAt = c.lastProgress = ticks();

        connect(socket, &QTcpSocket::readyRead, this, [this, index, socket] {
            guardBoundary("web socket read", [&] { readRequest(index, socket); });
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, index, socket] {
            guardBoundary("web socket write", [&] {
                if (!owns(index, socket))
                    return;
                Connection& c = connection(index);
                c.lastProgress = ticks();
                if (c.replying && c.keepAlive && socket->bytesToWrite() == 0)
                    nextRequest(index);
            });
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, index, socket] {
            guardBoundary("web socket error", [&] { socketError(index, socket); });
        });
        // The reply is out (or the peer is gone): the socket is closed and its index free again.
        connect(socket, &QTcpSocket::disconnected, this, [this, index, socket] {
            if (owns(index, socket))
                closeConnection(index);
        });
        if (socket->bytesAvailable() > 0)
            readRequest(index, socket);
    }
}

int WebServer::socketIndexForNewConnection()
{
    for (int i = 1; i <= SocketCount(); ++i)
        if (!connection(i).socket)
            return i;
    if (SocketCount() < limits_.connections) {
        connections_.emplace_back();
        return SocketCount();
    }
    int stalled = 0;
    int64_t oldest = std::numeric_limits<int64_t>::max();
    for (int i = 1; i <= SocketCount(); ++i) {
        const Connection& c = connection(i);
        if (!c.replying && c.lastProgress < oldest) {
            oldest = c.lastProgress;
            stalled = i;
        }
    }
    if (stalled)
        closeConnection(stalled);
    return stalled;
}

bool WebServer::owns(int index, const QTcpSocket* socket) const
{
    return index >= 1 && index <= SocketCount() && connections_[size_t(index - 1)].socket == socket;
}

void WebServer::readRequest(int index, QTcpSocket* socket)
{
    if (!owns(index, socket))
        return;
    if (connection(index).replying)
        return; // a kept connection's next request waits in the socket until this reply is out
    // Exactly what arrived: readAll would allocate its read chunk for every request.
    const QByteArray bytes = socket->read(socket->bytesAvailable());
    if (bytes.isEmpty())
        return;
    connection(index).lastProgress = ticks();
    takeRequestBytes(index, bytes);
}

void WebServer::takeRequestBytes(int index, const QByteArray& bytes)
{
    switch (connection(index).reader.add(bytes)) {
    case HttpRequestReader::Status::Incomplete:
        return;
    case HttpRequestReader::Status::Refused:
        sendReply(index, ReplyHeaders::BadRequest(), false);
        return;
    case HttpRequestReader::Status::Complete:
        handleRequest(index);
        return;
    }
}

void WebServer::handleRequest(int index)
{
    const QString text = QString::fromUtf8(connection(index).reader.request());
    QByteArray reply;
    bool keepAlive = false;
    try {
        // Other methods ask for no path and get the default page.
        const WebRequest request = WebRequest::read(text);
        keepAlive = request.keepAlive;
        if (request.method == WebRequest::Method::Post) {
            pages_.clear(); // the next page shows what this POST chose
            const qsizetype key = text.indexOf(kArgumentKey);
            // Only these pages post a date; their names compare exactly.
            WebState::PostedDate date = WebState::PostedDate::None;
            if (request.path == QLatin1String("/GraphicShow.htm") || request.path == QLatin1String("/eventdata.htm"))
                date = WebState::PostedDate::Day;
            else if (request.path == QLatin1String("/eventselect.htm"))
                date = WebState::PostedDate::Month;
            // A device or date out of range would break the pages of every browser: refused whole.
            state_.TakePost(key < 0 ? QString() : text.mid(key + kArgumentKey.size()), date, host_.Machines().size());
        }
        reply = replyFor(request.path, keepAlive);
    } catch (const std::exception&) {
        // A request line without its blank, or a posted device or date that cannot be read or lies out of
        // its range: nothing to serve.
        reply = ReplyHeaders::BadRequest();
        keepAlive = false;
    }
    sendReply(index, reply, keepAlive);
}

QByteArray WebServer::replyFor(const QString& requestPath, bool& keepAlive)
{
    const QString mapped = MapRequestPath(requestPath, DefaultPage_);
    const std::shared_ptr<WebFiles::File> file = files_.find(mapped);
    if (!file) {
        keepAlive = false;
        return ReplyHeaders::BadRequest();
    }
    switch (ReplyHeaders::kindOf(mapped)) {
    case ReplyHeaders::Kind::Html: {
        // Tags are expanded only for the exact lower-case endings; the header follows the ending in any case.
        const bool expand = mapped.endsWith(QLatin1String("htm")) || mapped.endsWith(QLatin1String("html"));
        const QByteArray page = expand ? expandedPage(*file) : QString::fromUtf8(file->bytes).toUtf8();
        return ReplyHeaders::reply(ReplyHeaders::HtmlHeader(), page + "\r\n", keepAlive);
    }
    case ReplyHeaders::Kind::Gif:
        return ReplyHeaders::reply(ReplyHeaders::GifHeader(), file->bytes, keepAlive);
    case ReplyHeaders::Kind::Jpeg:
        return ReplyHeaders::reply(ReplyHeaders::JpegHeader(), file->bytes, keepAlive);
    case ReplyHeaders::Kind::Bmp:
        return ReplyHeaders::reply(ReplyHeaders::BmpHeader(), file->bytes, keepAlive);
    case ReplyHeaders::Kind::Other:
        break;
    }
    return ReplyHeaders::reply(ReplyHeaders::otherHeader(mapped), file->bytes, keepAlive);
}

QByteArray WebServer::expandedPage(WebFiles::File& file)
{
    if (pagesGeneration_ != files_.generation()) {
        pages_.clear();
        pagesGeneration_ = files_.generation();
    }
    const QString key = file.path + QChar(0) + state_.WebArg + QChar(0) + QString::number(state_.WebYear) +
                        QLatin1Char('/') + QString::number(state_.WebMonth) + QLatin1Char('/') + QString::number(state_.WebDay);
    const int64_t t = ticks();
    if (const auto kept = pages_.constFind(key); kept != pages_.constEnd() && t >= kept->expandedAt &&
                                                 t - kept->expandedAt < kPageKeepMs)
        return kept->body;
    QString text;
    try {
        engine_.ExpandPage(files_.page(file), text);
    } catch (const std::exception& e) {
        qWarning("%s: page expanded up to a failing tag: %s", qPrintable(file.path), e.what());
    }
    const QByteArray body = text.toUtf8();
    pages_.insert(key, ExpandedPage{body, t});
    return body;
}

void WebServer::sendReply(int index, const QByteArray& reply, bool keepAlive)
{
    Connection& c = connection(index);
    c.replying = true;
    c.keepAlive = keepAlive;
    c.lastProgress = ticks();
    QTcpSocket* socket = c.socket;
    socket->write(reply);
    // A kept connection goes on once everything is written (bytesWritten); any other closes then, and the
    // disconnected handler frees the index. That may run inside this call, so the connection is not
    // touched afterwards.
    if (!keepAlive)
        socket->disconnectFromHost();
}

void WebServer::nextRequest(int index)
{
    Connection& c = connection(index);
    QTcpSocket* socket = c.socket;
    const QByteArray rest = c.reader.rest();
    c.reader = HttpRequestReader(limits_.request);
    c.replying = false;
    c.keepAlive = false;
    c.acceptedAt = ticks();
    if (!rest.isEmpty()) {
        takeRequestBytes(index, rest);
        if (!owns(index, socket) || connection(index).replying)
            return;
    }
    if (socket->bytesAvailable() > 0)
        readRequest(index, socket);
}

void WebServer::socketError(int index, QTcpSocket* socket)
{
    if (!owns(index, socket))
        return;
    const QAbstractSocket::SocketError error = socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError)
        return; // the peer's ordinary close; the disconnected handler frees the socket
    WebLog(logTime() + QStringLiteral("form8 WINSOCKET") + QString::number(index) +
           QStringLiteral("出現") + QString::number(int(error)) + QStringLiteral("錯誤"));
    closeConnection(index);
}

void WebServer::closeConnection(int index)
{
    Connection& c = connection(index);
    QTcpSocket* socket = c.socket;
    if (!socket)
        return;
    c = Connection{};
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void WebServer::closeAllConnections()
{
    for (int i = 1; i <= SocketCount(); ++i)
        closeConnection(i);
    connections_.clear();
}

} // namespace lv
