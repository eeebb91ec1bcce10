// Faults on a line that must cost only the device they belong to: Lumivolta polls plantsim plants every
// 200 ms, each plant with its own Lumivolta and program folder.
//   - A healthy inverter that loses every fourth reply is never taken for a late one, and its TCP neighbour
//     keeps more than three quarters of the polls it gets beside an inverter that loses nothing.
//   - A thermometer 1500 ms late (slower than four polls) on a serial line with its inverter and an
//     irradiance sensor, while an ASCII line and a TCP line with a hybrid are polled too (so its line is
//     next used more than 2 s after its request), is recognised as slow from its first late reply: its
//     values are logged, never as 0, and the irradiance sensor goes on being polled.
//   - Two ASCII inverters on one serial line, both later than the poll interval: one by 1.5 to 2.7 s (a
//     delay of its own for each reply, across the longest wait) that also loses every fourth reply, the
//     other by 1.8 s. ASCII replies name no sender the program reads, yet neither device's rows ever carry
//     the other's values, and each is named late once.
#include "shared/ConfigFile.h"
#include "tests/e2e/PlantRun.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using lv::test::Program;

// A plantsim plant (with --log, so its requests can be counted) and the Lumivolta that polls it.
class LoggedPlant : public lv::test::PlantRun {
public:
    LoggedPlant(const QStringList& plantWords, lv::ConfigFile config)
    {
        QStringList words{"--log"};
        for (QString word : plantWords)
            words << word.replace(QStringLiteral("TCPPORT"), QString::number(tcpPort));
        startPlant(words);
        for (lv::TcpLine& line : config.TcpLinks)
            line.Port = tcpPort;
        config.Interval = 200;
        home.write(QStringLiteral("Config.qcf"), lv::configText(config).toUtf8());
    }
    // The requests plantsim has received for a Modbus address so far.
    int requestsTo(int address)
    {
        return int(sim->readAll().count(QStringLiteral(" <- %1 03 ").arg(address, 2, 16, QLatin1Char('0')).toUpper()));
    }
    int number(const QString& sql) { return lv::test::queryNumber(database, sql); }

    const quint16 tcpPort = lv::test::freeLowPort();
};

lv::ConfigFile tcpPair()
{
    lv::ConfigFile config;
    config.TimeSpend = 2;
    config.Devices = {{.TableName = "00000", .Number = 1, .Links = "0,RJ45", .Model = "VR1020", .HumanName = "Lossy", .UPSNum = -1},
                      {.TableName = "00001", .Number = 4, .Links = "0,RJ45", .Model = "Hybrid", .HumanName = "Neighbour", .UPSNum = 33}};
    config.TcpLinks = {{0, "127.0.0.1"}};
    return config;
}

TEST(LineFaults, AnInverterThatLosesEveryFourthReplyIsNeverLateAndCostsItsNeighbourLittle)
{
    LoggedPlant lossy({"tcp", "TCPPORT", "inverter", "1", "lose=4", "hybrid", "4", "ups=33"}, tcpPair());
    LoggedPlant sound({"tcp", "TCPPORT", "inverter", "1", "hybrid", "4", "ups=33"}, tcpPair());
    for (LoggedPlant* plant : {&lossy, &sound})
        ASSERT_TRUE(plant->startLumivolta()) << qPrintable(plant->report());
    for (LoggedPlant* plant : {&lossy, &sound})
        ASSERT_TRUE(lv::test::waitFor([&] { return plant->requestsTo(4) > 0; }, 20000, {plant->sim.get(), plant->lumivolta.get()}))
            << qPrintable(plant->report());

    const int lossyFrom = lossy.requestsTo(4);
    const int soundFrom = sound.requestsTo(4);
    QTest::qWait(20000);
    const int beside = lossy.requestsTo(4) - lossyFrom;
    const int alone = sound.requestsTo(4) - soundFrom;
    std::printf("hybrid polled %d times beside an inverter losing every 4th reply, %d times beside a sound one, in 20 s\n",
                beside, alone);
    EXPECT_GT(4 * beside, 3 * alone) << qPrintable(lossy.report());
    EXPECT_FALSE(lossy.lumivolta->readAll().contains(QStringLiteral("a reply came late"))) << qPrintable(lossy.report());
    EXPECT_GT(lossy.sim->readAll().count(QStringLiteral("(lost)")), 0) << "the plant lost replies";
}

