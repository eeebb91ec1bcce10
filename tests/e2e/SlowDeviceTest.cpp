// A slow device beside a healthy one on the same line: Lumivolta polls every 200 ms a plantsim plant whose
// first device answers 300, 600 or 1100 ms late. The healthy device logs a row in every save slot, the slow
// one logs its rows too, and no event row comes for an alarm no device raised (the hybrid's UPS status has
// bit 0 set: its late status reply read as the UPS alarm block would raise UPS alarm 17). Each line kind
// runs its three delays side by side, each plant with its own Lumivolta.
#include "shared/ConfigFile.h"
#include "tests/e2e/PlantRun.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using lv::test::Program;

constexpr int kSavePeriod = 2;

struct LineKind {
    const char* name;
    bool tcp;
    QStringList slowWords;    // plant words of the slow device; its delay follows
    QStringList healthyWords; // plant words of the healthy device
    lv::DeviceLine slow;      // the devices as Config.qcf lists them, link text aside
    lv::DeviceLine healthy;
};

const LineKind kKinds[] = {
    {"ModbusOnTcp", true, {"hybrid", "4", "ups=33", "ups-status=0"}, {"inverter", "1"},
     {.TableName = "00000", .Number = 4, .Model = "Hybrid", .HumanName = "Slow", .UPSNum = 33},
     {.TableName = "00001", .Number = 1, .Model = "VR1020", .HumanName = "Healthy", .UPSNum = -1}},
    {"ModbusOnSerial", false, {"hybrid", "4", "ups=33", "ups-status=0"}, {"inverter", "1"},
     {.TableName = "00000", .Number = 4, .Model = "Hybrid", .HumanName = "Slow", .UPSNum = 33},
     {.TableName = "00001", .Number = 1, .Model = "VR1020", .HumanName = "Healthy", .UPSNum = -1}},
    {"AsciiOnSerial", false, {"ascii", "7"}, {"ascii", "8"},
     {.TableName = "00000", .Number = 7, .Model = "W58A", .HumanName = "Slow", .UPSNum = -1},
     {.TableName = "00001", .Number = 8, .Model = "W58A", .HumanName = "Healthy", .UPSNum = -1}},
};

// One plant with its slow and healthy device on one line, and the Lumivolta that polls it, in a program
// folder (and home) of their own.
class SlowPlant : public lv::test::PlantRun {
public:
    SlowPlant(const LineKind& kind, int delay) : delay(delay)
    {
        const quint16 port = kind.tcp ? lv::test::freeLowPort() : 0;
        QStringList words = kind.tcp ? QStringList{"tcp", QString::number(port)} : QStringList{"serial", "1"};
        words << kind.slowWords << QStringLiteral("slow=%1").arg(delay) << kind.healthyWords;
        startPlant(words);

        lv::ConfigFile config;
        config.Interval = 200;
        config.TimeSpend = kSavePeriod;
        config.Devices = {kind.slow, kind.healthy};
        for (lv::DeviceLine& device : config.Devices)
            device.Links = kind.tcp ? QStringLiteral("0,RJ45") : QStringLiteral("0,RS232");
        if (kind.tcp)
            config.TcpLinks = {{lv::Integer(port), "127.0.0.1"}};
        else
            config.SerialLinks = {{1, "9600,n,8,1"}};
        home.write(QStringLiteral("Config.qcf"), lv::configText(config).toUtf8());
    }
    int rows(const char* table)
    {
        return lv::test::queryNumber(database, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)));
    }
    int rowsBetween(const char* table, const QDateTime& from, const QDateTime& to)
    {
        return lv::test::rowsBetween(database, table, from, to);
    }
    // Event rows of flags other than 16, the program's own "a link is not connected".
    int deviceEvents() { return lv::test::queryNumber(database, QStringLiteral("SELECT COUNT(*) FROM Event WHERE EventMun <> 16")); }

    const int delay;
};

void PrintTo(const LineKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class SlowDevice : public ::testing::TestWithParam<LineKind> {};

TEST_P(SlowDevice, CostsOnlyItselfAndItsLateRepliesAreNoOneElsesReplies)
{
    std::vector<std::unique_ptr<SlowPlant>> plants;
    for (int delay : {300, 600, 1100})
        plants.push_back(std::make_unique<SlowPlant>(GetParam(), delay));
    for (auto& plant : plants)
        ASSERT_TRUE(plant->startLumivolta()) << qPrintable(plant->report());

    // Both devices of every plant have logged: the slow one once each of its steps came in.
    for (auto& plant : plants)
        ASSERT_TRUE(lv::test::waitFor([&] { return plant->rows("00000") > 0 && plant->rows("00001") > 0; }, 40000,
                                      {plant->sim.get(), plant->lumivolta.get()}))
            << plant->delay << " ms: " << plant->rows("00000") << " and " << plant->rows("00001") << " rows\n"
            << qPrintable(plant->report());

    const QDateTime from = QDateTime::currentDateTime().addSecs(1);
    QTest::qWait(12000);
    const QDateTime to = QDateTime::currentDateTime().addSecs(-1);
    const int saveSlots = lv::test::slotsBetween(from, to, kSavePeriod);
    for (auto& plant : plants) {
        const int slow = plant->rowsBetween("00000", from, to);
        const int healthy = plant->rowsBetween("00001", from, to);
        std::printf("%s, %d ms late: slow device %d, healthy device %d rows in %d save slots\n", GetParam().name, plant->delay,
                    slow, healthy, saveSlots);
        EXPECT_EQ(healthy, saveSlots) << plant->delay << " ms\n" << qPrintable(plant->report());
        EXPECT_EQ(slow, saveSlots) << plant->delay << " ms\n" << qPrintable(plant->report());
        EXPECT_EQ(plant->deviceEvents(), 0) << plant->delay << " ms: an alarm no device raised\n" << qPrintable(plant->report());
        // The log names the slow device, once for each of its parts seen late, and never the healthy one.
        const QString log = plant->lumivolta->readAll();
        const qsizetype named = log.count(QStringLiteral("Device 00000 link 0 ("));
        EXPECT_EQ(named, 1) << plant->delay << " ms\n" << qPrintable(log);
        EXPECT_EQ(log.count(QStringLiteral("a reply came late")), named + log.count(QStringLiteral("Device 00000 link 1 ("))) << qPrintable(log);
        EXPECT_FALSE(log.contains(QStringLiteral("Device 00001 link"))) << plant->delay << " ms\n" << qPrintable(log);
    }
}

INSTANTIATE_TEST_SUITE_P(LineKinds, SlowDevice, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<LineKind>& info) { return std::string(info.param.name); });

} // namespace
