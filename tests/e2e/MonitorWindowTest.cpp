// The monitor window of the real program under Xvfb, against plantsim: "\show" opens it; an alarm raised
// in the simulator reaches the device's board (the time it took is printed) and turns its tab red; closing the window
// leaves the program polling; "\close" writes the map's layout back to panel.qcf. The test looks at the
// screen as a user would (screenshots, xdotool clicks) and closes the window as a window manager's close
// box does (WM_DELETE_WINDOW).
#include "tests/e2e/E2eProcess.h"
#include "tests/e2e/XvfbDisplay.h"
#include "tests/support/TempProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using lv::test::Program;

constexpr int kTabTop = 66;
constexpr int kTabHeight = 24;
constexpr int kDisplayTop = 90;

// The main program on the display, with its own runtime and settings folders; ended at the end of the test.
class DesktopProgram {
public:
    DesktopProgram(const QString& display, const QString& home, const QString& config, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("LUMIVOLTA_HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), config + QStringLiteral("/runtime"));
        QDir().mkpath(config + QStringLiteral("/runtime"));
        QFile::setPermissions(config + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(LUMIVOLTA_PATH), arguments);
    }
    ~DesktopProgram()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
    QProcess process;
};

class MonitorWindowTest : public ::testing::Test {
protected:
    QString run(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.name());
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QImage screen()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.name());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
        p.waitForFinished(10000);
        return QImage::fromData(p.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    }
    // The monitor window's id once `program` shows it; empty at once when the program ends first.
    QString waitForWindow(const DesktopProgram& program)
    {
        // A loaded machine with sanitizers starts the program slowly.
        return display.waitForWindow(QStringLiteral("^Lumivolta$"), 40000,
                                     [&] { return program.process.state() != QProcess::NotRunning; });
    }
    std::unique_ptr<DesktopProgram> lumivolta(const QStringList& arguments)
    {
        return std::make_unique<DesktopProgram>(display.name(), home.path(), config.path(), arguments);
    }
    void closeWindow(const QString& id) { ASSERT_TRUE(display.closeWindow(id)); }

    lv::test::XvfbDisplay display{1280, 1024};
    lv::test::TempProgramFolder home;
    QTemporaryDir config;
};

// Pure red pixels in a rectangle of the screen.
int redPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == qRgb(255, 0, 0);
    return n;
}

int differentPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST_F(MonitorWindowTest, ShowsLiveValuesAlarmsAndKeepsPollingWhenClosed)
{
    ASSERT_FALSE(display.name().isEmpty()) << "no Xvfb";
    // The shipped databases give the texts; one Modbus inverter on serial 1.
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    home.copyFiles(built, QStringLiteral("database"));
    home.write(QStringLiteral("Config.qcf"),
               "150\r\n5\r\n1\r\n00000&1&F&1&1&0,RS232&VR1020&Inverter&0,25&0.638&-1\r\n1\r\n1&9600,n,8,1\r\n0\r\n0\r\n");
    const QByteArray layout = "0,1,Inverter ,0,3,5,165,0,17,33,34\r\n2,-1,Plant total,0,3,5,350,46,47,48,49\r\n";
    home.write(QStringLiteral("panel.qcf"), layout);
    const QString control = home.file(QStringLiteral("control.txt"));
    home.write(QStringLiteral("control.txt"), "");

    Program sim(QStringLiteral(PLANTSIM_PATH),
                {QStringLiteral("--folder"), home.path(), QStringLiteral("--start"), QStringLiteral("2024-06-21 12:00"),
                 QStringLiteral("--speed"), QStringLiteral("0"), QStringLiteral("--control"), control, QStringLiteral("--log"),
                 QStringLiteral("serial"), QStringLiteral("1"), QStringLiteral("inverter"), QStringLiteral("1")},
                home.path());
    ASSERT_TRUE(sim.waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim.report());

    auto first = lumivolta({QStringLiteral("\\show")});
    const QString window = waitForWindow(*first);
    ASSERT_FALSE(window.isEmpty()) << qPrintable(first->process.readAll().constData()) << qPrintable(display.report());
    const QString geometry = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    const QPoint origin(geometry.section(QStringLiteral("X="), 1).section(QLatin1Char('\n'), 0, 0).toInt(),
                        geometry.section(QStringLiteral("Y="), 1).section(QLatin1Char('\n'), 0, 0).toInt());
    const int width = geometry.section(QStringLiteral("WIDTH="), 1).section(QLatin1Char('\n'), 0, 0).toInt();
    const int height = geometry.section(QStringLiteral("HEIGHT="), 1).section(QLatin1Char('\n'), 0, 0).toInt();
    const QRect tabs(origin + QPoint(0, kTabTop), QSize(width - 60, kTabHeight));
    const QRect board(origin + QPoint(0, kDisplayTop), QSize(width, height - kDisplayTop - 20));

    // The plant tab is selected: its white middle runs from x 7 to its right end.
    QImage shot;
    ASSERT_TRUE(QTest::qWaitFor([&] { shot = screen(); return shot.pixel(origin.x() + 8, origin.y() + kTabTop + 20) == qRgb(255, 255, 255); }, 10000));
    int plantRight = 8;
    while (plantRight < width && shot.pixel(origin.x() + plantRight, origin.y() + kTabTop + 20) == qRgb(255, 255, 255))
        ++plantRight;
    // Until its link answers the device carries the link-lost alarm; then its caption turns black.
    EXPECT_TRUE(QTest::qWaitFor([&] { return redPixels(screen(), tabs) == 0; }, 10000));

    // Select the device's tab (the next one) as a user does.
    const QPoint deviceTab(plantRight + 20, kTabTop + 12);
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(deviceTab.x()),
                                    QString::number(deviceTab.y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { shot = screen(); return shot.pixel(origin.x() + plantRight + 20, origin.y() + kTabTop + 20) == qRgb(255, 255, 255); }, 10000));
    // Its board changes by the clock alone from one second to the next.
    QTest::qWait(1500);
    const QImage before = screen();
    QTest::qWait(1100);
    const int clockOnly = differentPixels(before, screen(), board);

    // An alarm raised in the simulator: the board lists it and the tab turns red. The time it took is
    // printed (the goal is two seconds); it is not asserted, as a loaded machine stretches it.
    QFile file(control);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1 flags=3\n");
    file.close();
    QElapsedTimer elapsed;
    elapsed.start();
    // The time of the first screenshot that shows it, taken as the screenshot starts.
    qint64 shownAt = -1;
    while (shownAt < 0 && elapsed.elapsed() < 30000) {
        const qint64 at = elapsed.elapsed();
        if (differentPixels(before, screen(), board) > clockOnly + 1500)
            shownAt = at;
    }
    EXPECT_GE(shownAt, 0) << "clock alone: " << clockOnly << " pixels";
    std::printf("alarm on the board after %lld ms\n", static_cast<long long>(shownAt));
    // The selected tab is ORed with red: its black caption turns pure red.
    const QRect deviceTabArea(origin + QPoint(plantRight + 1, kTabTop + 1), QSize(60, kTabHeight - 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return redPixels(screen(), deviceTabArea) > 10; }, 30000));

    // Back on the plant tab, the device's caption is red.
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("20"),
                                    QString::number(kTabTop + 12), QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return redPixels(screen(), tabs) > 10; }, 30000));

    // Closing the window leaves the program polling.
    closeWindow(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return display.windowGone({QStringLiteral("--name"), QStringLiteral("^Lumivolta$")}); }, 15000));
    EXPECT_EQ(home.read(QStringLiteral("panel.qcf")), layout);
    const qsizetype served = sim.readAll().size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.readAll().size() > served + 200; }, 15000));
    EXPECT_EQ(first->process.state(), QProcess::Running);

    // Opened again by a second start, then "\close": the layout goes back to panel.qcf.
    auto second = lumivolta({QStringLiteral("\\show")});
    EXPECT_TRUE(second->process.waitForFinished(20000));
    ASSERT_FALSE(waitForWindow(*first).isEmpty()) << qPrintable(first->process.readAll().constData()) << qPrintable(display.report());
    QFile::remove(home.file(QStringLiteral("panel.qcf")));
    auto closer = lumivolta({QStringLiteral("\\close")});
    EXPECT_TRUE(closer->process.waitForFinished(20000));
    EXPECT_TRUE(first->process.waitForFinished(20000));
    EXPECT_EQ(home.read(QStringLiteral("panel.qcf")), layout);
}

} // namespace
