// The suite's windows on small and large screens with a window manager: on a private X display (Xvfb) run
// by openbox, Lumivolta opens its monitor window, and every window that a toolbar button opens (the
// settings editor's question, the language picker, the event log with the day grid of a day, the trend
// viewer, the SMS and e-mail settings, the About box, the CSV export, the schedule) lies inside the screen's
// available area (above a task bar), its window manager's frame included, at 1024x768 and at 1920x1080.
#include "monitor/Toolbar.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/e2e/XvfbDisplay.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

namespace {

using lv::test::Program;

constexpr int kStartMs = 40000; // a loaded machine with sanitizers starts the programs slowly
constexpr int kWindowMs = 15000;

QByteArray crlf(const QStringList& lines) { return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(); }

// Where windows stand on a display: the client window and the frame its window manager drew around it
// (_NET_FRAME_EXTENTS).
class Frames {
public:
    explicit Frames(const QString& display) : x_(display), c_(x_.get()) {}

    bool ok() const { return x_.ok(); }
    xcb_window_t root() const { return x_.root(); }

    // The client area of the window, on the screen; empty when the window is gone.
    QRect client(const QString& id)
    {
        const xcb_window_t window = id.toUInt();
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        xcb_translate_coordinates_reply_t* at =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root(), 0, 0), nullptr);
        QRect area;
        if (geometry && at)
            area = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(at);
        return area;
    }

    // The frame of the window, on the screen; empty when the window is gone.
    QRect frame(const QString& id)
    {
        const QRect client = this->client(id);
        const std::vector<uint32_t> extents = cardinals(id.toUInt(), "_NET_FRAME_EXTENTS");
        if (client.isEmpty() || extents.size() != 4)
            return client;
        return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    }

    // Whether a window manager runs (it names its check window on the root window).
    bool managed() { return !cardinals(root(), "_NET_SUPPORTING_WM_CHECK").empty(); }

    // A panel along the bottom of the screen, `height` pixels high, as a desktop's task bar: a dock window
    // that reserves its strip (_NET_WM_STRUT_PARTIAL), so the screen's available area ends above it. It
    // stays while this connection is open.
    void addPanel(QSize screen, int height)
    {
        panel_ = xcb_generate_id(c_);
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const uint32_t background = s->black_pixel;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, panel_, root(), 0, int16_t(screen.height() - height), uint16_t(screen.width()),
                          uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, XCB_CW_BACK_PIXEL, &background);
        const xcb_atom_t dock = x_.atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, panel_, x_.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
        const uint32_t strut[12] = {0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, 0, uint32_t(screen.width() - 1)};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, panel_, x_.atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, panel_, x_.atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
        remapPanel();
    }
    // Maps the panel afresh: one mapped while the window manager was still starting may go unmanaged.
    void remapPanel()
    {
        xcb_unmap_window(c_, panel_);
        xcb_map_window(c_, panel_);
        xcb_flush(c_);
    }

    // The available area the window manager gives the first desktop (_NET_WORKAREA); empty until it does.
    QRect workArea()
    {
        const std::vector<uint32_t> area = cardinals(root(), "_NET_WORKAREA");
        return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
    }

private:
    std::vector<uint32_t> cardinals(xcb_window_t window, const char* name)
    {
        std::vector<uint32_t> values;
        xcb_get_property_reply_t* property =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, x_.atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 16), nullptr);
        if (property && property->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(property));
            values.assign(data, data + xcb_get_property_value_length(property) / 4);
        }
        std::free(property);
        return values;
    }

    lv::test::XConnection x_;
    xcb_connection_t* c_;
    xcb_window_t panel_ = 0;
};

