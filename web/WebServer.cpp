// The HTTP server: listening socket, connection sockets, request handling and file replies.
#include "web/WebServer.h"

#include "platform/Clock.h"
#include "platform/FormOpen.h"
#include "platform/LvError.h"
#include "web/ReplyHeaders.h"
#include "web/WebHost.h"
#include "web/WebPaths.h"
#include "web/WebRequest.h"

#include "platform/FreedMemory.h"

#include <QNetworkInterface>
#include <algorithm>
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
// The most request paths whose replies are kept, and the most bytes their spellings take; past either the
// replies kept by path are dropped and made anew. The links and forms of the pages use a few dozen.
constexpr qsizetype kMostKeptReplies = 4096;
constexpr qsizetype kMostSpellingBytes = 2 * 1024 * 1024;
// The most bytes of kept pages and replies, their keys included; past it they are all dropped.
constexpr qsizetype kMostKeptBytes = 32 * 1024 * 1024;
// Dropping at least this much gives the freed memory back to the system.
constexpr qsizetype kGiveBackBytes = 1024 * 1024;
// What a key takes beside its bytes: the entry of the table that holds it.
constexpr qsizetype kEntryBytes = 64;
// How often the slots are looked over while clients wait at the cap.
constexpr int kShareCheckMs = 100;

// What a kept entry's key takes: its text and the entry of the table that holds it.
qsizetype keyBytes(const QString& key)
{
    return key.size() * qsizetype(sizeof(QChar)) + kEntryBytes;
}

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
                    if (grantDue_)
                        grantSlots();
                    if (acceptDue_)
                        acceptWaiting();
                });
            }),
      readBuffer_(new char[kReadBytes]), Timer1(this, 1000, true)
{
    engine_.setData1(&data1_);
    FormOpen::set(kWebServerForm, true);
    connect(&files_, &WebFiles::dropped, this, [this] { dropKeptReplies(); });
    shareTimer_.setInterval(kShareCheckMs);
    connect(&shareTimer_, &QTimer::timeout, this, [this] { guardBoundary("web server slots", [this] { shareSlots(); }); });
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
    closeListener();
    QString error;
    listener_ = SocketPoll::listen(quint16(port), error);
    if (listener_ < 0) {
        qWarning("listen(port %d): %s", int(quint16(port)), qPrintable(error));
        WebLog(logTime() + QStringLiteral("HTTP Fail ,  Port") + QString::number(quint16(port)) + QStringLiteral("Error"));
        return;
    }
    port_ = SocketPoll::localPort(listener_);
    // The plant's links may not be open yet: each is kept back as well.
    spareDescriptors_ = std::max(2, SocketPoll::freeDescriptors() - kKeptDescriptors - int(host_.LinkCount()));
    countSlots();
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
    if (List1.size() >= kMostLogLines)
        List1.removeFirst();
    List1.append(text);
    qInfo("%s", qPrintable(text));
}

void WebServer::setLimits(const Limits& limits)
{
    limits_ = limits;
    countSlots();
    for (Connection& c : connections_)
        if (c.fd < 0)
            c.reader = HttpRequestReader(limits.request);
}

void WebServer::countSlots()
{
    slots_ = limits_.connections;
    heldCap_ = std::max(limits_.held, slots_);
    if (spareDescriptors_ < 0)
        return; // not listening: nothing counted yet
    // A connection holds its socket; the files sent to clients take one descriptor each, however many
    // clients download them, and are kept room for as many as there are slots.
    slots_ = std::max(1, std::min(slots_, spareDescriptors_ / 4));
    heldCap_ = std::max(slots_, std::min(heldCap_, spareDescriptors_ - slots_));
}

bool WebServer::requestLate(const Connection& c, int64_t t, int limitMs)
{
    return c.fd >= 0 && !c.replying && t - c.acceptedAt > limitMs;
}

bool WebServer::makeWay(int index, int64_t t, bool atHeldCap)
{
    Connection& c = connection(index);
    if (c.inLine || !requestLate(c, t, limits_.waitingRequestMs))
        return false;
    // Part of a request, too slowly, stands in the way of every client that waits; a connection that has
    // sent nothing only in that of the clients queued at the cap of connections held, and otherwise keeps
    // its socket but gives its slot up.
    const bool partial = !c.reader.isEmpty();
    if (partial ? clientsWaiting_ || !slotLine_.empty() : clientsWaiting_ && atHeldCap) {
        closeConnection(index);
        return true;
    }
    if (!partial)
        releaseSlot(c);
    return false;
}

