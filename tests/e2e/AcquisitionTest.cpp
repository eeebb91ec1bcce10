// Lumivolta from outside: started on a temporary program folder whose Config.qcf names one device of each
// machine type on a serial and a TCP link, all served by plantsim. In debug mode the program logs every
// frame it sends and every reply it reads; each device must be asked for every block of its poll cycle
// and its replies must reach the program exactly as the simulator sent them.
#include "shared/ConfigFile.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/TempProgramFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using lv::test::Program;
using lv::test::freeLowPort;

// Frames as normalised hex ("01 03 C0 00"), from the debug log's tokens ("C" is 0x0C) or plantsim's.
QString normalised(const QString& tokens)
{
    QStringList out;
    for (const QString& t : tokens.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << QStringLiteral("%1").arg(t.toInt(nullptr, 16), 2, 16, QLatin1Char('0')).toUpper();
    return out.join(QLatin1Char(' '));
}

// Request and reply pairs of a log: a request line followed at once by its reply line.
std::set<std::pair<QString, QString>> exchanges(const QString& log, const QRegularExpression& request, const QRegularExpression& reply)
{
    std::set<std::pair<QString, QString>> pairs;
    QString pending;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (const auto m = request.match(line); m.hasMatch())
            pending = normalised(m.captured(1));
        else if (const auto r = reply.match(line); r.hasMatch() && !pending.isEmpty())
            pairs.insert({pending, normalised(r.captured(1))}), pending.clear();
    }
    return pairs;
}

TEST(Acquisition, PollsEveryDeviceOfThePlantAndReadsWhatItServes)
{
    lv::test::TempProgramFolder home;
    const quint16 port = freeLowPort();
    ASSERT_NE(port, 0);

    Program sim(QStringLiteral(PLANTSIM_PATH),
                {QStringLiteral("--folder"), home.path(), QStringLiteral("--start"), QStringLiteral("2024-06-21 12:00"),
                 QStringLiteral("--speed"), QStringLiteral("0"), QStringLiteral("--log"),
                 QStringLiteral("serial"), QStringLiteral("1"), QStringLiteral("inverter"), QStringLiteral("1"),
                 QStringLiteral("sensor"), QStringLiteral("2"), QStringLiteral("ascii"), QStringLiteral("7"),
                 QStringLiteral("ascii-battery"), QStringLiteral("8"),
                 QStringLiteral("tcp"), QString::number(port), QStringLiteral("hybrid"), QStringLiteral("4"), QStringLiteral("ups=33")},
                home.path());
    ASSERT_TRUE(sim.waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim.report());

    // One device of each machine type: a Modbus inverter with its sensors on the same serial line, an
    // ASCII inverter and an ASCII inverter with battery beside it, a hybrid behind a network adapter.
    lv::ConfigFile config;
    config.Interval = 150;
    config.TimeSpend = 5;
    config.Devices = {
        {.TableName = "00000", .Number = 1, .HaveSensor = "T", .TemperatureNum = 2, .IlluminationNum = 2,
         .Links = "0,RS232,0,RS232", .Model = "VR1020", .HumanName = "Inverter", .UPSNum = -1},
        {.TableName = "00001", .Number = 7, .Links = "0,RS232", .Model = "W58A", .HumanName = "Ascii", .UPSNum = -1},
        {.TableName = "00002", .Number = 8, .Links = "0,RS232", .Model = "W69H215G", .HumanName = "Battery", .UPSNum = -1},
        {.TableName = "00003", .Number = 4, .Links = "0,RJ45", .Model = "Hybrid", .HumanName = "Roof", .UPSNum = 33}};
    config.SerialLinks = {{1, "9600,n,8,1"}};
    config.TcpLinks = {{lv::Integer(port), "127.0.0.1"}};
    home.write(QStringLiteral("Config.qcf"), lv::configText(config).toUtf8());

    Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), {QStringLiteral("\\Debug")}, home.path());

    // Every block of every device's cycle, as the requests name them.
    const QStringList expected = {
        "01 03 C0 00 00 14 79 C5", "01 03 C0 20 00 11 B8 0C", "01 03 C0 31 00 04 29 C6", // inverter
        "02 03 00 19 00 01 55 FE", "02 03 00 26 00 02 25 F3",                            // its sensors
        "02 30 37 33 31 52 61 03 35",                                                    // ASCII 7
        "02 30 38 33 31 52 61 03 3A",                                                    // ASCII with battery 8
        "04 03 C0 00 00 14 79 90", "04 03 C0 20 00 11 B8 59", "04 03 C0 31 00 04 29 93", // hybrid
        "21 03 10 20 00 04 46 63", "21 03 10 40 00 04 46 7D", "21 03 10 60 00 30 46 60", // its UPS part
    };
    const QRegularExpression sent(QStringLiteral("^Send Data ([0-9A-F ]+)$"));
    const QRegularExpression received(QStringLiteral("^Receive CRC (?:OK|FAIL) ([0-9A-F ]+)$"));
    const QRegularExpression simRequest(QStringLiteral(" <- ([0-9A-F ]+?)\\s*$"));
    const QRegularExpression simReply(QStringLiteral(" -> ([0-9A-F ]+?)\\s*$"));

    std::set<QString> answered;
    auto allAnswered = [&] {
        answered.clear();
        for (const auto& [request, reply] : exchanges(lumivolta.readAll(), sent, received))
            answered.insert(request);
        return std::all_of(expected.begin(), expected.end(), [&](const QString& r) { return answered.count(r); });
    };
    ASSERT_TRUE(QTest::qWaitFor(allAnswered, 60000)) << qPrintable(lumivolta.output);

    // Each reply the program read is one that the simulator sent for that request, byte for byte.
    const auto served = exchanges(sim.readAll(), simRequest, simReply);
    const auto read = exchanges(lumivolta.output, sent, received);
    for (const auto& pair : read)
        EXPECT_TRUE(served.count(pair)) << "request " << qPrintable(pair.first) << " read " << qPrintable(pair.second);
    // The Modbus replies pass their CRC; the ASCII ones carry a check byte of their own.
    EXPECT_FALSE(lumivolta.output.contains(QRegularExpression(QStringLiteral("Receive CRC FAIL 0[14] 03"))));
    EXPECT_EQ(lumivolta.process.state(), QProcess::Running);
}

