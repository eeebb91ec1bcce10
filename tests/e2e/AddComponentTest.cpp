// The add-component dialog in the real program under Xvfb: the monitor window opens on the array map,
// the operator presses a panel's add button, chooses the dial gauge and presses the add button; "\close"
// then writes the map's layout, which holds the new gauge's card string, to panel.qcf.
#include "tests/e2e/XvfbDisplay.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kTabMiddle = 66 + 12;
constexpr int kDisplayTop = 90;
const QRgb kMapGround = qRgb(192, 255, 192);

class AddComponentTest : public ::testing::Test {
protected:
    AddComponentTest()
    {
        QDir().mkpath(user.path() + QStringLiteral("/runtime"));
        QFile::setPermissions(user.path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The main program on the display; every start shares the runtime folder, so a second start reaches
    // the running copy.
    std::unique_ptr<QProcess> lumivolta(const QStringList& arguments)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.name());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("LUMIVOLTA_HOME"), home.path());
        env.insert(QStringLiteral("HOME"), user.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), user.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), user.path() + QStringLiteral("/runtime"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(LUMIVOLTA_PATH), arguments);
        return p;
    }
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
    QRect geometry(const QString& window)
    {
        const QString g = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        auto field = [&](const char* name) { return g.section(QLatin1String(name) + QLatin1Char('='), 1).section(QLatin1Char('\n'), 0, 0).toInt(); };
        return QRect(field("X"), field("Y"), field("WIDTH"), field("HEIGHT"));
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
    void click(const QString& window, int x, int y)
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                                        QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }

    lv::test::XvfbDisplay display;
    lv::test::TempProgramFolder home;
    QTemporaryDir user;
};

TEST_F(AddComponentTest, AGaugeAddedOnTheMapIsSavedToPanelQcf)
{
    ASSERT_FALSE(display.name().isEmpty()) << "no Xvfb";
    // The shipped databases give the texts; one Modbus inverter (its port need not answer).
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    home.copyFiles(built, QStringLiteral("database"));
    home.write(QStringLiteral("Config.qcf"),
               "150\r\n5\r\n1\r\n00000&1&F&1&1&0,RS232&VR1020&Inverter&0,25&0.638&-1\r\n1\r\n1&9600,n,8,1\r\n0\r\n0\r\n");
    home.write(QStringLiteral("panel.qcf"), "0,1,Inverter ,0,3,5,165,0,17,33,34\r\n2,-1,Plant total,0,3,5,350,46,47,48,49\r\n");

    auto program = lumivolta({QStringLiteral("\\show")});
    const auto runs = [&] { return program->state() != QProcess::NotRunning; };
    const QString monitor = display.waitForWindow(QStringLiteral("^Lumivolta$"), 40000, runs); // slow with sanitizers
    ASSERT_FALSE(monitor.isEmpty()) << program->readAll().constData() << qPrintable(display.report());
    const QRect m = geometry(monitor);

    // The array-map tab is the last one: its right end is where the plain band begins, left of the
    // paging buttons.
    auto mapShows = [&] { return screen().pixel(m.x() + 5, m.y() + kDisplayTop + 250) == kMapGround; };
    QImage tabs;
    // Drawn once the selected plant tab shows its white middle.
    ASSERT_TRUE(QTest::qWaitFor([&] { tabs = screen(); return tabs.pixel(m.x() + 8, m.y() + 66 + 20) == qRgb(255, 255, 255); }, 10000));
    const QRgb band = tabs.pixel(m.x() + m.width() - 60, m.y() + kTabMiddle);
    int tabsEnd = m.width() - 60;
    while (tabsEnd > 0 && tabs.pixel(m.x() + tabsEnd, m.y() + kTabMiddle) == band)
        --tabsEnd;
    ASSERT_GT(tabsEnd, 20);
    click(monitor, tabsEnd - 10, kTabMiddle);
    ASSERT_TRUE(QTest::qWaitFor(mapShows, 10000));

    // The device's panel stands first in row 0; its add button is the second of the two at its title's
    // right end.
    const QImage shot = screen();
    int panelRight = 1;
    while (panelRight < m.width() && shot.pixel(m.x() + panelRight, m.y() + kDisplayTop + 60) != kMapGround)
        ++panelRight;
    ASSERT_LT(panelRight, m.width());
    click(monitor, panelRight - 40 + 9, kDisplayTop + 2 + 9);
    const QString dialog = display.waitForWindow(QStringLiteral("^Inverter $"), 10000, runs);
    ASSERT_FALSE(dialog.isEmpty()) << program->readAll().constData();

    // The gauge section (its title), then the add button in the band at the bottom.
    click(dialog, 64 + 20, 257 + 12);
    click(dialog, 656 - 2 * 132 + 60, 517 + 28);
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.windowGone({QStringLiteral("--name"), QStringLiteral("^Inverter $")}); }, 10000));

    auto closer = lumivolta({QStringLiteral("\\close")});
    EXPECT_TRUE(closer->waitForFinished(20000));
    EXPECT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(home.read(QStringLiteral("panel.qcf")),
              QByteArray("0,1,Inverter ,0,3,5,165,0,17,33,34,1,2,400,1\r\n2,-1,Plant total,0,3,5,350,46,47,48,49\r\n"));
}

} // namespace
