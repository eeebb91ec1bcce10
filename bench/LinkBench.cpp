// Round trips per second of a 3-register read (request 8 bytes, reply 11) through the serial link to the
// simulated plant over a pseudo-terminal, and through the TCP link over loopback. The plant runs in the
// same event loop, so each round trip includes the plant's side of the work; the poll loop itself never
// waits like this, it reads on its next tick.
#include "shared/Jbus.h"
#include "simulator/Plant.h"
#include "platform/ProgramFolder.h"
#include "links/RJ45.h"
#include "links/SerialLinkObj.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace lv;

namespace {

const QByteArray request = [] {
    QByteArray r("\x01\x03\xC0\x31\x00\x03", 6);
    JbusAppendCrc(r);
    return r;
}();

bool startPlant(sim::Plant& plant, const QString& words)
{
    sim::PlantConfig config;
    QString error;
    return sim::PlantConfig::parse(sim::PlantConfig::words(words), config, error) && plant.start(config, error);
}

// Sends the request and turns the event loop until the whole 11-byte reply has come back.
bool roundTrip(LinkPort& link)
{
    link.SendCommandB(request, true);
    QByteArray reply;
    QByteArray part;
    for (int spins = 0; spins < 100000 && reply.size() < 11; ++spins) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (link.GetReceiveB(part))
            reply += part;
    }
    return reply.size() == 11 && JbusCheckCrc(reply);
}

void SerialRoundTrip(benchmark::State& state)
{
    QTemporaryDir home;
    ProgramFolder::setPath(home.path());
    sim::Plant plant;
    if (!startPlant(plant, QStringLiteral("serial 1 inverter 1")))
        qFatal("the plant did not start");
    SerialLinkObj link;
    link.SetDevice(1, QStringLiteral("115200,n,8,1"), QStringLiteral("Binary"));
    if (!link.Connect())
        qFatal("serial link did not open");
    for (auto _ : state)
        if (!roundTrip(link))
            state.SkipWithError("no reply");
    state.SetItemsProcessed(int64_t(state.iterations()));
    link.DisConnect();
    ProgramFolder::setPath({});
}

void TcpRoundTrip(benchmark::State& state)
{
    // The link's remote port is a 16-bit signed number: the plant listens below 32768.
    sim::Plant plant;
    quint16 port = 23000;
    while (port < 32767 && !startPlant(plant, QStringLiteral("tcp %1 inverter 1").arg(port)))
        ++port;
    RJ45 link;
    link.SetDevice(int16_t(port), QStringLiteral("127.0.0.1"), RJ45::Binary);
    link.Connect();
    while (!link.TestConnect())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (auto _ : state)
        if (!roundTrip(link))
            state.SkipWithError("no reply");
    state.SetItemsProcessed(int64_t(state.iterations()));
    link.DisConnect();
}

} // namespace

BENCHMARK(SerialRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(TcpRoundTrip)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