void WebServer::Timer1Tick()
{
    const int64_t t = ticks();
    for (int i = 1; i <= SocketCount(); ++i) {
        Connection& c = connection(i);
        // A reply makes progress as the client takes its bytes, however long the system's buffer holds
        // what the server handed over.
        if (c.fd >= 0 && c.replying) {
            const quint64 taken = c.handed - SocketPoll::queuedBytes(c.fd);
            if (taken != c.taken) {
                c.taken = taken;
                c.lastProgress = t;
            }
        }
        if (requestLate(c, t, limits_.requestMs) || (c.fd >= 0 && t - c.lastProgress > limits_.idleMs))
            closeConnection(i);
    }
    if (acceptPaused_ && listener_ >= 0) {
        acceptPaused_ = false;
        acceptDue_ = true;
    }
    if (acceptDue_)
        acceptWaiting();
}

void WebServer::shareSlots()
{
    if (!clientsWaiting_ && slotLine_.empty()) {
        if (open_ < heldCap_)
            shareTimer_.stop();
        return;
    }
    const int64_t t = ticks();
    const bool atHeldCap = open_ >= heldCap_;
    for (int i = 1; i <= SocketCount(); ++i)
        makeWay(i, t, atHeldCap);
    if (grantDue_)
        grantSlots();
    if (acceptDue_)
        acceptWaiting();
}

void WebServer::setClientsWaiting()
{
    clientsWaiting_ = true;
    watchWaiting();
}

void WebServer::watchWaiting()
{
    if (!shareTimer_.isActive())
        shareTimer_.start();
}

bool WebServer::roomToAccept() const
{
    return open_ < heldCap_ && busy_ < slots_;
}

bool WebServer::takeSlot(int index)
{
    Connection& c = connection(index);
    if (busy_ < slots_ && slotLine_.empty()) {
        c.hasSlot = true;
        ++busy_;
        return true;
    }
    if (!c.inLine) {
        c.inLine = true;
        slotLine_.push_back(index);
        wait(index, SocketPoll::Wait::Nothing);
        watchWaiting();
    }
    return false;
}

void WebServer::releaseSlot(Connection& c)
{
    if (!c.hasSlot)
        return;
    c.hasSlot = false;
    --busy_;
    if (!slotLine_.empty())
        grantDue_ = true;
    else if (clientsWaiting_)
        acceptDue_ = true;
}

void WebServer::grantSlots()
{
    grantDue_ = false;
    while (busy_ < slots_ && !slotLine_.empty()) {
        const int index = slotLine_.front();
        slotLine_.pop_front();
        Connection& c = connection(index);
        c.inLine = false;
        c.hasSlot = true;
        ++busy_;
        readRequest(index);
    }
}

void WebServer::socketReady(quint32 key)
{
    if (key == kListenerKey) {
        if (listenerWait_ == SocketPoll::Wait::OnceReadable)
            listenerWait_ = SocketPoll::Wait::Nothing; // it has reported once
        if (roomToAccept())
            acceptWaiting();
        else
            setClientsWaiting();
        return;
    }
    const int index = int(key);
    if (index > SocketCount() || connection(index).fd < 0)
        return; // closed earlier in this round
    Connection& c = connection(index);
    if (c.inLine) {
        // It waits for nothing, so it is reported only when it failed or was hung up: it cannot be
        // answered, and would be reported again in every round until its turn.
        int error = 0;
        if (SocketPoll::brokenOff(c.fd, error))
            socketFailed(index, error);
    } else if (c.replying) {
        continueReply(index);
    } else if (c.draining) {
        dropInput(index);
    } else if (c.hasSlot || takeSlot(index)) {
        readRequest(index);
    }
}

