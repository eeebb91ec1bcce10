// The array map of a program folder under a private X display (the card gallery's --show mode): a chart
// panel draws the raw rows logged for the present hour in red, and a drag of its grip changes the width
// written back to panel.qcf. Screenshots go to a temporary folder, or to $LV_SCREENSHOTS when set.
#include "platform/DateTime.h"
#include "platform/dao/Database.h"
#include "tests/e2e/TrendDisplay.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lv::test {
namespace {

// The seeded minutes of an hour: two runs of rows with a gap between them that the line does not bridge.
bool seededMinute(int m)
{
    return (m >= 5 && m <= 25) || (m >= 35 && m <= 55);
}

// Raw rows of device 00001 as the device logs them, one every ten seconds through the seeded minutes of
// `hour`, output power (value 0) 250. Rows further apart than four chart slots would be points of their
// own, which draw no line.
void seedHour(Database& db, const DateTime& hour)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from [00001]"));
    for (int s = 0; s < 3600; s += 10) {
        if (!seededMinute(s / 60))
            continue;
        rs.AddNew();
        rs.Fields(0).setValue(QVariant::fromValue(hour.addSeconds(s)));
        for (int c = 1; c <= 10; ++c)
            rs.Fields(c).setValue(250);
        rs.Fields(11).setValue(0);
        rs.Update();
    }
    rs.Close();
}

bool isRed(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
}

} // namespace

TEST(ChartOnTheMap, DrawsTheLoggedRowsAndKeepsTheDraggedWidth)
{
    TrendDisplay display(1024, 700);
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    TempProgramFolder folder;
    QTemporaryDir runtime, shotsTemp;
    const QString shots = qEnvironmentVariableIsSet("LV_SCREENSHOTS") ? qEnvironmentVariable("LV_SCREENSHOTS") : shotsTemp.path();
    QDir().mkpath(shots);

    // The rows go into this hour and the next one, so the chart finds them whichever hour it opens in.
    const QString data = folder.file(QStringLiteral("database/Data1.mdb"));
    QDir().mkpath(folder.file(QStringLiteral("database")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LV_PROGRAM_DIR "/database/Data1.mdb"), data));
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
    {
        const DateTime t = DateTime::fromQDateTime(QDateTime::currentDateTime());
        const DateTime hour(t.year(), t.month(), t.day(), t.hour(), 0, 0);
        Database db = Database::OpenDatabase(data);
        db.Execute(QStringLiteral("SELECT * Into [00001] From [base]"));
        seedHour(db, hour);
        seedHour(db, hour.addHours(1));
        db.Close();
    }
    // Panel 0 of device 1 with one chart: table 00001, 400 wide, the hour, output power up to 500.
    folder.write(QStringLiteral("panel.qcf"), "0,1,Roof,1,2,5,00001,400,H,0,500\r\n");

    QProcess map;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LUMIVOLTA_HOME"), folder.path());
    env.insert(QStringLiteral("HOME"), folder.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    map.setProcessEnvironment(env);
    map.start(QStringLiteral(CARDGALLERY_PATH), {QStringLiteral("--show")});
    ASSERT_TRUE(map.waitForStarted(10000));
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("card ") && clock.elapsed() < 60000 && map.state() == QProcess::Running) {
        map.waitForReadyRead(200);
        out += map.readAllStandardOutput();
    }
    int x = 0, y = 0, w = 0, h = 0, panel = 0, card = 0;
    const QByteArray line = out.mid(out.indexOf("card "));
    ASSERT_EQ(std::sscanf(line.constData(), "card %d %d %d %d %d %d", &panel, &card, &x, &y, &w, &h), 6)
        << out.constData() << map.readAllStandardError().constData();
    EXPECT_EQ(w, 400);

    // The plot is 336 x 135 at (32, 16) in the card with 360 ten-second slots; 250 of 500 lies at plot y
    // 67.5. Every seeded minute shows red there (a few may give way to the live samples of the present
    // minute); the unbridged gap between the runs shows none.
    const auto column = [&](int minute) { return x + 32 + int(minute * 6 * 336.0 / 360); };
    const auto redAt = [&](const QImage& screen, int px) {
        for (int dy = 64; dy <= 71; ++dy)
            if (isRed(screen, px, y + 16 + dy))
                return true;
        return false;
    };
    int seeded = 0, red = 0;
    QImage screen;
    clock.restart();
    while (clock.elapsed() < 30000) {
        screen = display.screenshot(shots + QStringLiteral("/chart-map.png"));
        ASSERT_FALSE(screen.isNull());
        seeded = red = 0;
        for (int m = 0; m < 60; ++m) {
            if (!seededMinute(m))
                continue;
            ++seeded;
            red += redAt(screen, column(m)) ? 1 : 0;
        }
        if (red >= seeded - 3)
            break;
        QThread::msleep(300);
    }
    EXPECT_GE(red, seeded - 3) << "red line pixels at the logged minutes; screenshot in " << shots.toStdString();
    EXPECT_FALSE(redAt(screen, column(30))) << "the gap between the runs is not bridged";

    // Drag the grip 80 pixels to the right: the card follows the pointer, and on closing the map writes
    // the wider chart to panel.qcf.
    display.xdotool({QStringLiteral("mousemove"), QString::number(x + w - 2), QString::number(y + 80)});
    display.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 4; ++step)
        display.xdotool({QStringLiteral("mousemove"), QString::number(x + w - 2 + 20 * step), QString::number(y + 80)});
    display.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    map.write("cards\n");
    out.clear();
    clock.restart();
    while (!out.contains("card ") && clock.elapsed() < 20000) {
        map.waitForReadyRead(200);
        out += map.readAllStandardOutput();
    }
    ASSERT_EQ(std::sscanf(out.mid(out.indexOf("card ")).constData(), "card %d %d %d %d %d %d", &panel, &card, &x, &y, &w, &h), 6);
    EXPECT_EQ(w, 478);
    map.write("close\n");
    ASSERT_TRUE(map.waitForFinished(30000));
    EXPECT_EQ(folder.read(QStringLiteral("panel.qcf")), QByteArray("0,1,Roof,1,2,5,00001,478,H,0,500\r\n"))
        << map.readAllStandardError().constData();
}

} // namespace lv::test
