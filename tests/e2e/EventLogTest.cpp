// The event log window in a real process on a private X display: an alarm that the plant simulator raises
// reaches Data1.mdb through the running Lumivolta, and when the user clicks back into the open window it
// shows the alarm's icon in today's cell and its row in the open day grid.
#include "tests/e2e/E2eProcess.h"
#include "tests/e2e/XvfbDisplay.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using lv::test::Program;

int eventRows(const QString& database)
{
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Event WHERE EventMun = 3 AND Type <> 0", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// The screen position the host printed for `what`.
QPoint printedPoint(const QString& output, const QString& what)
{
    const QRegularExpression line(QStringLiteral("%1 (\\d+) (\\d+)").arg(what));
    const auto m = line.match(output);
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint();
}

// How many month loads the host last reported.
int monthLoads(const QString& output)
{
    int loads = 0;
    for (const auto& m : QRegularExpression(QStringLiteral("month loaded (\\d+)\n")).globalMatch(output))
        loads = m.captured(1).toInt();
    return loads;
}

TEST(EventLog, AnAlarmOfThePlantAppearsWhenTheUserComesBackToTheWindow)
{
    lv::test::XvfbDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    lv::test::TempProgramFolder home;
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    QDir().mkpath(home.file(QStringLiteral("database")));
    QDir().mkpath(home.file(QStringLiteral("Image")));
    for (const char* name : {"database/Data1.mdb", "database/Event.mdb", "database/LangData.mdb", "Image/Ev0.jpg", "Image/Ev1.jpg"})
        ASSERT_TRUE(QFile::copy(built.filePath(QLatin1String(name)), home.file(QLatin1String(name)))) << name;

    Program sim(QStringLiteral(PLANTSIM_PATH),
                {QStringLiteral("--folder"), home.path(), QStringLiteral("--speed"), QStringLiteral("0"),
                 QStringLiteral("--control"), home.file(QStringLiteral("control.txt")),
                 QStringLiteral("serial"), QStringLiteral("1"), QStringLiteral("inverter"), QStringLiteral("1")},
                home.path());
    ASSERT_TRUE(sim.waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim.report());
    const QStringList config = {"150", "1", "1", "00000&1&F&1&1&0,RS232&VR1020&Roof inverter&0.25&0.638&-1",
                                "1", "1&9600,n,8,1", "0", "0", ""};
    home.write(QStringLiteral("Config.qcf"), config.join(QStringLiteral("\r\n")).toUtf8());
    const QString noFlags(64, QLatin1Char('F'));
    const QStringList settings = {"", "", "", "", "", "", noFlags, "0", "", "", "", "", noFlags, "0", "F", "EUR", "F", "F", ""};
    home.write(QStringLiteral("Set.qcf"), settings.join(QStringLiteral("\r\n")).toUtf8());

    QProcessEnvironment own;
    own.insert(QStringLiteral("HOME"), home.path());
    Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), {}, home.path(), own);

    QProcessEnvironment screen = own;
    screen.insert(QStringLiteral("DISPLAY"), display.name());
    screen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    Program window(QStringLiteral(EVENTLOGHOST_PATH), {}, home.path(), screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.readAll().contains(QStringLiteral("click band")); }, 15000)) << qPrintable(window.output);
    const QPoint today = printedPoint(window.output, QStringLiteral("click today"));
    const QPoint icon = printedPoint(window.output, QStringLiteral("icon today"));
    const QPoint band = printedPoint(window.output, QStringLiteral("click band"));
    ASSERT_FALSE(today.isNull());

    // A click on today's cell fills the day grid, which then takes the activation.
    const auto grids = [&] { return window.readAll().count(QStringLiteral("grid ")); };
    qsizetype filled = grids();
    ASSERT_TRUE(display.click(today.x(), today.y()) && QTest::qWaitFor([&] { return grids() > filled; }, 10000)) << qPrintable(window.output);
    EXPECT_FALSE(window.output.contains(QStringLiteral("Inverter alarm A03")));
    const QColor todayColour(255, 192, 192);
    const QString shot = home.file(QStringLiteral("screen.png"));
    EXPECT_EQ(display.screenshot(shot).pixelColor(icon), todayColour) << "no alarm icon yet";

    home.write(QStringLiteral("control.txt"), "1 flags=3\n");
    const QString data = home.file(QStringLiteral("database/Data1.mdb"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return eventRows(data) >= 1; }, 30000)) << qPrintable(lumivolta.readAll());

    // Back into the log by a click on its title band (no day, no list): the month is loaded once more and
    // the open day grid is filled again for today.
    filled = grids();
    const int loads = monthLoads(window.output);
    ASSERT_TRUE(display.click(band.x(), band.y()));
    const QRegularExpression row(QStringLiteral("row \\d+/\\d+/\\d+ \\d\\d:\\d\\d:\\d\\d\\|1\\|Roof inverter\\|Inverter alarm A03\\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grids() > filled && window.readAll().contains(row); }, 10000)) << qPrintable(window.output);
    EXPECT_EQ(monthLoads(window.readAll()), loads + 1) << "one query";
    EXPECT_TRUE(QTest::qWaitFor([&] { return display.screenshot(shot).pixelColor(icon) != todayColour; }, 5000))
        << "the alarm icon in today's cell";
}

} // namespace