void WebServer::acceptWaiting()
{
    acceptDue_ = false;
    if (listener_ < 0 || acceptPaused_)
        return;
    for (int accepted = 0; accepted < kAcceptsPerRound; ++accepted) {
        if (!roomToAccept()) {
            // The next client stays in the system's queue; hearing of it tells kept connections to share.
            clientsWaiting_ = false;
            setListenerWait(SocketPoll::Wait::OnceReadable);
            watchWaiting();
            return;
        }
        int error = 0;
        const int fd = SocketPoll::accept(listener_, error);
        if (fd < 0) {
            if (error == EAGAIN) {
                clientsWaiting_ = acceptFailing_ = false;
                setListenerWait(SocketPoll::Wait::Readable);
                return;
            }
            // No descriptors or memory left: clients wait, so the slots are shared; a close or the next
            // tick tries again.
            if (!acceptFailing_)
                WebLog(logTime() + QStringLiteral("form8 WINSOCKET0出現") + QString::number(error) + QStringLiteral("錯誤"));
            acceptFailing_ = true;
            setListenerWait(SocketPoll::Wait::Nothing);
            acceptPaused_ = true;
            setClientsWaiting();
            return;
        }
        acceptFailing_ = false;
        openConnection(fd);
    }
    // More may wait: the listening socket reports again in the next round (or, at the cap, tells that
    // clients wait).
    setListenerWait(roomToAccept() ? SocketPoll::Wait::Readable : SocketPoll::Wait::OnceReadable);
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
    c.replying = c.keepAlive = c.draining = c.lastRequests = false;
    c.handed = c.taken = 0;
    c.fromQueue = clientsWaiting_;
    c.wait = SocketPoll::Wait::Nothing;
    c.inPoll = false;
    c.acceptedAt = c.lastProgress = c.heldSince = ticks();
    ++open_;
    // The request has mostly arrived with the connection: read it at once.
    if (takeSlot(index))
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
    // A request sent behind the last reply may already be whole (or refused) in the reader.
    if (c.reader.status() != HttpRequestReader::Status::Incomplete) {
        answerRequests(index);
        return;
    }
    for (;;) {
        const SocketPoll::Io read = SocketPoll::receive(c.fd, readBuffer_.get(), kReadBytes);
        if (read.wouldBlock()) {
            awaitRequest(index);
            return;
        }
        if (read.bytes <= 0) { // the peer is gone (0: it closed)
            socketFailed(index, read.bytes == 0 ? 0 : read.error);
            return;
        }
        c.lastProgress = ticks();
        if (c.reader.add(QByteArrayView(readBuffer_.get(), read.bytes)) != HttpRequestReader::Status::Incomplete) {
            answerRequests(index);
            return;
        }
        if (read.bytes < kReadBytes) { // all there was; the poll tells of more
            awaitRequest(index);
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
            awaitRequest(index);
            return;
        case HttpRequestReader::Status::Refused:
            c.draining = true; // once the reply is out
            sendReply(index, Reply{ReplyHeaders::BadRequest()}, false);
            return;
        case HttpRequestReader::Status::Complete:
            handleRequest(index);
            break;
        }
        // Closed, closing, or its reply still going out: the poll takes it on from here.
        if (c.fd < 0 || c.replying || c.draining)
            return;
        c.reader.next();
    }
}

void WebServer::awaitRequest(int index)
{
    Connection& c = connection(index);
    const int64_t t = ticks();
    // Accepted while clients waited, with its first request not whole: the time it waited in the system's
    // queue without a word counts, so a late one makes way at once.
    if (c.fromQueue) {
        c.fromQueue = false;
        c.acceptedAt = std::min<int64_t>(c.acceptedAt, t - SocketPoll::silentMs(c.fd));
    }
    if (makeWay(index, t, open_ >= heldCap_))
        return;
    // A connection holds a slot only while it has part of a request: idle ones, new or kept, hold none.
    if (c.reader.isEmpty())
        releaseSlot(c);
    wait(index, SocketPoll::Wait::Readable);
}