// A plant whose every device is refused at start-up (an address that does not fit a frame) gets no frame at
// all, not even a broadcast of zeros, and the program says once that it polls nothing.
TEST(Acquisition, APlantOfRefusedDevicesIsNeverSentAFrame)
{
    lv::test::TempProgramFolder home;
    Program sim(QStringLiteral(PLANTSIM_PATH),
                {QStringLiteral("--folder"), home.path(), QStringLiteral("--speed"), QStringLiteral("0"), QStringLiteral("--log"),
                 QStringLiteral("serial"), QStringLiteral("1"), QStringLiteral("inverter"), QStringLiteral("1")},
                home.path());
    ASSERT_TRUE(sim.waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim.report());

    lv::ConfigFile config;
    config.Interval = 50;
    config.TimeSpend = 5;
    config.Devices = {{.TableName = "00000", .Number = 300, .Links = "0,RS232", .Model = "VR1020", .HumanName = "Big", .UPSNum = -1}};
    config.SerialLinks = {{1, "9600,n,8,1"}};
    home.write(QStringLiteral("Config.qcf"), lv::configText(config).toUtf8());

    Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), {QStringLiteral("\\Debug")}, home.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lumivolta.readAll().contains(QStringLiteral("nothing is polled")); }, 20000))
        << qPrintable(lumivolta.output);
    QTest::qWait(1500); // some 30 ticks more
    EXPECT_EQ(lumivolta.readAll().count(QStringLiteral("nothing is polled")), 1);
    EXPECT_FALSE(lumivolta.output.contains(QStringLiteral("Send Data"))) << qPrintable(lumivolta.output);
    EXPECT_FALSE(sim.readAll().contains(QStringLiteral(" <- "))) << qPrintable(sim.output);
    EXPECT_EQ(lumivolta.process.state(), QProcess::Running);
}

} // namespace
