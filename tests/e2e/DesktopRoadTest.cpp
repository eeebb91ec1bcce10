// The suite on a desktop, as a new user walks it: on a private X display (Xvfb), against plantsim serving an
// inverter on a serial line and a hybrid behind a network adapter, Lumivolta opens its monitor window; each
// toolbar button, clicked with xdotool, opens its window or starts its program; "close" through the single
// instance then ends the program, its shutdown closing every window, and nothing of the suite is left
// running. A message box waiting for an answer would show as a window nobody asked for and fail the test.
// What each window shows is read as a screen reader reads it (AccessibleTree.h): the plant's values, the
// alarm it raised, its machines, its schedule, the settings it was given.
//
// The toolbar's rows are one table, one row per button.
#include "monitor/DialogRules.h"
#include "monitor/Form16.h"
#include "monitor/Toolbar.h"
#include "platform/system/SingleInstance.h"
#include "schedule/ScheduleStore.h"
#include "tests/e2e/AccessibleTree.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/e2e/XvfbDisplay.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <xcb/xcb.h>

namespace {

using lv::test::AccessibleNode;
using lv::test::Program;

constexpr int kStartMs = 40000; // a loaded machine with sanitizers starts the programs slowly
constexpr int kWindowMs = 15000;

// What a toolbar button does when clicked.
enum class Opens {
    Window,  // a window of Lumivolta, left open for the shutdown to close
    Modal,   // a modal window of Lumivolta, closed again before the next click
    Program, // a program of the program folder with a window of its own, closed by the test
    Confirm, // a question first; the user answers Cancel, and nothing starts or closes
};

struct ToolbarRow {
    int button; // index of the toolbar (monitor/Toolbar.h)
    const char* what;
    Opens opens;
    const char* program; // Opens::Program, Opens::Confirm: its file name in the program folder
};

// The program's windows in the order its shutdown closes them: CSV export, calendar, schedule, e-mail
// settings, event log, event day grid, web server, SMS settings, language picker, add-component dialog,
// About box, the monitor window last.
const QStringList kClosingOrder{QStringLiteral("Form2"), QStringLiteral("Form3"), QStringLiteral("Form4"), QStringLiteral("Form5"),
                                QStringLiteral("Form6"), QStringLiteral("Form7"), QStringLiteral("Form8"), QStringLiteral("Form9"),
                                QStringLiteral("LanguageForm"), QStringLiteral("ObjectLIst"), QStringLiteral("Form16"), QStringLiteral("Form1")};

// Every window that leaves the screen of a display, in the order it leaves: the X server reports each unmap
// of a top-level window (a child of the root window, with no window manager here) to whoever listens on the
// root window.
class UnmapRecorder {
public:
    explicit UnmapRecorder(const QString& display) : x_(display)
    {
        if (!x_.ok())
            return;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error =
            xcb_request_check(x_.get(), xcb_change_window_attributes_checked(x_.get(), x_.root(), XCB_CW_EVENT_MASK, &mask));
        ok_ = error == nullptr;
        free(error);
    }
    bool ok() const { return ok_; }
    // The windows unmapped since the last call, in order, as xdotool names them.
    QStringList unmapped()
    {
        QStringList windows;
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_.get())) {
            if ((event->response_type & 0x7f) == XCB_UNMAP_NOTIFY)
                windows << QString::number(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
            free(event);
        }
        return windows;
    }

private:
    lv::test::XConnection x_;
    bool ok_ = false;
};

// In the order a user might try them; the modal one goes last, as it takes the toolbar while open.
const ToolbarRow kRows[] = {
    {1, "settings editor, asked first and cancelled", Opens::Confirm, "Setting"},
    {0, "language picker", Opens::Window, nullptr},
    {2, "event log", Opens::Window, nullptr},
    {6, "About box", Opens::Window, nullptr},
    {7, "CSV export", Opens::Window, nullptr},
    {4, "SMS notification settings", Opens::Window, nullptr},
    {5, "e-mail notification settings", Opens::Window, nullptr},
    {3, "trend viewer", Opens::Program, "TrendView"},
    {8, "schedule (a hybrid is configured)", Opens::Modal, nullptr},
};

