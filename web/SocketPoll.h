// The web server's sockets on the Linux calls, and the only place that knows them: a listening TCP socket,
// non-blocking connection sockets read and written straight away, and one epoll set that holds only the
// sockets that wait for something. The event loop watches the set with one notifier, so a connection that
// is answered at once (accepted, read, answered, closed) costs the event loop nothing, whichever dispatcher
// it runs on, and a thousand waiting connections cost it one descriptor. Large files go from the file to the
// socket in the system (sendfile), never through the server's memory.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace lv {

class SocketPoll : public QObject {
    Q_OBJECT

public:
    // What a socket in the set waits for. Level-triggered: a socket is reported for as long as it is
    // ready. `OnceReadable` reports once and then waits for nothing until set again.
    enum class Wait { Nothing, Readable, Writable, OnceReadable };
    // A socket of the set is ready (or failed: the next call on it tells how); `key` is what it was put
    // in with.
    using Handler = std::function<void(quint32 key)>;

    // `roundDone` runs after the ready sockets of one wake-up have been handled.
    SocketPoll(Handler handler, std::function<void()> roundDone, QObject* parent = nullptr);
    ~SocketPoll() override;

    // Puts `fd` in the set, or changes what it waits for. A closed socket leaves the set by itself.
    void watch(int fd, quint32 key, Wait wait, bool inSet);

    // The result of a call on a socket: bytes moved (0: the peer closed, for a read), or -1 with `error`
    // (EAGAIN: nothing now).
    struct Io {
        qsizetype bytes;
        int error;
        bool wouldBlock() const { return bytes < 0 && error == EAGAIN; }
    };

    // A non-blocking TCP socket listening on `port` of every address, IPv6 and IPv4 (port 0: a free one);
    // -1 with `error` set on failure. Accepted sockets send small replies at once (no delay).
    static int listen(quint16 port, QString& error);
    static quint16 localPort(int fd);
    // The next connection waiting to be accepted, non-blocking: its socket, or -1 with `error`.
    static int accept(int listener, int& error);
    static Io receive(int fd, char* buffer, qsizetype size);
    // Never raises SIGPIPE when the peer is gone.
    static Io send(int fd, const char* data, qsizetype size);
    // A file open for sending. Each send reads at the connection's own offset and leaves the file's
    // position alone, so one descriptor serves every client that downloads the file at the same time; it
    // is closed with its last holder.
    class SentFile {
    public:
        // The file of `path` with its size, or nullptr when it cannot be opened.
        static std::shared_ptr<const SentFile> open(const QString& path);
        ~SentFile();
        SentFile(const SentFile&) = delete;
        SentFile& operator=(const SentFile&) = delete;
        qint64 size() const { return size_; }
        int descriptor() const { return fd_; }

    private:
        SentFile(int fd, qint64 size) : fd_(fd), size_(size) {}
        int fd_;
        qint64 size_;
    };

    // Sends the next bytes of `file` from `offset` (moved on by what went out), at most `count`; 0 bytes when
    // the file ends before.
    static Io sendFile(int socket, const SentFile& file, qint64& offset, qint64 count);
    // How long the peer of an accepted connection has sent nothing: since the connection was made when it
    // has sent nothing yet, so the time it waited in the system's queue counts.
    static qint64 silentMs(int fd);
    // The bytes handed to the system for the connection that the peer has not taken (acknowledged) yet.
    static quint64 queuedBytes(int fd);
    // Whether the connection has failed or been hung up (both ways) by the peer; `error` tells the failure
    // (0 for a hang-up).
    static bool brokenOff(int fd, int& error);
    // Descriptors the process may still open before it reaches its limit.
    static int freeDescriptors();
    // Stops sending (the peer reads the end) while still reading what it sends.
    static void finishSending(int fd);
    static void close(int fd);

private:
    void dispatch();

    Handler handler_;
    std::function<void()> roundDone_;
    int epoll_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace lv