class ScreenFitTest : public ::testing::TestWithParam<QSize> {
protected:
    ScreenFitTest()
    {
        // The shipped databases and pictures; the programs the toolbar starts, beside the main program.
        const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
        for (const QString& sub : {QStringLiteral("database"), QStringLiteral("Image")})
            home.copyFiles(built, sub);
        for (const auto& [name, path] : {std::pair{"Lumivolta", LUMIVOLTA_PATH}, std::pair{"TrendView", TRENDVIEW_PATH},
                                          std::pair{"Setting", SETTING_PATH}})
            QFile::link(QString::fromUtf8(path), home.file(QString::fromLatin1(name)));
        env.insert(QStringLiteral("DISPLAY"), display.name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(lv::test::privateHome(config.path()));
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" LV_LSAN_SUPPRESSIONS ":print_suppressions=0"));
        env.insert(QStringLiteral("LUMIVOLTA_WEB_PORT"), QString::number(lv::test::freeLowPort()));
        QProcessEnvironment wmEnv = QProcessEnvironment::systemEnvironment();
        wmEnv.insert(QStringLiteral("DISPLAY"), display.name());
        wmEnv.insert(lv::test::privateHome(config.path())); // its log goes to the cache folder
        windowManager.setProcessEnvironment(wmEnv);
    }
    ~ScreenFitTest() override
    {
        windowManager.terminate();
        windowManager.waitForFinished(5000);
    }

    // The first shown window of a process that is not among `known`, once one shows; empty if none.
    QString newWindowOf(qint64 pid, const QSet<QString>& known, int timeoutMs = kWindowMs) const
    {
        QString found;
        static_cast<void>(QTest::qWaitFor([&] {
            for (const QString& id : display.windowsOf(pid) - known)
                found = id;
            return !found.isEmpty();
        }, timeoutMs)); // the id found tells
        return found;
    }
    // Expects the window, once placed, inside the screen's available area; `what` names it.
    void expectOnScreen(const QString& id, const QString& what)
    {
        QRect frame;
        const bool inside = QTest::qWaitFor([&] {
            frame = frames.frame(id);
            return !frame.isEmpty() && available.contains(frame);
        }, 5000);
        EXPECT_TRUE(inside) << qPrintable(what) << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                            << frame.height() << " outside the available " << available.x() << "," << available.y() << " "
                            << available.width() << "x" << available.height();
    }
    // Expects every window of the process but `known` inside the screen, once they have shown.
    void expectAllOnScreen(qint64 pid, const QSet<QString>& known)
    {
        QTest::qWait(500); // windows that come with the first one (floating panels)
        for (const QString& id : display.windowsOf(pid) - known)
            expectOnScreen(id, display.xdotoolOutput({QStringLiteral("getwindowname"), id}));
    }
    // Asks every shown window of a process but `keep` to close, once each (also one that shows meanwhile),
    // until none is left.
    bool closeAllBut(qint64 pid, const QSet<QString>& keep) const
    {
        QSet<QString> asked = keep;
        return QTest::qWaitFor([&] {
            const QSet<QString> others = display.windowsOf(pid) - keep;
            for (const QString& id : others - asked)
                if (display.closeWindow(id))
                    asked.insert(id);
            return others.isEmpty();
        }, kStartMs);
    }

    lv::test::XvfbDisplay display{GetParam().width(), GetParam().height()};
    Frames frames{display.name()};
    lv::test::TempProgramFolder home;
    QTemporaryDir config;
    QProcessEnvironment env;
    QProcess windowManager;
    QRect available; // the screen less the panel
};

TEST_P(ScreenFitTest, EveryWindowTheToolbarOpensLiesInsideTheScreen)
{
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    ASSERT_TRUE(frames.ok());
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) << "no openbox (scripts/setup-deps)";
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.managed(); }, kWindowMs)) << "openbox does not manage the display";
    // A task bar along the bottom, 64 pixels high: the event log's own place (top 134, 562 high with its
    // title bar) reaches past it on the small screen.
    frames.addPanel(GetParam(), 64);
    const QRect expected(0, 0, GetParam().width(), GetParam().height() - 64);
    QElapsedTimer mapped;
    mapped.start();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (mapped.elapsed() > 2000) {
            frames.remapPanel();
            mapped.restart();
        }
        return (available = frames.workArea()) == expected;
    }, kWindowMs))
        << "the window manager does not reserve the panel's strip: " << available.x() << "," << available.y() << " "
        << available.width() << "x" << available.height();

    // A hybrid behind a network adapter, so that the schedule's button shows.
    const quint16 tcpPort = lv::test::freeLowPort();
    ASSERT_NE(tcpPort, 0);
    Program sim(QStringLiteral(PLANTSIM_PATH),
                {QStringLiteral("--folder"), home.path(), QStringLiteral("--start"), QStringLiteral("10:00"), QStringLiteral("--speed"),
                 QStringLiteral("0"), QStringLiteral("tcp"), QString::number(tcpPort), QStringLiteral("hybrid"), QStringLiteral("4"),
                 QStringLiteral("ups=33")},
                home.path());
    ASSERT_TRUE(sim.waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim.report());
    QStringList set;
    for (int i = 0; i < 18; ++i)
        set << (i == 14 ? QStringLiteral("F") : i == 15 ? QStringLiteral("EUR") : QString());
    home.write(QStringLiteral("Set.qcf"), crlf(set));
    home.write(QStringLiteral("Config.qcf"), crlf({"200", "5", "1", "00000&4&F&1&1&0,RJ45&Hybrid&Hybrid with battery&0.25&0.638&33",
                                                   "0", "0", "1", QStringLiteral("%1&127.0.0.1").arg(tcpPort)}));

    home.write(QStringLiteral("panel.qcf"), crlf({"0,1,Hybrid with battery ,0,3,5,165,0,17,33,34", "2,-1,Plant total,0,3,5,350,46,47,48,49"}));

    Program lumivolta(home.file(QStringLiteral("Lumivolta")), {QStringLiteral("\\show")}, home.path(), env);
    const qint64 pid = lumivolta.process.processId();
    const QString monitor = display.waitForWindow(QStringLiteral("^Lumivolta$"), kStartMs, [&] { return lumivolta.running(); });
    ASSERT_FALSE(monitor.isEmpty()) << qPrintable(lumivolta.report()) << qPrintable(display.report());
    expectOnScreen(monitor, QStringLiteral("the monitor window"));
    QTest::qWait(500); // its first layout

    const auto shown = lv::toolbarVisibility(QStringLiteral("Quintar"), true);
    ASSERT_TRUE(shown.has_value());
    const QSet<QString> known{monitor};
    // The settings editor's question first (closing it is its Cancel); the schedule, modal, last.
    for (const int button : {1, 0, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE((*shown)[size_t(button)]);
        const auto lefts = lv::toolbarLefts(*shown, frames.client(monitor).width(), 16 + 223);
        ASSERT_TRUE(display.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), monitor}));
        ASSERT_TRUE(display.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), monitor,
                                     QString::number(lefts[size_t(button)] + lv::kToolbarButtonWidth / 2),
                                     QString::number(lv::kToolbarButtonHeight / 2), QStringLiteral("click"), QStringLiteral("1")}));
        if (button == 3) {
            // The trend viewer is a program of its own.
            qint64 started = 0;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const QString found = display.xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--classname"), QStringLiteral("TrendView")});
                started = found.isEmpty() ? 0 : display.xdotoolOutput({QStringLiteral("getwindowpid"), found.section(QLatin1Char('\n'), 0, 0)}).toLongLong();
                return started != 0;
            }, kStartMs)) << "the trend viewer shows no window";
            expectAllOnScreen(started, {});
            EXPECT_TRUE(closeAllBut(started, {}));
            continue;
        }
        const QString window = newWindowOf(pid, known);
        ASSERT_FALSE(window.isEmpty()) << "no window opened\n" << qPrintable(lumivolta.readAll());
        expectAllOnScreen(pid, known);
        if (button == 2) {
            // A day of the second row (always a day of the month), in the number's corner below the icons:
            // the day grid opens.
            const QRect log = frames.client(window);
            ASSERT_FALSE(log.isEmpty());
            const int x = int((120 + 1560 * 3) * log.width() / 11115.0) + 6;
            const int y = int((1560 + 1080 * 2 + 1095) * log.height() / 8400.0) - 6;
            ASSERT_TRUE(display.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                                         QString::number(y), QStringLiteral("click"), QStringLiteral("1")}));
            const QString grid = newWindowOf(pid, known + QSet<QString>{window});
            ASSERT_FALSE(grid.isEmpty()) << "no day grid opened";
            expectOnScreen(grid, QStringLiteral("the day grid"));
        }
        ASSERT_TRUE(closeAllBut(pid, known)) << "a window stays open";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest, ::testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
