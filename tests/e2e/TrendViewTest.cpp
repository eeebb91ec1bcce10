// The real TrendView on a private X display, on a program folder with a logged history: it opens on the
// bars of this month and turns its view when the user drags on the chart. Screenshots go to a temporary
// folder, or to $LV_SCREENSHOTS when set, for a look.
#include "tests/e2e/XvfbDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

namespace lv::test {
namespace {

int countColour(const QImage& image, QRgb colour, QRect area)
{
    int n = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

class TrendViewProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        shots = qEnvironmentVariableIsSet("LV_SCREENSHOTS") ? qEnvironmentVariable("LV_SCREENSHOTS") : temp.path();
        QDir().mkpath(shots);
        const QString program = temp.path() + QStringLiteral("/program");
        QProcess stage;
        stage.start(QStringLiteral(TRENDGALLERY_PATH), {QStringLiteral("--stage"), program, QStringLiteral("3")});
        ASSERT_TRUE(stage.waitForFinished(60000) && stage.exitCode() == 0) << stage.readAllStandardError().constData();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LUMIVOLTA_HOME"), program);
        env.insert(QStringLiteral("HOME"), temp.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        viewer.setProcessEnvironment(env);
        // The viewer's output goes to a file: nobody reads a pipe while the test waits below, and a full
        // pipe would stop the viewer in its first warning. The file is shown when the window fails to come.
        viewer.setProcessChannelMode(QProcess::MergedChannels);
        viewer.setStandardOutputFile(temp.filePath(QStringLiteral("trendview.log")));
        viewer.start(QStringLiteral(TRENDVIEW_PATH), {QStringLiteral("0")});
        ASSERT_TRUE(viewer.waitForStarted(10000));
        // The window shows once the program has read its language table and the bars; a loaded machine
        // running the sanitizer build may take a while.
        QElapsedTimer clock;
        clock.start();
        window = display.waitForWindow(QStringLiteral("Trend viewer"), 90000, [&] { return viewer.state() == QProcess::Running; });
        ASSERT_FALSE(window.isEmpty()) << "no TrendView window after " << clock.elapsed() << " ms; the viewer "
                                       << (viewer.state() == QProcess::Running ? "runs" : "ended")
                                       << "; windows shown: "
                                       << qPrintable(display.xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                            QStringLiteral("--name"), QStringLiteral(".")}))
                                       << "\nits output:\n" << viewerOutput().constData() << qPrintable(display.report());
        std::printf("TrendView window after %lld ms\n", static_cast<long long>(clock.elapsed()));
    }
    void TearDown() override
    {
        viewer.terminate();
        viewer.waitForFinished(5000);
    }

    QByteArray viewerOutput() const
    {
        QFile file(temp.filePath(QStringLiteral("trendview.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    // The screen once the picture stays the same for a moment (an animation has ended).
    QImage settled(const QString& name)
    {
        QImage last;
        QElapsedTimer clock;
        clock.start();
        for (int n = 0; clock.elapsed() < 60000; ++n) {
            const QImage now = display.screenshot(QStringLiteral("%1/%2.png").arg(shots, name));
            if (!last.isNull() && now == last)
                return now;
            last = now;
            QThread::msleep(400);
        }
        return last;
    }

    XvfbDisplay display{1280, 800};
    QTemporaryDir temp, runtime;
    QString shots;
    QProcess viewer;
    QString window;
};

TEST_F(TrendViewProgram, OpensOnTheBarsOfThisMonth)
{
    const QImage screen = settled(QStringLiteral("trendview-start"));
    ASSERT_FALSE(screen.isNull());
    const QRect chart(0, 70, 1000, 600);
    // The front row's faces are white, the rows behind it grey, with their edges in greens by depth.
    EXPECT_GT(countColour(screen, qRgb(255, 255, 255), chart), 2000);
    EXPECT_GT(countColour(screen, qRgb(0, 51, 0), chart) + countColour(screen, qRgb(0, 102, 0), chart), 50);
    EXPECT_GT(countColour(screen, qRgb(255, 0, 0), chart), 20); // the hour labels
}

TEST_F(TrendViewProgram, ADragOnTheChartTurnsTheView)
{
    const QImage before = settled(QStringLiteral("trendview-before-drag"));
    ASSERT_FALSE(before.isNull());
    const QStringList on = {QStringLiteral("--window"), window};
    display.xdotool(QStringList{QStringLiteral("mousemove")} + on + QStringList{QStringLiteral("400"), QStringLiteral("300")});
    display.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step)
        display.xdotool(QStringList{QStringLiteral("mousemove")} + on +
                        QStringList{QString::number(400 + 20 * step), QString::number(300 + 6 * step)});
    display.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const QImage after = settled(QStringLiteral("trendview-after-drag"));
    ASSERT_FALSE(after.isNull());

    const QRect chart(0, 70, 1000, 600);
    EXPECT_NE(before.copy(chart), after.copy(chart));
    EXPECT_GT(countColour(after, qRgb(255, 255, 255), chart), 2000); // still the bars, seen from elsewhere
    // The toolbar stays as it was.
    EXPECT_EQ(before.copy(0, 0, 500, 60), after.copy(0, 0, 500, 60));
}

} // namespace
} // namespace lv::test