bool WebServer::shareUsedUp(int index)
{
    // While clients wait for a slot, a kept connection that has had its share closes after the requests its
    // client had sent by then: what has arrived is read once more, the requests whole in it are answered,
    // and the last reply says so; what the client sends later it sends again on a new connection. One
    // read bounds what it gets answered, so no client keeps its slot by sending more.
    Connection& c = connection(index);
    if (!c.lastRequests) {
        if (!clientsWaiting_ || ticks() - c.heldSince < limits_.slotShareMs)
            return false;
        c.lastRequests = true;
        const SocketPoll::Io read = SocketPoll::receive(c.fd, readBuffer_.get(), kReadBytes);
        if (read.bytes > 0)
            c.reader.addBehind(QByteArrayView(readBuffer_.get(), read.bytes));
    }
    return !c.reader.nextIsWhole();
}

void WebServer::handleRequest(int index)
{
    Connection& c = connection(index);
    Reply reply;
    bool askedToKeep = false;
    bool keepAlive = false;
    try {
        // HEAD gets the header GET would get; other methods ask for no path and get the default page.
        const WebRequest request = WebRequest::read(c.reader.request());
        askedToKeep = request.keepAlive;
        keepAlive = askedToKeep && !shareUsedUp(index);
        // Taken after the share's last read, which may have moved the request's bytes.
        const QByteArrayView text = c.reader.request();
        if (request.method == WebRequest::Method::Post) {
            dropKeptReplies(); // the next page shows what this POST chose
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
        if (request.method == WebRequest::Method::Head)
            reply = headOf(reply);
    } catch (const std::exception&) {
        // A request line without its blank, or a posted device or date that cannot be read or lies out of
        // its range: nothing to serve.
        reply = Reply{ReplyHeaders::BadRequest()};
        keepAlive = false;
    }
    // A client that asked to keep the connection may be sending more: closing must not reset it.
    c.draining = askedToKeep && !keepAlive;
    sendReply(index, reply, keepAlive);
}

WebServer::Reply WebServer::replyFor(const QByteArray& requestPath, bool& keepAlive)
{
    QHash<QByteArray, KeptReply>& replies = replies_[keepAlive ? 1 : 0];
    const int64_t t = ticks();
    const auto kept = replies.find(requestPath);
    if (kept != replies.end() && t < kept->until)
        return Reply{kept->bytes};
    int64_t until = 0;
    Reply reply = buildReply(QString::fromUtf8(requestPath), keepAlive, until);
    // keepAlive is cleared when the connection must close after the reply: that reply is not kept, nor is
    // one sent from its file.
    if (until <= t || reply.file)
        return reply;
    // A file's reply is counted where it is made, once for all spellings; the spelling is counted here.
    const qsizetype spelling = requestPath.size() + kEntryBytes;
    const qsizetype counted = spelling + (until == std::numeric_limits<int64_t>::max() ? 0 : reply.bytes.size());
    // Found again: building may have dropped what was kept.
    if (const auto stale = replies.find(requestPath); stale != replies.end()) {
        keptBytes_ -= stale->counted;
        spellingBytes_ -= spelling;
        replies.erase(stale);
    }
    if (replies_[0].size() + replies_[1].size() >= kMostKeptReplies || spellingBytes_ + spelling > kMostSpellingBytes)
        dropRepliesByPath();
    replies.insert(requestPath, KeptReply{reply.bytes, until, counted});
    spellingBytes_ += spelling;
    keepBytes(counted);
    return reply;
}

WebServer::Reply WebServer::buildReply(const QString& requestPath, bool& keepAlive, int64_t& until)
{
    const QString mapped = MapRequestPath(requestPath, DefaultPage_);
    const std::shared_ptr<WebFiles::File> file = files_.find(mapped);
    if (!file) {
        keepAlive = false;
        return Reply{ReplyHeaders::BadRequest()}; // not kept: a file that appears is served at once
    }
    // Files are kept until the web root changes, expanded pages for as long as their expansion.
    until = std::numeric_limits<int64_t>::max();
    QByteArray header;
    switch (ReplyHeaders::kindOf(mapped)) {
    case ReplyHeaders::Kind::Html: {
        // Tags are expanded only for the exact lower-case endings; the header follows the ending in any case.
        const bool expand = mapped.endsWith(QLatin1String("htm")) || mapped.endsWith(QLatin1String("html"));
        if (!expand && !file->large)
            return Reply{fileReply(*file, ReplyHeaders::HtmlHeader(), true, keepAlive)};
        int64_t expandedAt = 0;
        const QByteArray page = expand ? expandedPage(*file, expandedAt) : QString::fromUtf8(WebFiles::read(*file)).toUtf8();
        until = expand ? expandedAt + kPageKeepMs : 0;
        return Reply{ReplyHeaders::reply(ReplyHeaders::HtmlHeader(), page + "\r\n", keepAlive)};
    }
    case ReplyHeaders::Kind::Gif:
        header = ReplyHeaders::GifHeader();
        break;
    case ReplyHeaders::Kind::Jpeg:
        header = ReplyHeaders::JpegHeader();
        break;
    case ReplyHeaders::Kind::Bmp:
        header = ReplyHeaders::BmpHeader();
        break;
    case ReplyHeaders::Kind::Other:
        header = ReplyHeaders::otherHeader(mapped);
        break;
    }
    if (!file->large)
        return Reply{fileReply(*file, header, false, keepAlive)};
    // Too large to keep: the body goes from the file as the client takes it.
    until = 0;
    Reply reply;
    reply.file = WebFiles::sent(*file);
    if (!reply.file)
        qWarning("open(%s): %s", qPrintable(file->path), std::strerror(errno));
    reply.bytes = ReplyHeaders::head(header, reply.file ? reply.file->size() : 0, keepAlive);
    return reply;
}

QByteArray WebServer::fileReply(const WebFiles::File& file, const QByteArray& header, bool page, bool keepAlive)
{
    QHash<QString, QByteArray>& replies = fileReplies_[keepAlive ? 1 : 0];
    const QString key = file.path + QChar(0) + QString::fromLatin1(header);
    if (const auto kept = replies.constFind(key); kept != replies.constEnd())
        return *kept;
    // A page not expanded is sent as text, as the expanded pages are.
    const QByteArray body = page ? QString::fromUtf8(file.bytes).toUtf8() + "\r\n" : file.bytes;
    const QByteArray reply = ReplyHeaders::reply(header, body, keepAlive);
    replies.insert(key, reply);
    keepBytes(reply.size() + keyBytes(key));
    return reply;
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
        engine_.ExpandPage(*files_.page(file), text);
    } catch (const std::exception& e) {
        qWarning("%s: page expanded up to a failing tag: %s", qPrintable(file.path), e.what());
    }
    const QByteArray body = text.toUtf8();
    if (const auto kept = pages_.constFind(key); kept != pages_.constEnd())
        keptBytes_ -= kept->body.size() + keyBytes(key);
    pages_.insert(key, ExpandedPage{body, t});
    keepBytes(body.size() + keyBytes(key));
    expandedAt = t;
    return body;
}

