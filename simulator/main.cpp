// plantsim: a plant of inverters and sensors that answers the suite's requests on pseudo-terminals and TCP
// ports, for tests, benchmarks and the demo. See README.md.
#include "simulator/Plant.h"
#include "simulator/PlantConfig.h"
#include "simulator/SimClock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Builds a plant from words and runs it until a signal asks it to stop. Words from the
// configuration file and the command line are joined and parsed into a PlantConfig, the clock and
// the other settings are applied to the Plant, and only then are its ports started. Errors end the
// program before the event loop: status 2 for unusable input, 1 when the plant cannot start. Once
// the ports are up, the plant's description and a "ready" line go to standard output, and the
// event loop does the rest.
const char* const grammar = R"(
The plant is a list of words, from --config and then from the command line:

  serial <n|path>     a pseudo-terminal; n links it as <folder>/dev/COM<n>, a path links it there
  tcp <[host:]port>   a TCP listener for RTU frames (host 127.0.0.1 unless given; port 0: any free port)
  inverter <address>  a Modbus inverter on the port named last
  hybrid <address>    a hybrid inverter with battery; its UPS part answers at ups=<address> (33)
  ascii <number>      an ASCII inverter; ascii-battery <number> one with a battery
  sensor <address>    a temperature (0x0019) and irradiance (0x0026) sensor box

Options of the device named last:
  kw=<kW>             rated power (5)            energy=<kWh>   energy counter at start
  model=<text>        model name in the registers (11 characters)
  header=code|request ASCII reply header: "00", number, "Ra" (code) or number, "31Ra" (request)
  slow=<ms>           reply this many ms late    silent         never reply
  slow=<min>-<max>    each reply late by its own delay in that range (seeded by the address)
  lose=<n>            lose every n-th reply
  garble              spoil the CRC or check     answer-as=<n>  reply as address (number) n
  noise               ASCII: reply with the noise header "31"
  flags=<list>        flag numbers to raise: 0..31 alarms, 32..63 errors ("3,33"), or none
  ups-status=<list>   UPS status bits 0..31      ups-alarm=<list>  UPS alarm bits 0..31

Control file lines: <address or number> <options...>, applied whenever the file changes.

Example: plantsim serial 1 inverter 1 sensor 2 tcp 5020 hybrid 4 ups=33 flags=3)";

// SIGINT and SIGTERM arrive on a descriptor the event loop watches, so the plant is torn down (and its
// COM links removed) on the main thread.
void quitOnSignals(QCoreApplication& app)
{
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    // Without blocking, the default action of either signal would end the process at once and no
    // destructor would run. A signalfd also receives only signals that are blocked from normal
    // delivery.
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    // Non-blocking, so that the read loop below ends when no signal is left instead of hanging the
    // event loop.
    const int fd = signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd < 0) {
        std::perror("signalfd");
        return;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [fd, &app] {
        signalfd_siginfo info;
        // Empties the descriptor, since the notifier keeps firing as long as something is
        // readable. Two signals close together, such as SIGINT then SIGTERM, are taken in one
        // pass.
        while (read(fd, &info, sizeof info) > 0) {
        }
        // Makes app.exec() return in main(), after which the local objects are destroyed in the
        // normal way.
        app.quit();
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Declared before the plant, so it is destroyed after it: sockets, timers and notifiers need
    // the application object while they live.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plantsim"));

    QCommandLineParser parser;
    // The grammar is shown by --help after the one-line description. QLatin1String takes one byte
    // per character, so keep the text plain ASCII.
    parser.setApplicationDescription(QStringLiteral("Simulated PV plant for the tests, benchmarks and demo.") + QLatin1String(grammar));
    parser.addHelpOption();
    const QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Read plant words from <file> ('#' starts a comment)."), QStringLiteral("file"));
    const QCommandLineOption control(QStringLiteral("control"), QStringLiteral("Watch <file> for changes of misbehaviours and flags."), QStringLiteral("file"));
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Link serial ports given by number in <dir>/dev (default: the program folder)."), QStringLiteral("dir"));
    const QCommandLineOption start(QStringLiteral("start"), QStringLiteral("Simulated start time, HH:MM or YYYY-MM-DD HH:MM (default: now)."), QStringLiteral("time"));
    const QCommandLineOption speed(QStringLiteral("speed"), QStringLiteral("Simulated seconds per real second, 0 freezes the sun (default 1)."), QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Print every request received and every reply sent."));
    parser.addOptions({config, control, folder, start, speed, log});
    parser.addPositionalArgument(QStringLiteral("words"), QStringLiteral("Plant words (see above)."), QStringLiteral("[words...]"));
    // Does not return for --help or an unknown option; it prints its text and exits the process.
    parser.process(app);

    QStringList words;
    if (parser.isSet(config)) {
        QFile file(parser.value(config));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "plantsim: cannot read %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
            return 2;
        }
        words = lv::sim::PlantConfig::words(QString::fromUtf8(file.readAll()));
    }
    // Command-line words come after the file's, so they continue where the file stopped. With a
    // file ending in "inverter 1", a command line of "flags=3" applies to that inverter, the
    // device named last.
    words << parser.positionalArguments();

    lv::sim::PlantConfig plantConfig;
    QString error;
    if (!lv::sim::PlantConfig::parse(words, plantConfig, error)) {
        std::fprintf(stderr, "plantsim: %s\n", qPrintable(error));
        return 2;
    }

    lv::sim::Plant plant;
    if (parser.isSet(start)) {
        const QDateTime at = lv::sim::parseStartTime(parser.value(start));
        if (!at.isValid()) {
            std::fprintf(stderr, "plantsim: bad start time \"%s\"\n", qPrintable(parser.value(start)));
            return 2;
        }
        // The start is set before the speed because setSpeed() carries the current simulated time
        // over. With --start 12:30 --speed 0 the clock therefore stands still at 12:30, give or
        // take the milliseconds between the two calls.
        plant.clock().setStart(at);
    }
    bool ok = false;
    // The option's default is "1", so this conversion also succeeds when --speed is not given; ok
    // is false only for text that is not a number.
    const double factor = parser.value(speed).toDouble(&ok);
    if (!ok || factor < 0) {
        std::fprintf(stderr, "plantsim: bad speed \"%s\"\n", qPrintable(parser.value(speed)));
        return 2;
    }
    plant.clock().setSpeed(factor);
    plant.setFolder(parser.value(folder));
    plant.setLogging(parser.isSet(log));
    plant.setControlFile(parser.value(control));
    if (!plant.start(plantConfig, error)) {
        std::fprintf(stderr, "plantsim: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString& line : plant.describe())
        std::fprintf(stdout, "plantsim: %s\n", qPrintable(line));
    // Printed only after start() has succeeded, so a script that launches the simulator can wait
    // for this line before it connects.
    std::fprintf(stdout, "plantsim: ready\n");
    // Standard output is fully buffered when it goes to a pipe or file; without the flush a
    // waiting reader would not see "ready" while the event loop runs.
    std::fflush(stdout);

    quitOnSignals(app);
    return app.exec();
}
