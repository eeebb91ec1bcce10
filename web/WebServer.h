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
// The graph and event pages read Data1.mdb over one kept connection.
//
// The main program constructs it with its WebHost, sets the web date to today (state().WebYear, ...),
// calls StartWebServer(81) when Set.qcf enables the server, StopWebServer during shutdown, and Unload
// once ExitLumivolta is set. Nothing reaches the caller: failures go to the server's log lines.
//
// Each connection gathers its own request (header, then Content-Length bytes) so slow or split requests
// never mix. Connections are capped: at the cap a new connection takes the place of the one that has made
// no progress for the longest time while not sending a reply (a kept connection waiting for its next
// request is one); a request must arrive whole within a time limit (counted from the accept, and on a kept
// connection from the end of the reply before), and a connection that moves no byte for a while is
// closed, so neither idle nor one-byte-a-second clients hold a slot.
#pragma once

#include "web/Data1Link.h"
#include "web/HttpRequestReader.h"
#include "platform/LvTimer.h"
#include "web/TemplateEngine.h"
#include "platform/Values.h"
#include "web/WebFiles.h"
#include "web/WebState.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <vector>

class QTcpSocket;

namespace lv {

class WebHost;

class WebServer : public QObject {
    Q_OBJECT

public:
    struct Limits {
        int connections = 100; // connection sockets 1..100
        HttpRequestReader::Limits request;
        int requestMs = 10000; // from the connection's accept until its request is whole
        int idleMs = 10000;    // without a byte received or sent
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

    // Adds a line to the server's log (List1); each line also goes to the program's log output.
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
    quint16 listeningPort() const { return server_.isListening() ? server_.serverPort() : 0; }
    // The number of connection sockets that hold a connection.
    int openConnections() const;

    void setLimits(const Limits& limits) { limits_ = limits; }

    // How long an expanded page is served again for the same page, posted argument and date.
    static constexpr int kPageKeepMs = 1000;

    // Timer1's work, once a second: closes the connections that are past their time.
    void Timer1Tick();

private:
    struct Connection {
        QTcpSocket* socket = nullptr; // nullptr: the socket is closed and its index may be reused
        HttpRequestReader reader;
        bool replying = false;
        bool keepAlive = false;       // the connection stays open for the next request after this reply
        int64_t acceptedAt = 0;       // clock ticks in ms; on a kept connection, the end of the last reply
        int64_t lastProgress = 0;
    };

    void acceptConnections();
    // The index for a new connection: the first closed socket, a new one below the cap, or the one that
    // has made no progress for the longest time while still reading its request; 0 when every socket is
    // busy sending a reply.
    int socketIndexForNewConnection();
    void readRequest(int index, QTcpSocket* socket);
    // Adds bytes of the connection's request and answers once it is whole.
    void takeRequestBytes(int index, const QByteArray& bytes);
    void handleRequest(int index);
    // The whole reply; `keepAlive` is cleared when the connection must close after it.
    QByteArray replyFor(const QString& requestPath, bool& keepAlive);
    // The page expanded by the template engine, kept for kPageKeepMs; a failing expansion leaves the page
    // as expanded up to the failing tag.
    QByteArray expandedPage(WebFiles::File& file);
    void sendReply(int index, const QByteArray& reply, bool keepAlive);
    // The reply on a kept connection is out: the connection reads its next request.
    void nextRequest(int index);
    void socketError(int index, QTcpSocket* socket);
    void closeConnection(int index);
    void closeAllConnections();
    // True while socket `index` holds this connection (its handlers may run after it was replaced).
    bool owns(int index, const QTcpSocket* socket) const;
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
    quint64 pagesGeneration_ = 0;        // the files' generation the kept pages were expanded from
    Limits limits_;
    QTcpServer server_;             // Winsock1(0), the listening socket
    std::vector<Connection> connections_; // Winsock1(1 .. SocketCount)
    LvTimer Timer1;
    QStringList List1;
    QString DefaultPage_;
    QString WebUrl_;
    bool acceptPaused_ = false;     // Qt stopped accepting after a failed accept
};

} // namespace lv
