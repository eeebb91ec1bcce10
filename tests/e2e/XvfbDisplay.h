// A private X display for one test: Xvfb on a display number nobody uses, ended with the test. Windows of
// the programs under test go there; xdotool clicks and types on it as a user would, and ImageMagick's
// import takes screenshots of the whole screen or of one window. Links with libxcb (LV_XCB_LIBRARY) for
// closeWindow and for the tests' own connections (XConnection).
// The display is proven to be this Xvfb's before a test uses it: the server answering on both of its
// addresses (the abstract socket clients try first, then the file in /tmp/.X11-unix) is this process.
// It never resets: an X server that resets when its last client leaves refuses the clients that come
// during the reset ("could not connect to display"), and a test's clients come and go all the time.
#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace lv::test {

// A test's own connection to an X display. It lets go only once the server has answered a round trip: a
// server that reads a client only after the client has hung up drops what the client sent last, so a
// request sent just before disconnecting (a window's close) could otherwise never arrive.
class XConnection {
public:
    explicit XConnection(const QString& display) : c_(xcb_connect(display.toUtf8().constData(), nullptr)) {}
    ~XConnection()
    {
        if (ok())
            sync();
        xcb_disconnect(c_);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool ok() const { return xcb_connection_has_error(c_) == 0; }
    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }

    // Waits for the server's answer to a request that changes nothing: everything sent before it has then
    // been taken. False when the connection has failed.
    bool sync() const
    {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const bool answered = reply != nullptr;
        std::free(reply);
        return answered;
    }

    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

private:
    xcb_connection_t* c_;
};