TEST(LineFaults, AThermometerSlowerThanFourPollsIsLoggedAndItsNeighbourPolled)
{
    lv::ConfigFile config;
    config.TimeSpend = 2;
    config.Devices = {{.TableName = "00000", .Number = 1, .HaveSensor = "T", .TemperatureNum = 2, .IlluminationNum = 3,
                       .Links = "0,RS232,0,RS232", .Model = "VR1020", .HumanName = "WithSensors", .UPSNum = -1},
                      {.TableName = "00001", .Number = 7, .Links = "1,RS232", .Model = "W58A", .HumanName = "Ascii", .UPSNum = -1},
                      {.TableName = "00002", .Number = 9, .Links = "0,RJ45", .Model = "Hybrid", .HumanName = "OnTcp", .UPSNum = 34}};
    config.SerialLinks = {{1, "9600,n,8,1"}, {2, "19200,n,8,1"}};
    config.TcpLinks = {{0, "127.0.0.1"}};
    LoggedPlant plant({"serial", "1", "inverter", "1", "sensor", "2", "slow=1500", "sensor", "3", "serial", "2", "ascii", "7",
                       "tcp", "TCPPORT", "hybrid", "9", "ups=34"},
                      config);
    ASSERT_TRUE(plant.startLumivolta()) << qPrintable(plant.report());
    const auto logged = [&](const QString& condition, const QDateTime& from, const QDateTime& to) {
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return plant.number(QStringLiteral("SELECT COUNT(DISTINCT DateAndTime) FROM \"00000\" WHERE DateAndTime BETWEEN '%1' AND '%2' AND %3")
                                .arg(from.toString(format), to.toString(format), condition));
    };
    ASSERT_TRUE(lv::test::waitFor([&] { return plant.number(QStringLiteral("SELECT COUNT(*) FROM \"00000\" WHERE ZeBeeSurfaceTemperature1 > 0")) > 0; },
                                  30000, {plant.sim.get(), plant.lumivolta.get()}))
        << qPrintable(plant.report());

    const QDateTime from = QDateTime::currentDateTime().addSecs(1);
    const int irradianceFrom = plant.requestsTo(3);
    QTest::qWait(24000);
    const QDateTime to = QDateTime::currentDateTime().addSecs(-1);
    const int saveSlots = lv::test::slotsBetween(from, to, config.TimeSpend);
    const int withValues = logged(QStringLiteral("ZeBeeSurfaceTemperature1 > 0 AND ZebeeActino1 > 0"), from, to);
    const int withZero = logged(QStringLiteral("(ZeBeeSurfaceTemperature1 = 0 OR ZebeeActino1 = 0)"), from, to);
    const int irradiancePolls = plant.requestsTo(3) - irradianceFrom;
    std::printf("thermometer 1500 ms late: %d of %d rows with both sensors' values, %d with a 0; irradiance sensor polled %d times in 24 s\n",
                withValues, saveSlots, withZero, irradiancePolls);
    EXPECT_GE(withValues * 12, saveSlots * 10) << qPrintable(plant.report());
    EXPECT_EQ(withZero, 0) << qPrintable(plant.report());
    EXPECT_GE(irradiancePolls, 2) << qPrintable(plant.report());
    const QString log = plant.lumivolta->readAll();
    EXPECT_TRUE(log.contains(QStringLiteral("Device 00000 link 1 (RS232 line 0): a reply came late"))) << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral("a reply came late")), 1) << qPrintable(log);
}

TEST(LineFaults, AnAsciiInverterLaterThanItsWaitNeverLendsItsValuesToItsNeighbour)
{
    lv::ConfigFile config;
    config.TimeSpend = 2;
    config.Devices = {{.TableName = "00000", .Number = 5, .Links = "0,RS232", .Model = "W58A", .HumanName = "Jittering", .UPSNum = -1},
                      {.TableName = "00001", .Number = 6, .Links = "0,RS232", .Model = "W58A", .HumanName = "Late", .UPSNum = -1}};
    config.SerialLinks = {{1, "19200,n,8,1"}};
    LoggedPlant plant({"serial", "1", "ascii", "5", "energy=98765", "slow=1500-2700", "lose=4", "ascii", "6", "energy=55555", "slow=1800"},
                      config);
    ASSERT_TRUE(plant.startLumivolta()) << qPrintable(plant.report());
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE Total_power = %2");
    ASSERT_TRUE(lv::test::waitFor([&] { return plant.number(rows.arg("00000").arg(98765)) > 0 && plant.number(rows.arg("00001").arg(55555)) > 0; },
                                  40000, {plant.sim.get(), plant.lumivolta.get()}))
        << qPrintable(plant.report());
    QTest::qWait(40000);

    const int own5 = plant.number(rows.arg("00000").arg(98765));
    const int own6 = plant.number(rows.arg("00001").arg(55555));
    const int borrowed5 = plant.number(rows.arg("00000").arg(55555));
    const int borrowed6 = plant.number(rows.arg("00001").arg(98765));
    std::printf("ASCII 5 (1.5-2.7 s, every 4th lost): %d own rows, %d of 6's; ASCII 6 (1.8 s): %d own rows, %d of 5's\n", own5,
                borrowed5, own6, borrowed6);
    EXPECT_EQ(borrowed5, 0) << qPrintable(plant.report());
    EXPECT_EQ(borrowed6, 0) << qPrintable(plant.report());
    EXPECT_GT(own6, 0);
    const QString log = plant.lumivolta->readAll();
    EXPECT_EQ(log.count(QStringLiteral("Device 00000 link 0 (RS232 line 0): a reply came late")), 1) << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral("Device 00001 link 0 (RS232 line 0): a reply came late")), 1) << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral("a reply came late")), 2) << qPrintable(log);
}

} // namespace
