// Start-up and the control arrays of the main window.
#include "service/Main.h"

#include "platform/Clock.h"
#include "service/DebugView.h"
#include "service/Edition.h"
#include "links/HidLinkObj.h"
#include "shared/Language.h"
#include "platform/LvError.h"
#include "device/Machine.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/system/Processes.h"
#include "links/RJ45.h"
#include "links/SerialLinkObj.h"
#include "shared/SetFile.h"
#include "shared/SettingsGlobals.h"
#include "service/StartupShell.h"
#include "service/ScheduleFiring.h"
#include "schedule/ScheduleStore.h"
#include "shared/Tools.h"
#include "web/WebHost.h"
#include "web/WebServer.h"

#include <QDebug>

namespace lv {

namespace {

constexpr int kWebPort = 81;

// The lines of Config.qcf with a running index; a line past the end fails with error 9, which ends the
// reading there.
class ConfigLines {
public:
    explicit ConfigLines(const QString& text) : lines_(text.split(QStringLiteral("\r\n"))) {}
    QString next()
    {
        if (index_ >= lines_.size())
            throw LvError(SubscriptOutOfRange, QStringLiteral("Config.qcf line %1").arg(index_));
        return lines_[index_++];
    }
    // The next line split at "&", which must hold at least `count` fields.
    QStringList fields(int count)
    {
        const QStringList f = next().split(QLatin1Char('&'));
        if (f.size() < count)
            throw LvError(SubscriptOutOfRange, QStringLiteral("Config.qcf line %1 has %2 fields").arg(index_ - 1).arg(f.size()));
        return f;
    }

private:
    QStringList lines_;
    qsizetype index_ = 0;
};

template <typename T>
void growTo(std::vector<std::unique_ptr<T>>& array, int count)
{
    while (int(array.size()) < count)
        array.push_back(std::make_unique<T>());
}

bool fitsAddressByte(double number) { return number >= 0 && number <= 255; }

} // namespace

Main::Main(StartupShell* shell, QObject* parent)
    : QObject(parent),
      poll(machines, [this](EnumConnectType kind, int index) { return linkAt(kind, index); }),
      events([this] { return machineList(); }, StatusLevel, settings(), language().LangText),
      shell_(shell)
{
    connect(&events, &DeviceEvents::StatusLevelChanged, this, [this](Integer level) { tray.SetTrayStatus(level); });
    connect(&events, &DeviceEvents::DebugLine, this, [this](const QString& line) {
        if (debugView_)
            debugView_->addLine(line);
    });
    machines.push_back(std::make_unique<Machine>());
    serialLinks.push_back(std::make_unique<SerialLinkObj>());
    hidLinks.push_back(std::make_unique<HidLinkObj>());
    tcpLinks.push_back(std::make_unique<TcpLink>());
}

Main::~Main() = default;

bool Main::startUp(const QString& commandLine)
{
    // 1, 2: the debug switch, compared with the whole command line.
    if (commandLine == QLatin1String("\\Debug")) {
        DebugMode = true;
        poll.DebugMode = true;
        debugView_ = std::make_unique<DebugView>(poll);
        debugView_->show();
    }
    // 3: the program name of the edition.
    passOver([&] {
        ProgramName = programNameForEdition(OEMVersion);
        if (ProgramName.isEmpty())
            Messages::show(QStringLiteral("Not find Setting.OEMVersion in Main"));
        else if (shell_)
            shell_->setServiceDisplayName(ProgramName);
    });
    passOver([&] {
        schedule = std::make_unique<ScheduleStore>(ProgramName);
        scheduleFiring = std::make_unique<ScheduleFiring>(*schedule, [this] { return machineList(); });
    });
    // 4, 5: the switches and the hand-over to a running copy belong to the shell.
    bool end = false;
    if (shell_) {
        passOver([&] { end = shell_->ProcessCommandLine(commandLine, true); });
        if (end)
            return false;
        passOver([&] {
            if (shell_->otherCopyRunning()) {
                passOver([&] { shell_->SendToRunningInstance(QStringLiteral("Show")); });
                passOver([&] { shell_->ShutdownProgram(); });
                end = true;
            }
        });
        if (end)
            return false;
    } else {
        qInfo("Start-up: no command-line switches or single-instance check in this build");
    }
    // 6, 7
    StatusLevel = 1;
    passOver([&] { Last5MinTime = LastHourTime = now(); });
    // 8, 9, 10: each reader stops at its own failure and keeps what it set.
    passOver([] { ReadSetFile(); });
    passOver([] { LoadLanguageTable(); });
    passOver([] { ApplyLanguage(settings().LanguageIndex); });
    passOver([&] { ReadConfigFile(); });
    for (size_t i = 0; i < machines.size(); ++i)
        events.connectMachine(*machines[i], int(i));
    // 11, 12: the web server with today's date, when Set.qcf switches it on.
    if (settings().WebEnabled)
        passOver([&] { startWebServer(); });
    // 13, 14, 15: first run, show on start and "\show" need the shell; without it the flags stay for a
    // start that has one.
    if (shell_) {
        if (settings().FirstRun) {
            passOver([&] { shell_->ProcessCommandLine(QStringLiteral("\\install"), false); });
            passOver([] { Processes::start(ProgramFolder::program(QStringLiteral("\\RegSetup.exe"))); });
            passOver([&] { shell_->ShowMonitorWindow(); });
            settings().FirstRun = false;
            passOver([] { SaveSetFile(); });
        }
        if (settings().ShowOnStart) {
            passOver([&] { shell_->ShowMonitorWindow(); });
            settings().ShowOnStart = false;
            passOver([] { SaveSetFile(); });
        }
        if (commandLine == QLatin1String("\\show"))
            passOver([&] { shell_->ShowMonitorWindow(); });
    } else if (settings().FirstRun || settings().ShowOnStart || commandLine == QLatin1String("\\show")) {
        qInfo("Start-up: no monitor window or first-run steps in this build");
    }
    // 16, 17
    enableTimers();
    passOver([&] { StartTime = now(); });
    poll.StartTime = StartTime;
    return true;
}

// What the web server reads of the main window: the Machine array, the save period, the shutdown flag.
class Main::WebHostOfMain : public WebHost {
public:
    explicit WebHostOfMain(const Main& main) : main_(main) {}
    std::vector<Machine*> Machines() const override { return main_.machineList(); }
    Integer TimeSpend() const override { return main_.TimeSpend; }
    bool ExitLumivolta() const override { return main_.ExitLumivolta; }

private:
    const Main& main_;
};

void Main::startWebServer()
{
    webHost_ = std::make_unique<WebHostOfMain>(*this);
    webServer_ = std::make_unique<WebServer>(*webHost_);
    const DateTime today = now();
    webServer_->state().WebYear = Integer(today.year());
    webServer_->state().WebMonth = Integer(today.month());
    webServer_->state().WebDay = Integer(today.day());
    webServer_->StartWebServer(kWebPort);
}

void Main::enableTimers()
{
    // Enabled only now, after Config.qcf was read: a tick during start-up would poll half-made arrays.
    poll.Timer1.setEnabled(true);
    logging.Timer2.setEnabled(true);
    if (scheduleFiring)
        scheduleFiring->ScheduleTimer.setEnabled(true);
    // Timer3 adds the tray icon; a program without an icon has nothing for it to do.
    if (tray.icon())
        tray.Timer3.setEnabled(true);
}

void Main::ReadConfigFile()
{
    ConfigLines lines(ReadTextFile(ProgramFolder::file(QStringLiteral("\\Config.qcf"))));

    const double interval = leadingNumber(lines.next());
    poll.Timer1.setInterval(std::max(0, int(toLong(interval))));
    TimeSpend = readInteger(lines.next());
    MachineMax = readInteger(lines.next());

    growTo(machines, MachineMax);
    for (int j = 0; j < MachineMax; ++j)
        configureDevice(j, lines.fields(11));

    const Integer serialCount = readInteger(lines.next());
    growTo(serialLinks, serialCount);
    for (int m = 0; m < serialCount; ++m) {
        serialLinks[size_t(m)]->DisConnect();
        const QStringList g = lines.fields(2);
        serialLinks[size_t(m)]->SetDevice(readInteger(g[0]), g[1], QStringLiteral("Binary"));
    }
    const Integer usbCount = readInteger(lines.next());
    growTo(hidLinks, usbCount);
    for (int m = 0; m < usbCount; ++m) {
        hidLinks[size_t(m)]->DisConnect();
        const QStringList g = lines.fields(2);
        hidLinks[size_t(m)]->SetDevice(readInteger(g[0]), readInteger(g[1]));
    }
    const Integer tcpCount = readInteger(lines.next());
    growTo(tcpLinks, tcpCount);
    for (int m = 0; m < tcpCount; ++m) {
        tcpLinks[size_t(m)]->DisConnect();
        const QStringList g = lines.fields(2);
        tcpLinks[size_t(m)]->SetDevice(readInteger(g[0]), g[1], TcpLink::Binary);
    }
}

void Main::configureDevice(int index, const QStringList& f)
{
    Machine& device = *machines[size_t(index)];
    const Integer number = readInteger(f[1]);
    const Integer temperature = readInteger(f[3]);
    const Integer illumination = readInteger(f[4]);
    const double money = CommatoDot(f[8]);
    const double co2 = CommatoDot(f[9]);
    const Integer ups = readInteger(f[10]);
    passOver([&] { device.Init(f[0], number, f[2], temperature, illumination, f[5], f[6], f[7], money, co2, ups); });

    // Every Modbus request carries its address in one byte, and a number that does not fit would go out
    // as a frame of zeros, a broadcast; ASCII requests write the number as digits.
    const Integer type = device.GetMachine_Type();
    const bool modbus = type == JbusInverter || type == HybridInverter;
    QString refused;
    if (modbus ? !fitsAddressByte(number) : number < 0)
        refused = QStringLiteral("device number %1").arg(number);
    else if (modbus && device.HaveSensor() && !fitsAddressByte(device.TempatureNum()))
        refused = QStringLiteral("temperature sensor address %1").arg(device.TempatureNum());
    else if (modbus && device.HaveSensor() && !fitsAddressByte(device.IlluminationNum()))
        refused = QStringLiteral("irradiance sensor address %1").arg(device.IlluminationNum());
    else if (type == HybridInverter && !fitsAddressByte(device.UPSNum()))
        refused = QStringLiteral("UPS address %1").arg(device.UPSNum());
    if (!refused.isEmpty()) {
        qWarning("Config.qcf: device %d (%s) is not polled: %s outside 0..255", index, qPrintable(f[7]), qPrintable(refused));
        poll.RefusedDevices.insert(index);
    }
}

LinkPort* Main::linkAt(EnumConnectType kind, int index) const
{
    auto pick = [index](const auto& array) -> LinkPort* {
        return index >= 0 && size_t(index) < array.size() ? array[size_t(index)].get() : nullptr;
    };
    switch (kind) {
    case EnumConnectType::RS232:
        return pick(serialLinks);
    case EnumConnectType::USB:
        return pick(hidLinks);
    case EnumConnectType::RJ45:
        return pick(tcpLinks);
    }
    return nullptr;
}

std::vector<Machine*> Main::machineList() const
{
    std::vector<Machine*> list;
    for (const auto& m : machines)
        list.push_back(m.get());
    return list;
}

} // namespace lv