// Rows of Data1.mdb's event table that raised alarm `flag`; -1 while the database cannot be read.
int raisedEvents(const QString& database, int flag)
{
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Event WHERE EventMun = ? AND Type <> 0", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_bind_int(statement, 1, flag) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// The text of the object just before the label `caption`: a board's value stands before its caption.
QString valueBefore(const QList<AccessibleNode>& nodes, const QString& caption)
{
    for (qsizetype i = 1; i < nodes.size(); ++i)
        if (nodes[i].name == caption && nodes[i].role == QLatin1String("label"))
            return nodes[i - 1].name;
    return {};
}

// An amount above zero in `unit` as the boards write it ("3.00 kW", "850 W", "25000kWh").
bool positiveAmount(const QString& text, const QString& unit)
{
    const QRegularExpression amount(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*k?") + unit + QLatin1Char('$'));
    const auto m = amount.match(text);
    return m.hasMatch() && m.captured(1).toDouble() > 0;
}

// The objects of one role, in order.
QList<AccessibleNode> ofRole(const QList<AccessibleNode>& nodes, const char* role)
{
    QList<AccessibleNode> found;
    for (const AccessibleNode& node : nodes)
        if (node.role == QLatin1String(role))
            found << node;
    return found;
}

// Whether a part of a picture holds a drawing: more than two colours (a plain or framed rectangle has
// at most two).
bool drawn(const QImage& image, const QRect& part)
{
    QSet<QRgb> colours;
    const QRect r = part & image.rect();
    for (int y = r.top(); y <= r.bottom() && colours.size() <= 2; ++y)
        for (int x = r.left(); x <= r.right() && colours.size() <= 2; ++x)
            colours.insert(image.pixel(x, y));
    return colours.size() > 2;
}

QByteArray crlf(const QStringList& lines) { return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(); }

class DesktopRoadTest : public ::testing::Test {
protected:
    DesktopRoadTest()
    {
        // The shipped databases and pictures; the programs the toolbar starts, beside the main program as
        // installed.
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
        a11y.addTo(env);
    }
    ~DesktopRoadTest() override
    {
        // Whatever of this program folder still runs (a failed test) is ended here.
        for (qint64 pid : ours())
            ::kill(pid_t(pid), SIGTERM);
    }

    // Processes started on this program folder.
    std::vector<qint64> ours() const
    {
        std::vector<qint64> pids;
        const QByteArray mark = "LUMIVOLTA_HOME=" + home.path().toUtf8() + '\0';
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
            if (number && pid != QCoreApplication::applicationPid() && environ.open(QIODevice::ReadOnly)
                && environ.readAll().contains(mark))
                pids.push_back(pid);
        }
        return pids;
    }
    // The first shown window of a process that is not among `known`, once one shows; empty if none.
    QString newWindowOf(qint64 pid, const QSet<QString>& known, int timeoutMs = kWindowMs) const
    {
        QString found;
        static_cast<void>(QTest::qWaitFor([&] {
            for (const QString& id : display.windowsOf(pid))
                if (!known.contains(id))
                    found = id;
            return !found.isEmpty();
        }, timeoutMs)); // the id found tells
        return found;
    }
    // The windows' titles, for the messages.
    QStringList titles(const QSet<QString>& windows) const
    {
        QStringList names;
        for (const QString& id : windows)
            names << display.xdotoolOutput({QStringLiteral("getwindowname"), id});
        names.sort();
        return names;
    }
    // Asks every shown window of a process but `keep` to close, once each (also one that shows meanwhile),
    // until `done` holds.
    bool closeEveryWindow(qint64 pid, const QSet<QString>& keep, const std::function<bool()>& done) const
    {
        QSet<QString> asked = keep;
        return QTest::qWaitFor([&] {
            if (done())
                return true;
            for (const QString& id : display.windowsOf(pid) - asked)
                if (display.closeWindow(id))
                    asked.insert(id);
            return false;
        }, kStartMs);
    }
    // What the window `id` of process `pid` shows, once `shows` holds for it; the last reading when it
    // never did. `what` names it in the message of the failure.
    // With `lists`, the items of its list boxes count too. The window is found on the accessibility bus by
    // its title, read again each time: a program may show its window before it sets its title (the trend
    // viewer loads its language once shown).
    QList<AccessibleNode> waitUntilShown(qint64 pid, const QString& id, const char* what,
                                         const std::function<bool(const QList<AccessibleNode>&)>& shows, bool lists = false) const
    {
        QString title;
        QList<AccessibleNode> nodes;
        const bool ok = QTest::qWaitFor([&] {
            title = display.xdotoolOutput({QStringLiteral("getwindowname"), id});
            return shows(nodes = a11y.window(pid, title, lists));
        }, kStartMs);
        EXPECT_TRUE(ok) << "\"" << qPrintable(title) << "\" does not show " << what << "; it shows: "
                        << qPrintable(lv::test::AccessibilityBus::texts(nodes).join(QStringLiteral(" | ")))
                        << "\nthe program's windows on the accessibility bus: " << qPrintable(windowsOnTheBus(pid));
        return nodes;
    }
    // The titles of the program's windows on the accessibility bus, for a message.
    QString windowsOnTheBus(qint64 pid) const
    {
        const QString service = a11y.serviceOf(pid);
        if (service.isEmpty())
            return QStringLiteral("none: it has not joined the bus");
        QStringList titles;
        for (const auto& [ref, title] : a11y.windows(service))
            titles << QLatin1Char('"') + title + QLatin1Char('"');
        return titles.join(QStringLiteral(", "));
    }
    static bool showsAll(const QList<AccessibleNode>& nodes, const QStringList& wanted)
    {
        const QStringList texts = lv::test::AccessibilityBus::texts(nodes);
        return std::all_of(wanted.begin(), wanted.end(), [&](const QString& w) { return texts.contains(w); });
    }

    // What the window that a toolbar button opened shows of the plant (the settings editor's question
    // shows none).
    void checkShowsPlantData(int button, qint64 pid, const QString& window) const
    {
        switch (button) {
        case 0: { // each language of the edition as a button that shows its name
            const auto shown = lv::languageButtonVisibility(QStringLiteral("Quintar"));
            ASSERT_TRUE(shown.has_value());
            const auto buttons = [](const QList<AccessibleNode>& nodes) {
                QList<AccessibleNode> list;
                for (const AccessibleNode& node : nodes)
                    if (node.depth == 1)
                        list << node;
                return list;
            };
            const QList<AccessibleNode> nodes = waitUntilShown(pid, window, "its language buttons", [&](const QList<AccessibleNode>& n) {
                return buttons(n).size() == std::count(shown->begin(), shown->end(), true);
            });
            const QRect frame = a11y.extents(nodes.value(0).ref);
            const QImage picture = display.windowPicture(window, config.filePath(QStringLiteral("language.png")));
            ASSERT_FALSE(picture.isNull());
            for (const AccessibleNode& button : buttons(nodes))
                EXPECT_TRUE(drawn(picture, a11y.extents(button.ref).translated(-frame.topLeft()))) << "a language button is blank";
            break;
        }
        case 2: // the month of the plant's events (its day grid shows the events)
            waitUntilShown(pid, window, "this month", [](const QList<AccessibleNode>& nodes) {
                return showsAll(nodes, {QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("MMMM yyyy"))});
            });
            break;
        case 3: // the list of the plant's machines: the plant and each machine by its name
            waitUntilShown(pid, window, "the plant's machines", [](const QList<AccessibleNode>& nodes) {
                return showsAll(nodes, {QStringLiteral("Plant total"), QStringLiteral("Roof"), QStringLiteral("Hybrid with battery")});
            }, true);
            break;
        case 4: // where the plant's alarms go by SMS
            waitUntilShown(pid, window, "the plant's SMS settings", [](const QList<AccessibleNode>& nodes) {
                return showsAll(nodes, {QStringLiteral("roofplant"), QStringLiteral("0912345678")});
            });
            break;
        case 5: // where the plant's alarms go by e-mail
            waitUntilShown(pid, window, "the plant's mail settings", [](const QList<AccessibleNode>& nodes) {
                return showsAll(nodes, {QStringLiteral("smtp.roofplant.test"), QStringLiteral("operator@roofplant.test")});
            });
            break;
        case 6: // the program's version
            waitUntilShown(pid, window, "the version", [](const QList<AccessibleNode>& nodes) {
                return showsAll(nodes, {QString::fromLatin1(lv::Form16::kVersion)});
            });
            break;
        case 7: { // the plant's data of today offered for export: from and to today
            const QString day = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
            waitUntilShown(pid, window, "today as the export's days", [&](const QList<AccessibleNode>& nodes) {
                const QList<AccessibleNode> buttons = ofRole(nodes, "push button");
                return std::count_if(buttons.begin(), buttons.end(), [&](const AccessibleNode& b) { return b.name == day; }) == 2;
            });
            break;
        }
        case 8: // today's list: the battery test planned for the hybrid
            waitUntilShown(pid, window, "today's battery test", [](const QList<AccessibleNode>& nodes) {
                return showsAll(nodes, {QStringLiteral("00:00"), QStringLiteral("Battery test")});
            });
            break;
        default:
            ADD_FAILURE() << "no check for button " << button;
        }
    }
    // Clicks today's cell of the event log `window`; the day grid window that opens, empty if none.
    QString showDayOf(qint64 pid, const QString& window, const QSet<QString>& known) const
    {
        const QString title = display.xdotoolOutput({QStringLiteral("getwindowname"), window});
        // The 42 day cells, Sunday first, in reading order by where they stand.
        QList<QRect> cells;
        for (const AccessibleNode& cell : ofRole(a11y.window(pid, title), "frame"))
            cells << a11y.extents(cell.ref);
        std::sort(cells.begin(), cells.end(), [](const QRect& a, const QRect& b) {
            return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
        });
        const QDate today = QDate::currentDate();
        const qsizetype index = today.addDays(1 - today.day()).dayOfWeek() % 7 + today.day() - 1;
        EXPECT_EQ(cells.size(), 42);
        if (index >= cells.size())
            return {};
        // The day number's corner, below the icons.
        const QRect cell = cells[index];
        if (!display.click(cell.left() + 4, cell.bottom() - 4))
            return {};
        return newWindowOf(pid, known);
    }

    QRect geometry(const QString& window) const
    {
        const QString shell = display.xdotoolOutput({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        auto value = [&](const char* key) { return shell.section(QLatin1String(key), 1).section(QLatin1Char('\n'), 0, 0).toInt(); };
        return QRect(value("X="), value("Y="), value("WIDTH="), value("HEIGHT="));
    }

    lv::test::XvfbDisplay display{1280, 1024};
    lv::test::AccessibilityBus a11y{display.name()};
    lv::test::TempProgramFolder home;
    QTemporaryDir config;
    QProcessEnvironment env;
};

TEST_F(DesktopRoadTest, EveryToolbarButtonOpensItsWindowAndTheShutdownClosesThemAll)
{
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    ASSERT_TRUE(a11y.ok()) << "no accessibility bus (dbus-daemon, at-spi2-core)";
    const quint16 tcpPort = lv::test::freeLowPort();
    ASSERT_NE(tcpPort, 0);
    Program sim(QStringLiteral(PLANTSIM_PATH),
                {QStringLiteral("--folder"), home.path(), QStringLiteral("--start"), QStringLiteral("10:00"), QStringLiteral("--speed"),
                 QStringLiteral("0"), QStringLiteral("serial"), QStringLiteral("1"), QStringLiteral("inverter"), QStringLiteral("1"), QStringLiteral("flags=3"),
                 QStringLiteral("tcp"), QString::number(tcpPort), QStringLiteral("hybrid"), QStringLiteral("4"), QStringLiteral("ups=33")},
                home.path());
    ASSERT_TRUE(sim.waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim.report());
    home.write(QStringLiteral("Config.qcf"),
               crlf({"200", "5", "2", "00000&1&F&1&1&0,RS232&VR1020&Roof&0.25&0.638&-1",
                     "00001&4&F&1&1&0,RJ45&Hybrid&Hybrid with battery&0.25&0.638&33", "1", "1&9600,n,8,1", "0", "1",
                     QStringLiteral("%1&127.0.0.1").arg(tcpPort)}));
    // Where the plant's alarms would be sent (no alarm is chosen for sending).
    const QHash<int, QString> setLines{{0, QStringLiteral("smtp.roofplant.test")}, {4, QStringLiteral("operator@roofplant.test")},
                                       {8, QStringLiteral("roofplant")}, {10, QStringLiteral("0912345678")},
                                       {14, QStringLiteral("F")}, {15, QStringLiteral("EUR")}};
    QStringList set;
    for (int i = 0; i < 18; ++i)
        set << setLines.value(i);
    home.write(QStringLiteral("Set.qcf"), crlf(set));
    // A battery test of the hybrid planned for today.
    const QDate today = QDate::currentDate();
    {
        lv::ScheduleStore schedule(QStringLiteral("Lumivolta"));
        schedule.openScheduleDb();
        schedule.addschdeule(today.toString(QStringLiteral("yyyy/M/d")), QStringLiteral("00:00"), QStringLiteral("T"),
                             QStringLiteral("Null"), QString());
    }
    // The array map's layout as the monitor window saved it at an earlier close.
    home.write(QStringLiteral("panel.qcf"), crlf({"0,1,Roof ,0,3,5,165,0,17,33,34", "2,-1,Plant total,0,3,5,350,46,47,48,49"}));

    // The monitor window opens.
    Program lumivolta(home.file(QStringLiteral("Lumivolta")), {QStringLiteral("\\show")}, home.path(), env);
    const qint64 pid = lumivolta.process.processId();
    const QString monitor = display.waitForWindow(QStringLiteral("^Lumivolta$"), kStartMs, [&] { return lumivolta.running(); });
    ASSERT_FALSE(monitor.isEmpty()) << qPrintable(lumivolta.report()) << qPrintable(display.report());
    QTest::qWait(500); // its first paint and layout
    // Nothing else: no message box waits for an answer.
    EXPECT_EQ(display.windowsOf(pid), QSet<QString>{monitor}) << qPrintable(lumivolta.readAll());
    const QRect frame = geometry(monitor);
    // It shows the plant's output on the machine's board and the plant's energy, once polled.
    waitUntilShown(pid, monitor, "the plant's output and energy", [](const QList<AccessibleNode>& nodes) {
        return positiveAmount(valueBefore(nodes, QStringLiteral("Output power")), QStringLiteral("W"))
            && positiveAmount(valueBefore(nodes, QStringLiteral("Plant total energy")), QStringLiteral("Wh"));
    });

    // Where the buttons stand: the window's own rule, for this edition with a hybrid configured.
    const auto shown = lv::toolbarVisibility(QStringLiteral("Quintar"), true);
    ASSERT_TRUE(shown.has_value());
    const auto lefts = lv::toolbarLefts(*shown, frame.width(), 16 + 223);

    QSet<QString> known{monitor};
    QHash<QString, QString> formOf{{monitor, QStringLiteral("Form1")}}; // shown window -> the program's name for it
    for (const ToolbarRow& row : kRows) {
        SCOPED_TRACE(row.what);
        ASSERT_GE(lefts[size_t(row.button)], 0);
        const std::vector<qint64> before = ours();
        if (row.button == 2) {
            // The alarm the plant raised has reached the event database before the user looks for it.
            const QString data = home.file(QStringLiteral("database/Data1.mdb"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return raisedEvents(data, 3) >= 1; }, kStartMs)) << qPrintable(lumivolta.readAll());
        }
        // No window manager here: windows open at the top left, over the toolbar. The user brings the
        // monitor window to the front first.
        ASSERT_TRUE(display.xdotool({QStringLiteral("windowraise"), monitor}));
        ASSERT_TRUE(display.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), monitor,
                                     QString::number(lefts[size_t(row.button)] + lv::kToolbarButtonWidth / 2),
                                     QString::number(lv::kToolbarButtonHeight / 2), QStringLiteral("click"), QStringLiteral("1")}));
        if (row.opens == Opens::Program) {
            qint64 started = 0;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                for (qint64 p : ours())
                    if (std::find(before.begin(), before.end(), p) == before.end()
                        && QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(p)).symLinkTarget()).fileName()
                               == QLatin1String(row.program))
                        started = p;
                return started != 0;
            }, kWindowMs)) << row.program << " did not start\n" << qPrintable(lumivolta.readAll());
            const QString window = newWindowOf(started, {}, kStartMs);
            EXPECT_FALSE(window.isEmpty()) << row.program << " shows no window";
            if (!window.isEmpty())
                checkShowsPlantData(row.button, started, window);
            // The user closes its windows; it ends (a loaded machine may take a while under the sanitizers).
            const QString exe = QStringLiteral("/proc/%1/exe").arg(started);
            EXPECT_TRUE(closeEveryWindow(started, {}, [&] { return !QFileInfo::exists(exe); }))
                << row.program << " did not end when its windows closed";
            continue;
        }
        const QString window = newWindowOf(pid, known);
        ASSERT_FALSE(window.isEmpty()) << "no window opened\n" << qPrintable(lumivolta.readAll());
        if (row.opens == Opens::Confirm) {
            // The question is answered with Cancel (closing the box is its Cancel): it goes, the monitor
            // window stays, and the program of the button is not started.
            ASSERT_TRUE(closeEveryWindow(pid, known, [&] { return (display.windowsOf(pid) - known).isEmpty(); }))
                << "the question stays: " << qPrintable(titles(display.windowsOf(pid) - known).join(QLatin1Char(',')));
            EXPECT_TRUE(display.windowsOf(pid).contains(monitor));
            for (qint64 p : ours())
                EXPECT_NE(QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(p)).symLinkTarget()).fileName(),
                          QLatin1String(row.program)) << row.program << " started although the user cancelled";
        } else if (row.opens == Opens::Modal) {
            checkShowsPlantData(row.button, pid, window);
            // Closed again, with any floating panel of its own: every window that came with it.
            ASSERT_TRUE(closeEveryWindow(pid, known, [&] { return (display.windowsOf(pid) - known).isEmpty(); }))
                << "the modal window stays: " << qPrintable(titles(display.windowsOf(pid) - known).join(QLatin1Char(',')));
        } else {
            known.insert(window);
            formOf.insert(window, lv::toolbarWindow(row.button));
            checkShowsPlantData(row.button, pid, window);
            if (row.button == 2) {
                // The user clicks today in the event log: the day grid lists the plant's alarm.
                const QString grid = showDayOf(pid, window, known);
                ASSERT_FALSE(grid.isEmpty()) << "no day grid opened\n" << qPrintable(lumivolta.readAll());
                known.insert(grid);
                formOf.insert(grid, QStringLiteral("Form7"));
                waitUntilShown(pid, grid, "the plant's alarm", [](const QList<AccessibleNode>& nodes) {
                    return showsAll(nodes, {QStringLiteral("Roof"), QStringLiteral("Inverter alarm A03")});
                });
            }
        }
    }
    // Nothing opened that nobody asked for (a message box waiting for an answer).
    EXPECT_EQ(titles(display.windowsOf(pid)), titles(known));

    // "close" ends the program; its shutdown closes every window, and nothing of the suite stays.
    UnmapRecorder recorder(display.name());
    ASSERT_TRUE(recorder.ok());
    qputenv("XDG_RUNTIME_DIR", lumivolta.runtime.path().toUtf8());
    lv::SingleInstance::sendCommand(QStringLiteral("Lumivolta"), QStringLiteral("close"), 5000);
    EXPECT_TRUE(lumivolta.process.waitForFinished(kStartMs)) << qPrintable(lumivolta.readAll());
    EXPECT_EQ(lumivolta.process.exitStatus(), QProcess::NormalExit);
    // The windows went in the shutdown's order.
    QStringList closed;
    for (const QString& id : recorder.unmapped())
        if (formOf.contains(id) && !closed.contains(formOf.value(id)))
            closed << formOf.value(id);
    QStringList expected;
    for (const QString& form : kClosingOrder)
        if (std::find(formOf.begin(), formOf.end(), form) != formOf.end())
            expected << form;
    EXPECT_EQ(closed.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    std::vector<qint64> left;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        left = ours();
        std::erase(left, sim.process.processId());
        return left.empty();
    }, kWindowMs)) << "left running: " << left.size();
}

} // namespace
