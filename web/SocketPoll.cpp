// epoll, accept4, sendfile and non-blocking reads and writes for the web server.
#include "web/SocketPoll.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace lv {

namespace {

// The most ready sockets taken from the set per wake-up; more wait for the next round of the loop.
constexpr int kEventsPerRound = 256;
// The most wake-ups taken in one turn of the event loop, so that its timers and windows still run.
constexpr int kRoundsPerTurn = 8;

// epoll reports errors and hang-ups whatever is asked for, so even a socket set to Nothing can
// still reach the handler.
uint32_t eventsOf(SocketPoll::Wait wait)
{
    switch (wait) {
    case SocketPoll::Wait::Nothing:
        return 0;
    case SocketPoll::Wait::Readable:
        return EPOLLIN;
    case SocketPoll::Wait::Writable:
        return EPOLLOUT;
    case SocketPoll::Wait::OnceReadable:
        return EPOLLIN | EPOLLONESHOT;
    }
    return 0;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// Both functions are called without a test for emptiness, so both must be callable.
SocketPoll::SocketPoll(Handler handler, std::function<void()> roundDone, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), roundDone_(std::move(roundDone))
{
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0)
        qFatal("epoll_create1: %s", std::strerror(errno));
    // An epoll descriptor is itself readable while a socket in its set is ready, which is what
    // lets a single notifier stand for all of them.
    notifier_ = new QSocketNotifier(epoll_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { dispatch(); });
}

SocketPoll::~SocketPoll()
{
    // The notifier goes first, so that the event loop never watches a descriptor number that is
    // closed or already used for something else.
    delete notifier_;
    ::close(epoll_);
}

// The caller keeps track of `inSet`: adding a socket that is present, or changing one that is
// absent, fails and leaves the set as it was. Since a closed socket drops out, a new socket that
// gets the same number starts with false. Setting OnceReadable again arms it for one more report.
void SocketPoll::watch(int fd, quint32 key, Wait wait, bool inSet)
{
    epoll_event event{};
    event.events = eventsOf(wait);
    event.data.u32 = key;
    ::epoll_ctl(epoll_, inSet ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event);
}

void SocketPoll::dispatch()
{
    // Under load more sockets are ready by the time one wake-up's have been handled: they are taken at
    // once, for a few wake-ups, before the event loop turns again.
    epoll_event events[kEventsPerRound];
    // At most 8 times 256, or 2048, reports are handled in one turn. Sockets left over keep the
    // epoll descriptor readable, so the notifier fires again.
    for (int round = 0; round < kRoundsPerTurn; ++round) {
        // The zero timeout keeps the event loop from blocking here. The keys of a round are
        // fetched before the first handler runs, so a key can still be reported after an earlier
        // handler closed its socket.
        const int count = ::epoll_wait(epoll_, events, kEventsPerRound, 0);
        for (int i = 0; i < count; ++i)
            handler_(events[i].data.u32);
        // Runs before the count is tested, so also after an empty or failed round: one call of
        // dispatch() runs it at least once.
        roundDone_();
        if (count <= 0)
            return;
    }
}

int SocketPoll::listen(quint16 port, QString& error)
{
    // The error text is made before the descriptor is closed, because close() may overwrite errno.
    auto fail = [&error](int fd) {
        error = errorText(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    };
    const int one = 1;
    const int zero = 0;
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // With V6ONLY off, the one IPv6 socket also takes IPv4 clients, as mapped addresses. REUSEADDR
    // lets a restarted server bind while old connections on the port still linger. A failed bind
    // is final: only a failed socket() leads to the IPv4 branch.
    if (fd >= 0) {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(port);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return fail(fd);
    } else { // a machine without IPv6
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return fail(-1);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(port);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return fail(fd);
    }
    // Accepted sockets take this over from the listening one.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::listen(fd, SOMAXCONN) != 0)
        return fail(fd);
    return fd;
}

quint16 SocketPoll::localPort(int fd)
{
    // Large enough for an address of either family, since listen() may have made an IPv6 or an
    // IPv4 socket. The port is 0 on failure.
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

int SocketPoll::accept(int listener, int& error)
{
    for (;;) {
        // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is
        // asked for here.
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0)
            return fd;
        // A connection that was reset while it waited is simply gone.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        // Both names for "nothing now" become EAGAIN, so callers test one value. `error` is left
        // alone on success.
        error = errno == EWOULDBLOCK ? EAGAIN : errno;
        return -1;
    }
}

// `size` must be above zero, since a read into no room also returns 0 and would look like a closed
// peer.
SocketPoll::Io SocketPoll::receive(int fd, char* buffer, qsizetype size)
{
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, size_t(size), 0);
        if (n >= 0)
            return {n, 0};
        if (errno != EINTR)
            return {-1, errno == EWOULDBLOCK ? EAGAIN : errno};
    }
}

