// The CSV export of the real program under Xvfb: the monitor window's toolbar button opens the export
// window; its start-date button opens the calendar, where a click on the 1st of the month picks the start;
// the export button opens Qt's save dialog, where the path is typed and confirmed once its file name field
// shows it (read through the accessibility bus, as a screen reader reads it). The file must equal the
// expected one byte for byte, and Data1.mdb must be left as it was.
#include "monitor/Toolbar.h"
#include "platform/dao/Database.h"
#include "tests/e2e/AccessibleTree.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/e2e/XvfbDisplay.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/TempProgramFolder.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

using lv::test::Program;

// Geometry of the windows, in pixels inside each window.
constexpr int kLogoRight = 16 + 223;
const QPoint kStartDateButton(118 + 73, 12 + 13);
const QPoint kExportButton(118 + 73, 90 + 15);
const QSize kCalendarSize(242, 163);
QPoint calendarCellCentre(int cell) { return {9 + (cell % 7) * 32 + 16, 22 + (cell / 7) * 18 + 8}; }

class CsvExportE2e : public ::testing::Test {
protected:
    QString xdotool(const QStringList& arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.name());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), arguments);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The first visible window whose title matches `pattern`, waited for; empty when none shows.
    QString waitForTitle(const QString& pattern, int ms = 15000)
    {
        QString id;
        (void)QTest::qWaitFor([&] {
            id = display.shownWindows({QStringLiteral("--name"), pattern}).value_or(QStringList()).value(0);
            return !id.isEmpty();
        }, ms);
        return id;
    }
    QRect geometry(const QString& id)
    {
        const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        auto value = [&](const char* key) {
            return shell.section(QLatin1String(key) + QLatin1Char('='), 1).section(QLatin1Char('\n'), 0, 0).toInt();
        };
        return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
    }
    void clickIn(const QString& id, const QPoint& at)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
    // The calendar: a visible window of the program of the calendar's fixed size.
    QString waitForCalendar(qint64 pid)
    {
        QString found;
        (void)QTest::qWaitFor([&] {
            for (const QString& id : display.shownWindows({QStringLiteral("--pid"), QString::number(pid)}).value_or(QStringList()))
                if (geometry(id).size() == kCalendarSize)
                    found = id;
            return !found.isEmpty();
        }, 10000);
        return found;
    }
    // The texts of the text fields in the program's windows titled "CSV export" (the export window and the
    // save dialog), as a screen reader reads them.
    QStringList exportFieldTexts(qint64 pid)
    {
        QStringList texts;
        const QString service = a11y.serviceOf(pid);
        if (service.isEmpty())
            return texts;
        for (const auto& [ref, title] : a11y.windows(service))
            if (title == QLatin1String("CSV export"))
                for (const lv::test::AccessibleNode& node : a11y.tree(ref))
                    if (node.role == QLatin1String("text") || node.role == QLatin1String("entry"))
                        texts << node.text;
        return texts;
    }
    QByteArray checksum(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
    }

    lv::test::XvfbDisplay display;
    lv::test::AccessibilityBus a11y{display.name()};
    lv::test::TempProgramFolder home;
    QTemporaryDir user;
};