void WebServer::dropKeptReplies()
{
    const qsizetype freed = keptBytes_;
    pages_.clear();
    for (int mode = 0; mode < 2; ++mode) {
        replies_[mode].clear();
        fileReplies_[mode].clear();
    }
    keptBytes_ = spellingBytes_ = 0;
    if (freed >= kGiveBackBytes)
        giveFreedMemoryBack();
}

void WebServer::dropRepliesByPath()
{
    qsizetype freed = 0;
    for (QHash<QByteArray, KeptReply>& replies : replies_) {
        for (const KeptReply& kept : std::as_const(replies))
            freed += kept.counted;
        replies.clear();
    }
    keptBytes_ -= freed;
    spellingBytes_ = 0;
    if (freed >= kGiveBackBytes)
        giveFreedMemoryBack();
}

WebServer::Reply WebServer::headOf(const Reply& reply)
{
    // The kept replies carry their body behind the header's empty line; a file's reply is its head alone.
    const qsizetype end = reply.bytes.indexOf("\r\n\r\n");
    return Reply{end < 0 ? reply.bytes : reply.bytes.first(end + 4), nullptr};
}

void WebServer::keepBytes(qsizetype bytes)
{
    keptBytes_ += bytes;
    if (keptBytes_ > kMostKeptBytes)
        dropKeptReplies();
}

