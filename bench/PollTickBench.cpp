// Cost of one poll tick of the main program with 32 devices (12 Modbus inverters, 12 ASCII inverters on
// two pseudo-terminals, 8 hybrid inverters with their UPS parts behind one TCP adapter), the plant served
// by the simulator in the same event loop. Each iteration is one tick of Timer1 followed by one turn of the
// event loop, which delivers the replies and runs the plant's side; the turn is timed with the tick. Ticks
// follow each other at once, so a reply still on its way counts as no reply, as when the interval is short.
#include "service/Main.h"
#include "shared/ConfigFile.h"
#include "simulator/Plant.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace lv;

namespace {

quint16 freeLowPort()
{
    for (quint16 port = 21000; port < 32000; ++port) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}

void PollTick32Devices(benchmark::State& state)
{
    QTemporaryDir home;
    ProgramFolder::setPath(home.path());
    const quint16 port = freeLowPort();
    QString words = QStringLiteral("serial 1");
    ConfigFile config;
    config.Interval = 100;
    config.TimeSpend = 5;
    auto device = [&](int number, const char* links, const char* model, const QString& name, int ups) {
        DeviceLine line;
        line.TableName = QStringLiteral("%1").arg(config.Devices.size(), 5, 10, QLatin1Char('0'));
        line.Number = Integer(number);
        line.Links = QString::fromLatin1(links);
        line.Model = QString::fromLatin1(model);
        line.HumanName = name;
        line.MoneyRate = 0.25;
        line.CO2Rate = 0.638;
        line.UPSNum = Integer(ups);
        config.Devices.push_back(line);
    };
    for (int a = 1; a <= 12; ++a) {
        words += QStringLiteral(" inverter %1").arg(a);
        device(a, "0,RS232", "VR1020", QStringLiteral("Inverter %1").arg(a), -1);
    }
    words += QStringLiteral(" serial 2");
    for (int a = 1; a <= 12; ++a) {
        words += QStringLiteral(" ascii %1").arg(a);
        device(a, "1,RS232", "W58A", QStringLiteral("Ascii %1").arg(a), -1);
    }
    words += QStringLiteral(" tcp %1").arg(port);
    for (int a = 101; a <= 108; ++a) {
        words += QStringLiteral(" hybrid %1 ups=%2").arg(a).arg(a - 68);
        device(a, "0,RJ45", "Hybrid", QStringLiteral("Hybrid %1").arg(a), a - 68);
    }
    config.SerialLinks = {{1, QStringLiteral("9600,n,8,1")}, {2, QStringLiteral("9600,n,8,1")}};
    config.TcpLinks = {{Integer(port), QStringLiteral("127.0.0.1")}};
    if (!SaveConfigFile(config))
        qFatal("cannot write Config.qcf");

    QDir(home.path()).mkpath(QStringLiteral("database"));
    QFile::copy(QStringLiteral(LV_SHIPPED_DATABASES "/Data1.mdb"), home.filePath(QStringLiteral("database/Data1.mdb")));

    sim::Plant plant;
    sim::PlantConfig plantConfig;
    QString error;
    if (!sim::PlantConfig::parse(sim::PlantConfig::words(words), plantConfig, error) || !plant.start(plantConfig, error))
        qFatal("the plant did not start: %s", qPrintable(error));

    Main window;
    window.ReadConfigFile();
    for (auto _ : state) {
        window.poll.tick();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    ProgramFolder::setPath({});
}
BENCHMARK(PollTick32Devices)->Unit(benchmark::kMicrosecond)->MinTime(5.0);

} // namespace
