// The embedded HTTP server: browsers on the plant's network see live values, hourly energy bars and the
// event log. It serves the files of the web root "Net" under the program folder; pages ending in "htm" or
// "html" go through the template engine first. The last POST of any browser chooses the device and date
// that every later page shows. Every reply says its length; a client that keeps its connection (HTTP/1.1,
// or HTTP/1.0 asking for keep-alive) sends its next request on it, one request at a time, and a client
// that asks to close has its connection closed after the reply.
//
// The files of the web root are kept between requests (WebFiles) until the folder changes, and an expanded
// page is kept for up to a second for the same posted argument and date: the live values on a page are at
// most a second old, and any POST drops every kept page, so the page after it shows the new choice at once.
// Kept replies are found by the request path as sent, but a file's reply is made once for every spelling of
// its path, and the kept bytes are capped, the keys they are found by included; files too large to keep go
// from the file to the client in pieces as the client takes them. Memory freed by dropping what was kept is
// given back to the system. The graph and event pages read Data1.mdb over one kept connection. HEAD gets
// the header GET would get, without the body.
//
// The main program constructs it with its WebHost, sets the web date to today (state().WebYear, ...),
// calls StartWebServer(81) when Set.qcf enables the server, StopWebServer during shutdown, and Unload
// once ExitLumivolta is set. Nothing reaches the caller: failures go to the server's log lines.
//
// Each connection gathers its own request (header, then Content-Length bytes) so slow or split requests
// never mix, and a connection slot starts empty for each connection. The common case costs no more than it
// must: waiting connections are accepted in one go, each is read at once, and a whole request for a kept
// page or file is answered with one prebuilt reply (header and body in one piece, one send); only a
// connection whose request is not whole yet, or whose reply did not go out in one send, waits in the event
// loop.
//
// Two caps, neither taking more descriptors than the process may open less those kept back for the rest of
// the program and the plant's links: slots (a hundred) for connections with (part of) a request in hand,
// and connections held open (as many as the descriptors allow). A slot serves requests, not downloads: a
// connection holds one while its request arrives and is answered, and gives it up when nothing of a request
// is there (a new or kept connection that sends nothing) and while its reply goes out as the client takes
// it. A connection whose request arrives while every slot is taken waits in line for the next. New clients
// are accepted while both caps leave room; otherwise they wait in the system's queue. While clients wait
// (in line, in the system's queue, or after an accept failed for want of descriptors) no connection stands
// in their way without making progress: one that has not sent its whole request a short time after it
// connected (its wait in the system's queue counts) or after its last reply is closed when it sent part of
// a request; one that sent nothing is closed only at the cap of connections held, as the last resort; a
// kept connection gives its place up once it has held it for a share of time, so waiting clients are served
// in turn: the requests it had sent by then that were read whole are answered, the last reply says
// "Connection: close", and what the client sends after it is read and dropped until the client closes (it
// sends those requests again on a new connection, as HTTP/1.1 asks of it). A connection waiting in line
// that fails or is hung up is closed. While nobody waits a request must arrive whole within a longer time
// limit, and a connection is closed that receives no byte, and whose client takes no byte of its reply, for
// a while.
#pragma once

#include "web/Data1Link.h"
#include "web/HttpRequestReader.h"
#include "platform/LvTimer.h"
#include "web/TemplateEngine.h"
#include "platform/Values.h"
#include "web/WebFiles.h"
#include "web/SocketPoll.h"
#include "web/WebState.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

namespace lv {

class WebHost;

class WebServer : public QObject {
    Q_OBJECT

public:
    struct Limits {
        int connections = 100; // slots: connections with (part of) a request in hand
        // Connections held open, most of them waiting for a request or taking a reply: as many as the
        // descriptors allow.
        int held = std::numeric_limits<int>::max();
        HttpRequestReader::Limits request;
        int requestMs = 10000; // from the connection's accept until its request is whole
        int idleMs = 10000;    // without a byte received or sent
        // While clients wait: from the connect (or the last reply) until the request is whole.
        int waitingRequestMs = 500;
        int slotShareMs = 100; // while clients wait at the cap: how long a kept connection holds its slot
    };

    // Loads the server (FormOpen(8) set); it does not listen until StartWebServer.
    explicit WebServer(const WebHost& host, QObject* parent = nullptr);
    ~WebServer() override;

    // Listens on `port` on every address (0: a free port, for tests), with "index.htm" as the default page,
    // after closing any earlier listening and connections. Logs the web address, or the failure (port in
    // use, no right to bind it), and then serves nothing; WebUrl keeps its previous value then.
    void StartWebServer(Integer port);
    // Stops listening and closes every connection.
    void StopWebServer();
    // The unload request of the main program's shutdown: agreed (and FormOpen(8) cleared) only while the
    // host's ExitLumivolta is set.
    bool Unload();