TEST_F(CsvExportE2e, ExportsThroughTheToolbarAndLeavesTheDatabaseAlone)
{
    ASSERT_FALSE(display.name().isEmpty()) << "no Xvfb";
    ASSERT_TRUE(a11y.ok()) << "no accessibility bus (dbus-daemon, at-spi2-core)";
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    auto day = [](const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()); };

    // Two devices that never answer (no link to them), so nothing logs while the test runs.
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    QDir().mkpath(home.file(QStringLiteral("database")));
    for (const QString& name : QDir(built.filePath(QStringLiteral("database"))).entryList(QDir::Files))
        QFile::copy(built.filePath(QStringLiteral("database/") + name), home.file(QStringLiteral("database/") + name));
    home.write(QStringLiteral("Config.qcf"), "150\r\n5\r\n2\r\n"
                                             "00000&1&F&1&1&0,RS232&VR1020&Roof&0,25&0.638&-1\r\n"
                                             "00001&2&F&1&1&0,RS232&VR1020&Shed&0,25&0.638&-1\r\n"
                                             "0\r\n0\r\n0\r\n");
    home.write(QStringLiteral("panel.qcf"), "0,1,Roof ,0,3,5,165,0,17,33,34\r\n2,-1,Plant total,0,3,5,350,46,47,48,49\r\n");
    const QString data = home.file(QStringLiteral("database/Data1.mdb"));
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
    {
        lv::Database db = lv::Database::OpenDatabase(data);
        lv::test::createDeviceTables(db, QStringLiteral("00000"));
        lv::test::createDeviceTables(db, QStringLiteral("00001"));
        lv::test::addRow(db, QStringLiteral("00000SpeedH"), day(first.addDays(-1)) + QStringLiteral(" 23:59:59"), 9);
        lv::test::addRow(db, QStringLiteral("00000SpeedH"), day(first) + QStringLiteral(" 00:00:00"), 12.34, 1234.6);
        lv::test::addRow(db, QStringLiteral("00000SpeedH"), day(today) + QStringLiteral(" 23:59:59"), 0.05, 1235.4);
        lv::test::addRow(db, QStringLiteral("00000SpeedH"), day(today.addDays(1)) + QStringLiteral(" 00:00:00"), 9);
        lv::test::addRow(db, QStringLiteral("00001SpeedH"), day(today) + QStringLiteral(" 10:00:00"), 230.96, 7);
    }
    const QByteArray before = checksum(data);

    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), user.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("LUMIVOLTA_WEB_PORT"), QString::number(lv::test::freeLowPort()));
    a11y.addTo(env);
    Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), {QStringLiteral("\\show")}, home.path(), env);
    const QString monitor = waitForTitle(QStringLiteral("^Lumivolta$"));
    ASSERT_FALSE(monitor.isEmpty()) << qPrintable(lumivolta.readAll());

    // The toolbar's CSV button (all buttons but the hybrid's are shown).
    std::array<bool, lv::kToolbarButtons> shown{};
    shown.fill(true);
    shown[8] = false;
    const int csvLeft = lv::toolbarLefts(shown, geometry(monitor).width(), kLogoRight)[7];
    clickIn(monitor, {csvLeft + lv::kToolbarButtonWidth / 2, lv::kToolbarButtonHeight / 2});
    const QString exportWindow = waitForTitle(QStringLiteral("^CSV export$"), 10000);
    ASSERT_FALSE(exportWindow.isEmpty()) << qPrintable(lumivolta.readAll());

    // The start day: the 1st of the shown month, in the row of days under the weekday labels.
    clickIn(exportWindow, kStartDateButton);
    const QString calendar = waitForCalendar(lumivolta.process.processId());
    ASSERT_FALSE(calendar.isEmpty());
    clickIn(calendar, calendarCellCentre(first.dayOfWeek() % 7 + 7));
    ASSERT_TRUE(lv::test::waitFor([&] { return display.windowGone({QStringLiteral("--pid"), QString::number(lumivolta.process.processId())}, calendar); },
                                  10000, {&lumivolta}))
        << qPrintable(lumivolta.report());

    // The export: the path typed into Qt's save dialog.
    clickIn(exportWindow, kExportButton);
    QString saveDialog;
    ASSERT_TRUE(lv::test::waitFor([&] {
        for (const QString& id : display.shownWindows({QStringLiteral("--name"), QStringLiteral("^CSV export$")}).value_or(QStringList()))
            if (id != exportWindow)
                saveDialog = id;
        return !saveDialog.isEmpty();
    }, 10000, {&lumivolta}))
        << qPrintable(lumivolta.report());
    // The path is typed into the dialog's file name field, and confirmed only once the field shows all of it:
    // on a loaded machine keys can go before the field has the focus, and are typed again (over whatever
    // arrived) until the field holds the path.
    const QString target = user.filePath(QStringLiteral("plant.csv"));
    const qint64 pid = lumivolta.process.processId();
    QStringList seen;
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), saveDialog});
        xdotool({QStringLiteral("key"), QStringLiteral("--window"), saveDialog, QStringLiteral("ctrl+a")});
        xdotool({QStringLiteral("type"), QStringLiteral("--window"), saveDialog, QStringLiteral("--delay"), QStringLiteral("40"), target});
        typed = lv::test::waitFor([&] { return (seen = exportFieldTexts(pid)).contains(target); }, 10000, {&lumivolta});
    }
    ASSERT_TRUE(typed) << "the file name field shows: " << qPrintable(seen.join(QStringLiteral(" | "))) << "\n"
                       << qPrintable(lumivolta.report());
    xdotool({QStringLiteral("key"), QStringLiteral("--window"), saveDialog, QStringLiteral("Return")});

    // The file appears whole (it is written to the side and renamed), and then the export window closes.
    ASSERT_TRUE(lv::test::waitFor([&] { return QFile::exists(target); }, 15000, {&lumivolta})) << qPrintable(lumivolta.report());
    EXPECT_TRUE(lv::test::waitFor([&] { return display.windowGone({QStringLiteral("--name"), QStringLiteral("^CSV export$")}); }, 10000, {&lumivolta}))
        << qPrintable(lumivolta.report());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = "Time,Output power(kW),AC current L1(A),DC1 voltage(V),DC2 voltage(V),DC1 current(A),DC2 current(A),"
                              "DC1 power(kW),DC2 power(kW),Total energy(kWh)\r\n";
    auto line = [](const QString& when, const char* v, const char* energy) {
        QByteArray text = "\"" + when.toUtf8() + "\"";
        for (int i = 0; i < 8; ++i)
            text += QByteArray(",\"") + v + "\"";
        return text + ",\"" + energy + "\"\r\n";
    };
    QByteArray expected = "Roof\r\n" + header + line(day(first) + QStringLiteral(" 00:00:00"), "12.3", "1235");
    expected += line(day(today) + QStringLiteral(" 23:59:59"), "0.1", "1235");
    expected += "\r\n\r\n\r\nShed\r\n" + header + line(day(today) + QStringLiteral(" 10:00:00"), "231.0", "7") + "\r\n\r\n\r\n\r\n";
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_EQ(checksum(data), before);
}

} // namespace