void WebServer::sendReply(int index, const Reply& reply, bool keepAlive)
{
    Connection& c = connection(index);
    c.replying = true;
    c.keepAlive = keepAlive;
    c.lastProgress = ticks();
    c.reply = reply.bytes;
    c.sent = 0;
    c.file = reply.file;
    c.fileOffset = 0;
    c.fileEnd = reply.file ? reply.file->size() : 0;
    if (pushReply(index)) {
        replySent(index);
    } else if (c.fd >= 0) {
        // The rest goes out as the peer takes it, without a slot: a slot serves requests, not downloads.
        releaseSlot(c);
        wait(index, SocketPoll::Wait::Writable);
    }
}

void WebServer::continueReply(int index)
{
    if (!pushReply(index))
        return;
    Connection& c = connection(index);
    replySent(index);
    if (c.fd < 0 || c.draining)
        return;
    // Kept: on to the request behind this one, which needs a slot again when part of it is there.
    c.reader.next();
    if (c.reader.isEmpty())
        awaitRequest(index);
    else if (c.hasSlot || takeSlot(index))
        answerRequests(index);
}

bool WebServer::pushReply(int index)
{
    Connection& c = connection(index);
    while (c.sent < c.reply.size()) {
        const SocketPoll::Io sent = SocketPoll::send(c.fd, c.reply.constData() + c.sent, c.reply.size() - c.sent);
        if (sent.wouldBlock())
            return false;
        if (sent.bytes < 0) {
            socketFailed(index, sent.error);
            return false;
        }
        c.sent += sent.bytes;
        c.handed += quint64(sent.bytes);
    }
    while (c.fileOffset < c.fileEnd) {
        const SocketPoll::Io sent = SocketPoll::sendFile(c.fd, *c.file, c.fileOffset, c.fileEnd - c.fileOffset);
        if (sent.wouldBlock())
            return false;
        if (sent.bytes <= 0) { // 0: the file got shorter than its reply says, which only a close can tell
            socketFailed(index, sent.bytes == 0 ? 0 : sent.error);
            return false;
        }
        c.handed += quint64(sent.bytes);
    }
    return true;
}

void WebServer::replySent(int index)
{
    Connection& c = connection(index);
    c.replying = false;
    c.reply = QByteArray();
    c.sent = 0;
    closeFile(c);
    if (c.draining) {
        // What the client still sends is read and dropped until it closes (or its time is up): closing with
        // unread bytes would reset the connection and could lose the reply on the way. It needs no slot.
        SocketPoll::finishSending(c.fd);
        c.reader.clear();
        releaseSlot(c);
        c.acceptedAt = ticks();
        wait(index, SocketPoll::Wait::Readable);
        return;
    }
    if (!c.keepAlive) {
        closeConnection(index);
        return;
    }
    c.keepAlive = c.fromQueue = false;
    c.acceptedAt = ticks();
}

void WebServer::dropInput(int index)
{
    Connection& c = connection(index);
    for (;;) {
        const SocketPoll::Io read = SocketPoll::receive(c.fd, readBuffer_.get(), kReadBytes);
        if (read.wouldBlock())
            return;
        if (read.bytes <= 0) { // the client has closed, as it should after the last reply
            socketFailed(index, read.bytes == 0 ? 0 : read.error);
            return;
        }
        c.lastProgress = ticks();
    }
}

void WebServer::closeFile(Connection& c)
{
    c.file.reset();
    c.fileOffset = c.fileEnd = 0;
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
    c.sent = 0;
    closeFile(c);
    // Nothing of this client's passes to the index's next connection, whole requests sent behind the last
    // reply included.
    c.reader.clear();
    c.replying = c.keepAlive = c.draining = false;
    releaseSlot(c);
    if (c.inLine) {
        slotLine_.erase(std::find(slotLine_.begin(), slotLine_.end(), index));
        c.inLine = false;
    }
    --open_;
    // A descriptor came free: an accept that failed for want of one may now succeed.
    if (acceptPaused_ && listener_ >= 0) {
        acceptPaused_ = false;
        acceptDue_ = true;
    }
    if (clientsWaiting_)
        acceptDue_ = true;
}

void WebServer::closeAllConnections()
{
    for (int i = 1; i <= SocketCount(); ++i)
        closeConnection(i);
    connections_.clear();
    slotLine_.clear();
    busy_ = 0;
    clientsWaiting_ = acceptDue_ = grantDue_ = false;
    shareTimer_.stop();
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