    // The most lines the log keeps; past it the oldest go.
    static constexpr int kMostLogLines = 500;
    // Adds a line to the server's log (List1), dropping the oldest past kMostLogLines; each line also goes
    // to the program's log output.
    void WebLog(const QString& text);
    const QStringList& LogLines() const { return List1; }

    // The device and date the pages show; the main program sets the date to today before it starts.
    WebState& state() { return state_; }
    const WebState& state() const { return state_; }

    // The highest index of the connection sockets created so far; 0 when none.
    Long SocketCount() const { return Long(connections_.size()); }
    // "http://", the local address, ":", the port, "/index.htm"; empty until listening has started.
    QString WebUrl() const { return WebUrl_; }
    // The port listened on (the one asked for, or the free one chosen for port 0); 0 when not listening.
    quint16 listeningPort() const { return listener_ >= 0 ? port_ : 0; }
    // The number of connection sockets that hold a connection.
    int openConnections() const { return open_; }
    // The caps of the limits, or less when the descriptors the process may open do not allow them.
    int connectionSlots() const { return slots_; }
    int heldConnections() const { return heldCap_; }

    void setLimits(const Limits& limits);

    // How long an expanded page is served again for the same page, posted argument and date.
    static constexpr int kPageKeepMs = 1000;

    // Descriptors kept back for the rest of the program (its databases, files and helper programs); each
    // of the plant's links is kept back beside them.
    static constexpr int kKeptDescriptors = 16;

    // Timer1's work, once a second: closes the connections that are past their time.
    void Timer1Tick();

private:
    struct Connection {
        int fd = -1;                  // -1: the socket is closed and its index may be reused
        HttpRequestReader reader;     // emptied at each close; its room stays for the index's next connections
        bool hasSlot = false;         // (part of) a request in hand
        bool inLine = false;          // waiting for a slot, in slotLine_
        bool fromQueue = false;       // accepted while clients waited, its first request not yet whole
        QByteArray reply;             // while replying: the reply (or its head), of which `sent` bytes are out
        qsizetype sent = 0;
        std::shared_ptr<const SocketPoll::SentFile> file; // while replying from a file: sent up to fileEnd
        qint64 fileOffset = 0;
        qint64 fileEnd = 0;
        bool replying = false;
        bool keepAlive = false;       // the connection stays open for the next request after this reply
        bool draining = false;        // its last reply goes out (refused, or it was asked to stay): what the client still sends is dropped
        bool lastRequests = false;    // its share of the slot is used up: it answers the requests in hand, then closes
        SocketPoll::Wait wait = SocketPoll::Wait::Nothing;
        bool inPoll = false;
        int64_t acceptedAt = 0;       // clock ticks in ms; on a kept connection, the end of the last reply
        int64_t lastProgress = 0;     // the last byte received, the start of a reply, or bytes the client took
        quint64 handed = 0;           // the bytes of replies handed to the system
        quint64 taken = 0;            // of them, those the client had taken at the last look
        int64_t heldSince = 0;        // the accept
    };

    // A whole reply kept for the same request path and connection mode, until `until` (ticks). `counted`:
    // its bytes in the kept total, 0 when they are a file's reply shared with other spellings.
    struct KeptReply {
        QByteArray bytes;
        int64_t until = 0;
        qsizetype counted = 0;
    };

    // What goes out for one request: the whole reply, or the head of a reply whose body is sent from an
    // open file.
    struct Reply {
        QByteArray bytes;
        std::shared_ptr<const SocketPoll::SentFile> file = nullptr;
    };

