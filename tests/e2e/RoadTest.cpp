// The main road from outside, as a user meets it: Lumivolta started on a temporary program folder with a
// small plant served by two plantsim processes (the serial lines and the network adapter apart, so the
// network side can be killed alone). The sun stands still at noon, so the values and energy counters the
// simulator serves are known. Real time runs: raw rows every two seconds; the 5-minute and hourly rows
// need minutes of real time and are left to the logging tests.
#include "shared/ConfigFile.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/SmtpListener.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using lv::test::Program;

// One number read from Data1.mdb, or -1 when the query gives no row or the database cannot be read yet.
double queryNumber(const QString& database, const QString& sql)
{
    sqlite3* db = nullptr;
    double result = -1;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
            result = sqlite3_column_double(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// The body of a page of the web server, empty when it does not answer.
QString webPage(quint16 port, const QString& path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return {};
    socket.write(QStringLiteral("GET %1 HTTP/1.1\r\nHost: localhost\r\n\r\n").arg(path).toUtf8());
    QByteArray reply;
    while (socket.waitForReadyRead(2000))
        reply += socket.readAll();
    return QString::fromUtf8(reply);
}

// The shipped databases (copied, they are written) and the web root and the e-mail program (linked)
// from the folder the program was built into.
void stageProgramFolder(const lv::test::TempProgramFolder& home)
{
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    home.copyFiles(built, QStringLiteral("database"));
    for (const QString& name : {QStringLiteral("Net"), QStringLiteral("Epistra")})
        QFile::link(built.filePath(name), home.file(name));
}

QStringList plantsimArguments(const QString& home, const QStringList& words)
{
    return QStringList{QStringLiteral("--folder"), home, QStringLiteral("--start"), QStringLiteral("2024-06-21 12:00"),
                       QStringLiteral("--speed"), QStringLiteral("0"), QStringLiteral("--control"),
                       home + QStringLiteral("/control.txt")}
           + words;
}

TEST(Road, LogsThePlantRaisesAnAlarmAndFollowsTheNetworkAdapter)
{
    lv::test::TempProgramFolder home;
    stageProgramFolder(home);
    const quint16 tcpPort = lv::test::freeLowPort();
    ASSERT_NE(tcpPort, 0);
    lv::test::SmtpListener smtp;
    ASSERT_NE(smtp.port(), 0);

    const QStringList serialWords = {"serial", "1", "inverter", "1", "kw=5", "energy=12345", "sensor", "2",
                                     "serial", "2", "ascii", "7"};
    const QStringList tcpWords = {"tcp", QString::number(tcpPort), "hybrid", "4", "ups=33", "energy=23456"};
    Program serialSim(QStringLiteral(PLANTSIM_PATH), plantsimArguments(home.path(), serialWords), home.path());
    auto tcpSim = std::make_unique<Program>(QStringLiteral(PLANTSIM_PATH), plantsimArguments(home.path(), tcpWords), home.path());
    ASSERT_TRUE(serialSim.waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(serialSim.report());
    ASSERT_TRUE(tcpSim->waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(tcpSim->report());

    lv::ConfigFile config;
    config.Interval = 150;
    config.TimeSpend = 2;
    config.Devices = {
        {.TableName = "00000", .Number = 1, .HaveSensor = "T", .TemperatureNum = 2, .IlluminationNum = 2,
         .Links = "0,RS232,0,RS232", .Model = "VR1020", .HumanName = "Roof inverter", .MoneyRate = 0.25, .CO2Rate = 0.638, .UPSNum = -1},
        {.TableName = "00001", .Number = 7, .Links = "1,RS232", .Model = "W58A", .HumanName = "Garage inverter",
         .MoneyRate = 0.25, .CO2Rate = 0.638, .UPSNum = -1},
        {.TableName = "00002", .Number = 4, .Links = "0,RJ45", .Model = "Hybrid", .HumanName = "Hybrid with battery",
         .MoneyRate = 0.25, .CO2Rate = 0.638, .UPSNum = 33}};
    config.SerialLinks = {{1, "9600,n,8,1"}, {2, "9600,n,8,1"}};
    config.TcpLinks = {{lv::Integer(tcpPort), "127.0.0.1"}};
    home.write(QStringLiteral("Config.qcf"), lv::configText(config).toUtf8());
    // Mail on every alarm to the loopback listener (the e-mail program takes its port from the environment);
    // the web server on a free port of its own (LUMIVOLTA_WEB_PORT), so the pages are always checked.
    const quint16 webPort = lv::test::freeLowPort();
    ASSERT_NE(webPort, 0);
    const QString allFlags(64, QLatin1Char('T'));
    const QString noFlags(64, QLatin1Char('F'));
    const QStringList settings = {
        "127.0.0.1", "Lumivolta", "plant@example.com", "Operator",
        "operator@example.com", "Plant alarm", allFlags, "0", "", "", "", "", noFlags, "0",
        "T", "EUR", "F", "F", ""};
    home.write(QStringLiteral("Set.qcf"), settings.join(QStringLiteral("\r\n")).toUtf8());

    QProcessEnvironment mailPort;
    mailPort.insert(QStringLiteral("LUMIVOLTA_SMTP_PORT"), QString::number(smtp.port()));
    mailPort.insert(QStringLiteral("LUMIVOLTA_WEB_PORT"), QString::number(webPort));
    Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), {QStringLiteral("\\Debug")}, home.path(), mailPort);
    const QString data = home.file(QStringLiteral("database/Data1.mdb"));
    auto rows = [&](const char* table) {
        return queryNumber(data, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)));
    };

    // Every device connects and its raw rows carry what the simulator serves: power at noon, the sensor's
    // irradiance, and the energy counters the plant was started with (the frozen sun adds nothing).
    const auto everyDeviceLogs = [&] { return rows("00000") >= 2 && rows("00001") >= 2 && rows("00002") >= 2; };
    ASSERT_TRUE(lv::test::waitFor(everyDeviceLogs, 60000, {&lumivolta, &serialSim, tcpSim.get()}))
        << "raw rows " << rows("00000") << ", " << rows("00001") << ", " << rows("00002") << "\n"
        << qPrintable(lumivolta.report());
    const QString latest = QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY DateAndTime DESC LIMIT 1");
    EXPECT_EQ(queryNumber(data, latest.arg("Total_power", "00000")), 12345);
    EXPECT_EQ(queryNumber(data, latest.arg("Total_power", "00002")), 23456);
    EXPECT_GT(queryNumber(data, latest.arg("Output_power", "00000")), 0);
    EXPECT_GT(queryNumber(data, latest.arg("Output_power", "00001")), 0);
    EXPECT_GT(queryNumber(data, latest.arg("ZebeeActino1", "00000")), 0);
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("AUTOLED.txt"))));

    // Alarm 3 raised in the simulator: one event row, one e-mail naming the device, and the day's event
    // page shows it.
    home.write(QStringLiteral("control.txt"), "1 flags=3\n");
    const QString raised = QStringLiteral("SELECT COUNT(*) FROM Event WHERE MachineMun = 1 AND EventMun = 3 AND Type <> 0");
    EXPECT_TRUE(lv::test::waitFor([&] { return queryNumber(data, raised) >= 1; }, 30000, {&lumivolta, &serialSim})) << qPrintable(lumivolta.report());
    EXPECT_TRUE(lv::test::waitFor([&] { return !smtp.mails().empty(); }, 30000, {&lumivolta})) << qPrintable(lumivolta.report());
    if (!smtp.mails().empty()) {
        EXPECT_TRUE(smtp.mails().front().data.contains("Roof inverter")) << smtp.mails().front().data.constData();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return webPage(webPort, QStringLiteral("/eventdata.htm")).contains(QStringLiteral("Roof inverter")); },
                                10000));

    // The network adapter goes away: the hybrid (element 2) loses its link; back again, it reconnects and
    // logs raw rows once more.
    tcpSim->process.kill();
    tcpSim->process.waitForFinished(5000);
    const QRegularExpression disconnected(QStringLiteral("Machine2(Adjunct\\d+)?Disconnect"));
    ASSERT_TRUE(lv::test::waitFor([&] { return lumivolta.readAll().contains(disconnected); }, 60000, {&lumivolta})) << qPrintable(lumivolta.report());
    const qsizetype lostAt = lumivolta.output.lastIndexOf(disconnected);
    tcpSim = std::make_unique<Program>(QStringLiteral(PLANTSIM_PATH), plantsimArguments(home.path(), tcpWords), home.path());
    ASSERT_TRUE(tcpSim->waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(tcpSim->report());
    const QRegularExpression connected(QStringLiteral("Machine2(Adjunct\\d+)?Connect"));
    EXPECT_TRUE(lv::test::waitFor([&] { return lumivolta.readAll().indexOf(connected, lostAt) >= 0; }, 60000, {&lumivolta, tcpSim.get()}))
        << qPrintable(lumivolta.report());
    const double before = rows("00002");
    EXPECT_TRUE(lv::test::waitFor([&] { return rows("00002") > before; }, 30000, {&lumivolta, tcpSim.get()})) << qPrintable(lumivolta.report());
    EXPECT_EQ(lumivolta.process.state(), QProcess::Running);
}

} // namespace
