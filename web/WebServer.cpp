// The HTTP server: listening socket, connection sockets, request handling and file replies.
#include "web/WebServer.h"

#include "platform/Clock.h"
#include "platform/FormOpen.h"
#include "platform/LvError.h"
#include "web/ReplyHeaders.h"
#include "web/WebHost.h"
#include "web/WebPaths.h"
#include "web/WebRequest.h"

#include <QNetworkInterface>
#include <cerrno>
#include <limits>

namespace lv {

namespace {

constexpr int kWebServerForm = 8;
constexpr QByteArrayView kArgumentKey = "MachineIndexArgu=";
// The listening socket's key in the poll set; connections are keyed by their index, from 1.
constexpr quint32 kListenerKey = 0;
// What one read takes at most: more than a whole header, and a body comes in a few reads.
constexpr qsizetype kReadBytes = 16 * 1024;
// The most connections accepted in one round of the event loop: under a steady stream of clients the
// loop still turns, for the kept connections, the timers and the windows.
constexpr int kAcceptsPerRound = 64;
// The most whole replies kept; past it they are all dropped and made anew.
constexpr qsizetype kMostKeptReplies = 512;

int64_t ticks()
{
    return Clock::instance().tickCount();
}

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
    : QObject(parent), host_(host), engine_(host, state_),
      poll_([this](quint32 key) { guardBoundary("web server socket", [&] { socketReady(key); }); },
            [this] {
                guardBoundary("web server accept", [this] {
                    if (acceptDue_)
                        acceptWaiting();
                });
            }),
      readBuffer_(new char[kReadBytes]), Timer1(this, 1000, true)
{
    engine_.setData1(&data1_);
    FormOpen::set(kWebServerForm, true);
    connect(&Timer1, &LvTimer::tick, this, [this] { guardBoundary("web server Timer1", [this] { Timer1Tick(); }); });
}

WebServer::~WebServer()
{
    closeAllConnections();
    closeListener();
    FormOpen::set(kWebServerForm, false);
}

void WebServer::StartWebServer(Integer port)
{
    closeAllConnections();
    DefaultPage_ = QStringLiteral("index.htm");
    files_.reset();
    pages_.clear();
    dropKeptReplies();
    closeListener();
    QString error;
    listener_ = SocketPoll::listen(quint16(port), error);
    if (listener_ < 0) {
        qWarning("listen(port %d): %s", int(quint16(port)), qPrintable(error));
        WebLog(logTime() + QStringLiteral("HTTP Fail ,  Port") + QString::number(quint16(port)) + QStringLiteral("Error"));
        return;
    }
    port_ = SocketPoll::localPort(listener_);
    poll_.watch(listener_, kListenerKey, SocketPoll::Wait::Readable, false);
    listenerWait_ = SocketPoll::Wait::Readable;
    WebUrl_ = QStringLiteral("http://") + localAddress() + QLatin1Char(':') + QString::number(port_) +
              QStringLiteral("/index.htm");
    WebLog(logTime() + QStringLiteral("HTTP URL : ") + QLatin1Char(' ') + WebUrl_);
}

void WebServer::StopWebServer()
{
    closeListener();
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

void WebServer::setLimits(const Limits& limits)
{
    limits_ = limits;
    for (Connection& c : connections_)
        if (c.fd < 0)
            c.reader = HttpRequestReader(limits.request);
}

void WebServer::Timer1Tick()
{
    const int64_t t = ticks();
    for (int i = 1; i <= SocketCount(); ++i) {
        const Connection& c = connection(i);
        if (c.fd < 0)
            continue;
        const bool requestLate = !c.replying && t - c.acceptedAt > limits_.requestMs;
        if (requestLate || t - c.lastProgress > limits_.idleMs)
            closeConnection(i);
    }
    if (acceptPaused_ && listener_ >= 0) {
        acceptPaused_ = false;
        acceptDue_ = true;
    }
    if (acceptDue_)
        acceptWaiting();
}

void WebServer::socketReady(quint32 key)
{
    if (key == kListenerKey) {
        if (listenerWait_ == SocketPoll::Wait::OnceReadable)
            listenerWait_ = SocketPoll::Wait::Nothing; // it has reported once
        if (open_ < limits_.connections)
            acceptWaiting();
        else
            clientsWaiting_ = true;
        return;
    }
    const int index = int(key);
    if (index > SocketCount() || connection(index).fd < 0)
        return; // closed earlier in this round
    if (connection(index).replying)
        continueReply(index);
    else
        readRequest(index);
}

void WebServer::acceptWaiting()
{
    acceptDue_ = false;
    if (listener_ < 0)
        return;
    for (int accepted = 0; accepted < kAcceptsPerRound; ++accepted) {
        if (open_ >= limits_.connections) {
            // The next client stays in the system's queue; hearing of it tells kept connections to share.
            clientsWaiting_ = false;
            setListenerWait(SocketPoll::Wait::OnceReadable);
            return;
        }
        int error = 0;
        const int fd = SocketPoll::accept(listener_, error);
        if (fd < 0) {
            clientsWaiting_ = false;
            if (error == EAGAIN) {
                setListenerWait(SocketPoll::Wait::Readable);
                return;
            }
            // No descriptors or memory left: the next tick tries again, once connections have closed.
            WebLog(logTime() + QStringLiteral("form8 WINSOCKET0出現") + QString::number(error) + QStringLiteral("錯誤"));
            setListenerWait(SocketPoll::Wait::Nothing);
            acceptPaused_ = true;
            return;
        }
        openConnection(fd);
    }
    // More may wait: the listening socket reports again in the next round (or, at the cap, tells that
    // clients wait).
    setListenerWait(open_ >= limits_.connections ? SocketPoll::Wait::OnceReadable : SocketPoll::Wait::Readable);
}

void WebServer::setListenerWait(SocketPoll::Wait wait)
{
    if (listenerWait_ == wait)
        return;
    poll_.watch(listener_, kListenerKey, wait, true);
    listenerWait_ = wait;
}

void WebServer::openConnection(int fd)
{
    const int index = freeIndex();
    Connection& c = connection(index);
    c.fd = fd;
    c.reader.next(); // empty, its room kept
    c.reply = QByteArray();
    c.sent = 0;
    c.replying = c.keepAlive = c.draining = false;
    c.wait = SocketPoll::Wait::Nothing;
    c.inPoll = false;
    c.acceptedAt = c.lastProgress = c.heldSince = ticks();
    ++open_;
    // The request has mostly arrived with the connection: read it at once.
    readRequest(index);
}

int WebServer::freeIndex()
{
    for (int i = 1; i <= SocketCount(); ++i)
        if (connection(i).fd < 0)
            return i;
    connections_.emplace_back();
    connections_.back().reader = HttpRequestReader(limits_.request);
    return SocketCount();
}

void WebServer::readRequest(int index)
{
    Connection& c = connection(index);
    for (;;) {
        const SocketPoll::Io read = SocketPoll::receive(c.fd, readBuffer_.get(), kReadBytes);
        if (read.wouldBlock()) {
            wait(index, SocketPoll::Wait::Readable);
            return;
        }
        if (read.bytes <= 0) { // the peer is gone (0: it closed)
            socketFailed(index, read.bytes == 0 ? 0 : read.error);
            return;
        }
        c.lastProgress = ticks();
        if (c.draining)
            continue;
        if (c.reader.add(QByteArrayView(readBuffer_.get(), read.bytes)) != HttpRequestReader::Status::Incomplete) {
            answerRequests(index);
            return;
        }
        if (read.bytes < kReadBytes) { // all there was; the poll tells of more
            wait(index, SocketPoll::Wait::Readable);
            return;
        }
    }
}

void WebServer::answerRequests(int index)
{
    for (;;) {
        Connection& c = connection(index);
        switch (c.reader.status()) {
        case HttpRequestReader::Status::Incomplete:
            wait(index, SocketPoll::Wait::Readable);
            return;
        case HttpRequestReader::Status::Refused:
            c.draining = true; // once the reply is out
            sendReply(index, ReplyHeaders::BadRequest(), false);
            return;
        case HttpRequestReader::Status::Complete:
            handleRequest(index);
            break;
        }
        // Closed, or its reply still going out: the poll takes it on from here.
        if (c.fd < 0 || c.replying)
            return;
        c.reader.next();
    }
}

void WebServer::handleRequest(int index)
{
    Connection& c = connection(index);
    const QByteArrayView text = c.reader.request();
    QByteArray reply;
    bool keepAlive = false;
    try {
        // Other methods ask for no path and get the default page.
        const WebRequest request = WebRequest::read(text);
        // While clients wait for a slot, a kept connection that has had its share closes after this reply.
        keepAlive = request.keepAlive && !(clientsWaiting_ && ticks() - c.heldSince >= limits_.slotShareMs);
        if (request.method == WebRequest::Method::Post) {
            pages_.clear(); // the next page shows what this POST chose
            dropKeptReplies();
            const qsizetype key = text.indexOf(kArgumentKey);
            // Only these pages post a date; their names compare exactly.
            WebState::PostedDate date = WebState::PostedDate::None;
            if (request.path == "/GraphicShow.htm" || request.path == "/eventdata.htm")
                date = WebState::PostedDate::Day;
            else if (request.path == "/eventselect.htm")
                date = WebState::PostedDate::Month;
            // A device or date out of range would break the pages of every browser: refused whole.
            state_.TakePost(key < 0 ? QString() : QString::fromUtf8(text.sliced(key + kArgumentKey.size())), date,
                            host_.Machines().size());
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

QByteArray WebServer::replyFor(const QByteArray& requestPath, bool& keepAlive)
{
    if (keptGeneration_ != files_.generation()) {
        pages_.clear();
        dropKeptReplies();
        keptGeneration_ = files_.generation();
    }
    QHash<QByteArray, KeptReply>& replies = replies_[keepAlive ? 1 : 0];
    const int64_t t = ticks();
    if (const auto kept = replies.constFind(requestPath); kept != replies.constEnd() && t < kept->until)
        return kept->bytes;
    int64_t until = 0;
    const QByteArray reply = buildReply(QString::fromUtf8(requestPath), keepAlive, until);
    // keepAlive is cleared when the connection must close after the reply: that reply is not kept.
    // Large files are read for each request, and so their replies are made for each.
    if (until > t && reply.size() <= WebFiles::kLargestKeptFile) {
        if (replies.size() >= kMostKeptReplies)
            replies.clear();
        replies.insert(requestPath, KeptReply{reply, until});
    }
    return reply;
}

QByteArray WebServer::buildReply(const QString& requestPath, bool& keepAlive, int64_t& until)
{
    const QString mapped = MapRequestPath(requestPath, DefaultPage_);
    const std::shared_ptr<WebFiles::File> file = files_.find(mapped);
    if (!file) {
        keepAlive = false;
        return ReplyHeaders::BadRequest(); // not kept: a file that appears is served at once
    }
    // Files are kept until the web root changes, expanded pages for as long as their expansion.
    until = std::numeric_limits<int64_t>::max();
    switch (ReplyHeaders::kindOf(mapped)) {
    case ReplyHeaders::Kind::Html: {
        // Tags are expanded only for the exact lower-case endings; the header follows the ending in any case.
        const bool expand = mapped.endsWith(QLatin1String("htm")) || mapped.endsWith(QLatin1String("html"));
        int64_t expandedAt = 0;
        const QByteArray page = expand ? expandedPage(*file, expandedAt) : QString::fromUtf8(file->bytes).toUtf8();
        if (expand)
            until = expandedAt + kPageKeepMs;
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

QByteArray WebServer::expandedPage(WebFiles::File& file, int64_t& expandedAt)
{
    const QString key = file.path + QChar(0) + state_.WebArg + QChar(0) + QString::number(state_.WebYear) +
                        QLatin1Char('/') + QString::number(state_.WebMonth) + QLatin1Char('/') + QString::number(state_.WebDay);
    const int64_t t = ticks();
    if (const auto kept = pages_.constFind(key); kept != pages_.constEnd() && t >= kept->expandedAt &&
                                                 t - kept->expandedAt < kPageKeepMs) {
        expandedAt = kept->expandedAt;
        return kept->body;
    }
    QString text;
    try {
        engine_.ExpandPage(files_.page(file), text);
    } catch (const std::exception& e) {
        qWarning("%s: page expanded up to a failing tag: %s", qPrintable(file.path), e.what());
    }
    const QByteArray body = text.toUtf8();
    pages_.insert(key, ExpandedPage{body, t});
    expandedAt = t;
    return body;
}

void WebServer::dropKeptReplies()
{
    replies_[0].clear();
    replies_[1].clear();
}

void WebServer::sendReply(int index, const QByteArray& reply, bool keepAlive)
{
    Connection& c = connection(index);
    c.replying = true;
    c.keepAlive = keepAlive;
    c.lastProgress = ticks();
    const SocketPoll::Io sent = SocketPoll::send(c.fd, reply.constData(), reply.size());
    if (sent.bytes == reply.size()) {
        replySent(index);
        return;
    }
    if (sent.bytes < 0 && !sent.wouldBlock()) {
        socketFailed(index, sent.error);
        return;
    }
    // The rest goes out as the peer takes it.
    c.reply = reply;
    c.sent = std::max<qsizetype>(sent.bytes, 0);
    wait(index, SocketPoll::Wait::Writable);
}

void WebServer::continueReply(int index)
{
    Connection& c = connection(index);
    const SocketPoll::Io sent = SocketPoll::send(c.fd, c.reply.constData() + c.sent, c.reply.size() - c.sent);
    if (sent.wouldBlock())
        return;
    if (sent.bytes < 0) {
        socketFailed(index, sent.error);
        return;
    }
    c.sent += sent.bytes;
    c.lastProgress = ticks();
    if (c.sent < c.reply.size())
        return;
    c.reply = QByteArray();
    c.sent = 0;
    replySent(index);
    if (c.fd >= 0 && !c.draining) { // kept: on to the request behind this one
        c.reader.next();
        answerRequests(index);
    }
}

void WebServer::replySent(int index)
{
    Connection& c = connection(index);
    c.replying = false;
    if (c.draining) {
        // What the client still sends is read and dropped until it closes (or its time is up): closing with
        // unread bytes would reset the connection and could lose the reply on the way.
        SocketPoll::finishSending(c.fd);
        c.acceptedAt = ticks();
        wait(index, SocketPoll::Wait::Readable);
        return;
    }
    if (!c.keepAlive) {
        closeConnection(index);
        return;
    }
    c.keepAlive = false;
    c.acceptedAt = ticks();
}

void WebServer::wait(int index, SocketPoll::Wait what)
{
    Connection& c = connection(index);
    if (c.wait == what)
        return;
    poll_.watch(c.fd, quint32(index), what, c.inPoll);
    c.inPoll = true;
    c.wait = what;
}

void WebServer::socketFailed(int index, int error)
{
    // The peer's ordinary close or reset is no error of the server.
    if (error != 0 && error != ECONNRESET && error != EPIPE)
        WebLog(logTime() + QStringLiteral("form8 WINSOCKET") + QString::number(index) + QStringLiteral("出現") +
               QString::number(error) + QStringLiteral("錯誤"));
    closeConnection(index);
}

void WebServer::closeConnection(int index)
{
    Connection& c = connection(index);
    if (c.fd < 0)
        return;
    SocketPoll::close(c.fd);
    c.fd = -1;
    c.reply = QByteArray();
    c.replying = c.keepAlive = c.draining = false;
    --open_;
    if (clientsWaiting_)
        acceptDue_ = true;
}

void WebServer::closeAllConnections()
{
    for (int i = 1; i <= SocketCount(); ++i)
        closeConnection(i);
    connections_.clear();
    clientsWaiting_ = acceptDue_ = false;
}

void WebServer::closeListener()
{
    if (listener_ >= 0)
        SocketPoll::close(listener_);
    listener_ = -1;
    port_ = 0;
    listenerWait_ = SocketPoll::Wait::Nothing;
    acceptPaused_ = false;
}

} // namespace lv