    void socketReady(quint32 key);
    // Accepts the waiting clients while there is room; at the cap, only listens for whether any wait.
    void acceptWaiting();
    void setListenerWait(SocketPoll::Wait wait);
    void openConnection(int fd);
    // The index for a new connection: the first closed socket, or a new one (there is room below the cap).
    int freeIndex();
    // Reads what arrived; answers once the request is whole.
    void readRequest(int index);
    // Answers the whole (or refused) request in the reader and every whole request behind it.
    void answerRequests(int index);
    // Builds the reply and sends it; `keepAlive` as the request asked and the slot's share allows.
    void handleRequest(int index);
    // Whether connection `index` closes after the reply to its request in hand, to give its slot to waiting
    // clients.
    bool shareUsedUp(int index);
    void sendReply(int index, const Reply& reply, bool keepAlive);
    void continueReply(int index);
    // Sends what the socket takes of the reply in hand: the rest of its bytes, then the rest of its file.
    // Whether all is out (false also when the connection failed and was closed).
    bool pushReply(int index);
    // The reply is out: the connection closes, drains, or waits for its next request.
    void replySent(int index);
    // Reads and drops what a draining connection's client still sends; closes it once the client has.
    void dropInput(int index);
    // The reply for a request path: kept, or built and kept when it may be. `keepAlive` is cleared when the
    // connection must close after it.
    Reply replyFor(const QByteArray& requestPath, bool& keepAlive);
    // Builds the reply; `until` is how long it may be kept (0: not kept).
    Reply buildReply(const QString& requestPath, bool& keepAlive, int64_t& until);
    // The whole reply of a kept file under `header`, made once for all spellings of the file's path; a
    // `page` goes as text.
    QByteArray fileReply(const WebFiles::File& file, const QByteArray& header, bool page, bool keepAlive);
    // The page expanded by the template engine, kept for kPageKeepMs; a failing expansion leaves the page
    // as expanded up to the failing tag. `expandedAt` tells when it was expanded.
    QByteArray expandedPage(WebFiles::File& file, int64_t& expandedAt);
    // Drops the kept pages and replies; memory given back when much was freed.
    void dropKeptReplies();
    // Drops the replies kept by request path (and their spellings); memory given back when much was freed.
    void dropRepliesByPath();
    // The reply without its body: what HEAD gets.
    static Reply headOf(const Reply& reply);
    void keepBytes(qsizetype bytes);
    void wait(int index, SocketPoll::Wait what);
    // Whether connection `c` has been open past `limitMs` (since its connect or its last reply) without a
    // whole request in hand.
    static bool requestLate(const Connection& c, int64_t t, int limitMs);
    // Connection `index`, when late, makes way for waiting clients: one with part of a request is closed
    // while clients wait; one that has sent nothing gives its slot up, and is closed while clients wait at
    // the cap of connections held (`atHeldCap`). Whether it was closed.
    bool makeWay(int index, int64_t t, bool atHeldCap);
    // Whether another connection may be accepted: below both caps.
    bool roomToAccept() const;
    // Every tenth of a second while clients wait: each late connection makes way for them.
    void shareSlots();
    void setClientsWaiting();
    // Starts shareSlots' timer; it stops once nobody waits.
    void watchWaiting();
    // Gives connection `index` a slot when one is free and nobody is in line before it; else it joins the line.
    bool takeSlot(int index);
    void releaseSlot(Connection& c);
    // Gives the free slots to the connections in line, in turn.
    void grantSlots();
    // The connection waits for (the rest of) its request: closed when it stands in the way of waiting
    // clients, its slot given up while it holds nothing of a request.
    void awaitRequest(int index);
    // The caps the limits and the descriptors allow.
    void countSlots();
    void socketFailed(int index, int error);
    void closeConnection(int index);
    static void closeFile(Connection& c);
    void closeAllConnections();
    void closeListener();
    Connection& connection(int index) { return connections_[size_t(index - 1)]; }

    struct ExpandedPage {
        QByteArray body;
        int64_t expandedAt = 0;
    };

    const WebHost& host_;
    WebState state_;
    TemplateEngine engine_;
    Data1Link data1_;
    WebFiles files_;
    QHash<QString, ExpandedPage> pages_; // by file, posted argument and date
    QHash<QByteArray, KeptReply> replies_[2]; // by request path, closing [0] and keep-alive [1]
    QHash<QString, QByteArray> fileReplies_[2]; // by file and header, closing [0] and keep-alive [1]
    qsizetype keptBytes_ = 0;            // of the kept pages and replies, with their keys
    qsizetype spellingBytes_ = 0;        // of the request paths of replies_
    Limits limits_;
    int spareDescriptors_ = -1;          // the descriptors the connections may take, counted at the start
    int slots_ = 0;
    int heldCap_ = 0;
    int busy_ = 0;                       // connections holding a slot
    std::deque<int> slotLine_;           // connections with a request waiting for a slot, in turn
    bool grantDue_ = false;              // a slot came free while connections are in line
    SocketPoll poll_;
    int listener_ = -1;                  // Winsock1(0), the listening socket
    quint16 port_ = 0;
    SocketPoll::Wait listenerWait_ = SocketPoll::Wait::Nothing;
    std::vector<Connection> connections_; // Winsock1(1 .. SocketCount)
    int open_ = 0;
    bool clientsWaiting_ = false;        // at the cap of held connections, clients wait in the system's queue
    bool acceptDue_ = false;             // a slot came free while clients wait
    bool acceptPaused_ = false;          // accepting failed (no descriptors left); a close or the next tick tries again
    bool acceptFailing_ = false;         // the failure is logged once until an accept succeeds
    QTimer shareTimer_;                  // shareSlots, while clients wait or the caps are reached
    std::unique_ptr<char[]> readBuffer_;
    LvTimer Timer1;
    QStringList List1;
    QString DefaultPage_;
    QString WebUrl_;
};

} // namespace lv
