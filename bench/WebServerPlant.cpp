// The plant behind the web server's load benchmark (bench/web-load): the real WebServer on the port given,
// serving the Net/ folder of the program folder ($LUMIVOLTA_HOME) in language 0, for ten inverters fed one
// reply each. It prints the port it listens on (a free one for port 0) and runs until SIGTERM or SIGINT,
// whose handler only sets a flag.
//
//   bench_web_server <port>
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "shared/Language.h"
#include "device/Machine.h"
#include "shared/SettingsGlobals.h"
#include "shared/Tools.h"
#include "web/WebHost.h"
#include "web/WebServer.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

volatile std::sig_atomic_t g_stop = 0;

class BenchPlant : public lv::WebHost {
public:
    BenchPlant()
    {
        for (int i = 0; i < 10; ++i) {
            auto m = std::make_unique<lv::Machine>();
            m->Init(QStringLiteral("Inv%1").arg(i + 1), lv::Integer(i + 1), QStringLiteral("T"), 2, 3, QStringLiteral("0,RS232"),
                    QStringLiteral("W58A"), QStringLiteral("Inverter %1").arg(i + 1), 0.3, 0.6);
            m->PotocalToData(reply(i + 1, 1000 + 37 * i, 50000 + 1000 * i), 0, 0, -1);
            machines_.push_back(std::move(m));
        }
    }
    std::vector<lv::Machine*> Machines() const override
    {
        std::vector<lv::Machine*> all;
        for (const auto& m : machines_)
            all.push_back(m.get());
        return all;
    }
    lv::Integer TimeSpend() const override { return 60; }
    int LinkCount() const override { return 1; }
    bool ExitLumivolta() const override { return false; }

private:
    // An ASCII reply of device `number` with output power (hundredths of a kW), energy, illuminance and
    // temperature.
    static QByteArray reply(int number, int power, int energy)
    {
        QStringList fields(31, QStringLiteral("0"));
        fields[0] = QStringLiteral("00");
        fields[14] = QString::number(power);
        fields[16] = QString::number(energy);
        fields[25] = QStringLiteral("850000");
        fields[26] = QStringLiteral("31500");
        QByteArray frame = QByteArray("\x02" "00") + QByteArray::number(number).rightJustified(2, '0') + "Ra" + fields.join(QLatin1Char(',')).toLatin1() + QByteArray("\x03");
        frame.append(char(lv::XorRange(frame, 1, int(frame.size()) - 1)));
        return frame;
    }
    std::vector<std::unique_ptr<lv::Machine>> machines_;
};

} // namespace

int main(int argc, char** argv)
{
    lv::useQtEventLoop(); // as the main program runs
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_web_server <port>\n");
        return 2;
    }
    lv::LoadLanguageTable();
    lv::ApplyLanguage(0);
    lv::settings().MoneyUnit = QStringLiteral("EUR");

    BenchPlant plant;
    lv::WebServer server(plant);
    const lv::DateTime today = lv::now();
    server.state().WebYear = lv::Integer(today.year());
    server.state().WebMonth = lv::Integer(today.month());
    server.state().WebDay = lv::Integer(today.day());
    server.StartWebServer(lv::Integer(QString::fromLocal8Bit(argv[1]).toInt()));
    if (server.listeningPort() == 0)
        return 1;
    std::printf("%u\n", unsigned(server.listeningPort()));
    std::fflush(stdout);

    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGINT, [](int) { g_stop = 1; });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (g_stop)
            QCoreApplication::quit();
    });
    watch.start(100);
    app.exec();
    server.StopWebServer();
    return 0;
}
