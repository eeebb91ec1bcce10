// A private X display for one test: Xvfb on a display number nobody uses, ended with the test. Windows of
// the programs under test go there; xdotool clicks and types on it as a user would, and ImageMagick's
// import takes screenshots of the whole screen or of one window. Links with libxcb (LV_XCB_LIBRARY) for closeWindow.
#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

namespace lv::test {

class XvfbDisplay {
public:
    // Starts Xvfb with a screen of width x height; `ok()` tells whether it runs.
    explicit XvfbDisplay(int width = 1600, int height = 1200)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        // Xvfb takes the first free display number itself (its lock files are made exclusively, so two
        // tests starting at once never share one) and writes the number to its output once it accepts
        // clients.
        process_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        const bool answered = QTest::qWaitFor([&] {
            number += process_.readAllStandardOutput();
            return number.endsWith('\n') || process_.state() == QProcess::NotRunning;
        }, 30000);
        if (answered && process_.state() == QProcess::Running)
            name_ = QStringLiteral(":%1").arg(QString::fromLatin1(number.trimmed()));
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
    // The first window whose title matches the pattern (a regular expression) and is shown; empty if none.
    QString findWindow(const QString& title) const
    {
        return xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
            .section(QLatin1Char('\n'), 0, 0);
    }
    bool click(int x, int y) const
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }

    // Asks a window to close as a window manager's close box does (WM_DELETE_WINDOW); true when sent.
    bool closeWindow(const QString& id) const
    {
        xcb_connection_t* c = xcb_connect(name_.toUtf8().constData(), nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return false;
        }
        auto atom = [&](const char* atomName) {
            xcb_intern_atom_reply_t* r =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(atomName)), atomName), nullptr);
            const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(r);
            return a;
        };
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id.toUInt();
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c);
        xcb_disconnect(c);
        return true;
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
    QProcess process_;
    QString name_;
};

} // namespace lv::test
