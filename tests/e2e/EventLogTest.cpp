// The event log window in a real process on a private X display: an alarm that the plant simulator raises
// reaches Data1.mdb through the running Lumivolta, and after the month is chosen again the window lists it
// in today's day grid, clicked with the mouse.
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
QPoint clickPoint(const QString& output, const QString& what)
{
    const QRegularExpression line(QStringLiteral("click %1 (\\d+) (\\d+)").arg(what));
    const auto m = line.match(output);
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint();
}

TEST(EventLog, AnAlarmOfThePlantAppearsInTheDayGridAfterAReload)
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.readAll().contains(QStringLiteral("click month")); }, 15000)) << qPrintable(window.output);
    const QPoint today = clickPoint(window.output, QStringLiteral("today"));
    const QPoint month = clickPoint(window.output, QStringLiteral("month"));
    ASSERT_FALSE(today.isNull());

    // Each click on a day fills the day grid anew, and the window prints it.
    const auto grids = [&] { return window.readAll().count(QStringLiteral("grid ")); };
    const auto clickToday = [&] {
        const qsizetype before = grids();
        return display.click(today.x(), today.y()) && QTest::qWaitFor([&] { return grids() > before; }, 10000);
    };
    ASSERT_TRUE(clickToday()) << qPrintable(window.output);
    EXPECT_FALSE(window.output.contains(QStringLiteral("Inverter alarm A03")));

    home.write(QStringLiteral("control.txt"), "1 flags=3\n");
    const QString data = home.file(QStringLiteral("database/Data1.mdb"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return eventRows(data) >= 1; }, 30000)) << qPrintable(lumivolta.readAll());

    // The window shows the month it loaded until the month is chosen again.
    ASSERT_TRUE(clickToday()) << qPrintable(window.output);
    EXPECT_FALSE(window.output.contains(QStringLiteral("Inverter alarm A03")));
    ASSERT_TRUE(display.click(month.x(), month.y()));
    QTest::qWait(500); // the list opens
    ASSERT_TRUE(display.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.readAll().contains(QStringLiteral("month loaded 2")); }, 10000)) << qPrintable(window.output);
    ASSERT_TRUE(clickToday()) << qPrintable(window.output);
    const QRegularExpression row(QStringLiteral("row \\d+/\\d+/\\d+ \\d\\d:\\d\\d:\\d\\d\\|1\\|Roof inverter\\|Inverter alarm A03\\n"));
    EXPECT_TRUE(window.readAll().contains(row)) << qPrintable(window.output);
}

} // namespace