class XvfbDisplay {
public:
    // Starts Xvfb with a screen of width x height; `ok()` tells whether it runs.
    explicit XvfbDisplay(int width = 1600, int height = 1200)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        // The first attempt lets Xvfb take the first display number whose addresses it can hold and write
        // it to its output once it listens. Another server can still answer there (one that holds the
        // number without a lock file, or one just ending that removes the socket file); a retry then asks
        // for a number at random.
        for (int attempt = 0; attempt < 4 && name_.isEmpty(); ++attempt) {
            QStringList arguments = {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                     QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                     QStringLiteral("-noreset")};
            if (attempt > 0)
                arguments.prepend(QStringLiteral(":%1").arg(QRandomGenerator::global()->bounded(100, 30000)));
            process_.start(QStringLiteral("Xvfb"), arguments);
            QByteArray number;
            const bool answered = QTest::qWaitFor([&] {
                number += process_.readAllStandardOutput();
                return number.endsWith('\n') || process_.state() == QProcess::NotRunning;
            }, 30000);
            const QString name = QStringLiteral(":%1").arg(QString::fromLatin1(number.trimmed()));
            if (answered && process_.state() == QProcess::Running && isOwnServer(name)) {
                name_ = name;
            } else {
                process_.kill();
                process_.waitForFinished(5000);
                log_ += QStringLiteral("Xvfb %1 given up on %2: %3\n")
                            .arg(arguments.join(QLatin1Char(' ')), name, QString::fromLocal8Bit(process_.readAllStandardError()));
            }
        }
    }
    ~XvfbDisplay()
    {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return !name_.isEmpty(); }
    // ":n", empty when no display could be started.
    QString name() const { return name_; }
    // False once the server has ended: a test waiting for a window then stops at once.
    bool running() const { return ok() && process_.state() == QProcess::Running; }
    // What went wrong: the attempts given up, and the server's own words when it has ended.
    QString report()
    {
        if (process_.state() == QProcess::NotRunning && ok())
            log_ += QStringLiteral("Xvfb on %1 ended: %2\n").arg(name_, QString::fromLocal8Bit(process_.readAllStandardError()));
        return log_;
    }

    // Runs a tool on this display; its standard output, or nothing when it failed or took too long.
    std::optional<QString> run(const QString& program, const QStringList& arguments, int timeoutMs = 15000) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished(1000);
            return std::nullopt;
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Runs xdotool on this display; true when it succeeded.
    bool xdotool(const QStringList& arguments) const { return run(QStringLiteral("xdotool"), arguments, 5000).has_value(); }
    // xdotool's output (window ids of a search, one a line); empty when it failed or found nothing.
    QString xdotoolOutput(const QStringList& arguments) const
    {
        return run(QStringLiteral("xdotool"), arguments).value_or(QString()).trimmed();
    }
    // The shown windows an xdotool search finds (`search`: "--name", a pattern, or "--pid", a process id);
    // nothing when xdotool failed. A search that meets a window being destroyed (a dialog just answered) can
    // fail and print no window: that must not pass for "none shown".
    std::optional<QStringList> shownWindows(const QStringList& search) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + search);
        // xdotool says nothing on its error output when it merely found no window.
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || !p.readAllStandardError().isEmpty())
            return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The shown windows of process `pid`. A search is repeated while it fails (for up to 5 s), so a window
    // going during it never makes the others look gone; empty when no search succeeded.
    QSet<QString> windowsOf(qint64 pid) const
    {
        std::optional<QStringList> ids;
        const QDeadlineTimer deadline(5000);
        while (!(ids = shownWindows({QStringLiteral("--pid"), QString::number(pid)})) && !deadline.hasExpired())
            QTest::qWait(50);
        return ids ? QSet<QString>(ids->begin(), ids->end()) : QSet<QString>();
    }
    // Whether a search that succeeded found no shown window (or not `id` among those it found).
    bool windowGone(const QStringList& search, const QString& id = {}) const
    {
        const std::optional<QStringList> ids = shownWindows(search);
        return ids && (id.isEmpty() ? ids->isEmpty() : !ids->contains(id));
    }
    // The first window whose title matches the pattern (a regular expression) and is shown; empty if none.
    QString findWindow(const QString& title) const
    {
        return xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
            .section(QLatin1Char('\n'), 0, 0);
    }
    // The first shown window whose title matches the pattern, once it shows; empty after `timeoutMs`, or at
    // once when the server has ended or `alive()` turns false (the program that should show it has ended).
    template <typename Alive>
    QString waitForWindow(const QString& title, int timeoutMs, Alive alive) const
    {
        QString id;
        QDeadlineTimer deadline(timeoutMs);
        while ((id = findWindow(title)).isEmpty() && !deadline.hasExpired() && running() && alive())
            QTest::qWait(100);
        return id.isEmpty() ? findWindow(title) : id;
    }
    bool click(int x, int y) const
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }

    // Asks a window to close as a window manager's close box does (WM_DELETE_WINDOW); true when the server
    // has taken the request.
    bool closeWindow(const QString& id) const
    {
        XConnection x(name_);
        if (!x.ok())
            return false;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id.toUInt();
        event.type = x.atom("WM_PROTOCOLS");
        event.data.data32[0] = x.atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x.get(), 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        return x.sync();
    }

    // The whole screen as an image (written to `path` as PNG too).
    QImage screenshot(const QString& path) const
    {
        run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
        return QImage(path);
    }

    // One window as it stands on the screen (written to `path` as PNG too).
    QImage windowPicture(const QString& id, const QString& path) const
    {
        run(QStringLiteral("import"), {QStringLiteral("-window"), id, path});
        return QImage(path);
    }

private:
    // True when the server that clients of `name` reach (xcb tries the abstract socket, then the file) and
    // the one on the socket file are both this Xvfb, judged by the peer's process id; the server may take a
    // moment after announcing its number.
    bool isOwnServer(const QString& name)
    {
        const pid_t own = pid_t(process_.processId());
        return QTest::qWaitFor([&] {
            const XConnection x(name);
            return x.ok() && peerProcess(xcb_get_file_descriptor(x.get())) == own && socketFileProcess(name.mid(1).toInt()) == own;
        }, 10000);
    }
    static pid_t socketFileProcess(int display)
    {
        const QByteArray path = QByteArrayLiteral("/tmp/.X11-unix/X") + QByteArray::number(display);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const pid_t peer =
            fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? peerProcess(fd) : -1;
        if (fd >= 0)
            ::close(fd);
        return peer;
    }
    static pid_t peerProcess(int fd)
    {
        ucred peer{};
        socklen_t size = sizeof peer;
        return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 ? peer.pid : -1;
    }

    QProcess process_;
    QString name_;
    QString log_;
};

} // namespace lv::test