// Fewer bytes than `size` may go out when the system's buffer fills; the caller goes on behind the
// bytes counted in the result.
SocketPoll::Io SocketPoll::send(int fd, const char* data, qsizetype size)
{
    for (;;) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n >= 0)
            return {n, 0};
        if (errno != EINTR)
            return {-1, errno == EWOULDBLOCK ? EAGAIN : errno};
    }
}

SocketPoll::Io SocketPoll::sendFile(int socket, const SentFile& file, qint64& offset, qint64 count)
{
    for (;;) {
        // The system moves this copy, and `offset` follows only on success: from 1000, a call that
        // sends 400 bytes leaves 1400, and a failed one leaves 1000 to be tried again.
        off_t at = off_t(offset);
        const ssize_t n = ::sendfile(socket, file.descriptor(), &at, size_t(count));
        if (n >= 0) {
            offset = qint64(at);
            return {n, 0};
        }
        if (errno != EINTR)
            return {-1, errno == EWOULDBLOCK ? EAGAIN : errno};
    }
}

std::shared_ptr<const SocketPoll::SentFile> SocketPoll::SentFile::open(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // The size is the one at opening and is not read again. The private constructor rules out
    // make_shared.
    if (fd >= 0 && ::fstat(fd, &st) == 0)
        return std::shared_ptr<const SentFile>(new SentFile(fd, qint64(st.st_size)));
    if (fd >= 0)
        ::close(fd);
    return nullptr;
}

SocketPoll::SentFile::~SentFile()
{
    ::close(fd_);
}

qint64 SocketPoll::silentMs(int fd)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    // A failed query answers 0, as if the peer had just sent something.
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return 0;
    return qint64(info.tcpi_last_data_recv);
}

quint64 SocketPoll::queuedBytes(int fd)
{
    int queued = 0;
    if (::ioctl(fd, SIOCOUTQ, &queued) != 0)
        return 0;
    return quint64(std::max(queued, 0));
}

bool SocketPoll::brokenOff(int fd, int& error)
{
    // No events are asked for, because poll() reports errors and hang-ups anyway. A peer that has
    // only stopped sending is not counted as broken off.
    pollfd state{fd, 0, 0};
    if (::poll(&state, 1, 0) <= 0 || (state.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0)
        return false;
    socklen_t size = sizeof error;
    // Reading SO_ERROR also clears it, so the failure can be told only once. `error` is not
    // touched when the result is false.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = 0;
    return true;
}

int SocketPoll::freeDescriptors()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<int>::max();
    // Links to sockets and pipes have no file behind them, and QDir lists such entries only with
    // the System filter. The descriptor that reads the directory is counted too, which errs on the
    // low side.
    const qsizetype open = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    return int(std::min<rlim_t>(limit.rlim_cur, rlim_t(std::numeric_limits<int>::max()))) - int(open);
}

void SocketPoll::finishSending(int fd)
{
    ::shutdown(fd, SHUT_WR);
}

void SocketPoll::close(int fd)
{
    ::close(fd);
}

} // namespace lv
