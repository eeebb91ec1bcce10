// Start-up and the control arrays of the main window.
#include "service/Main.h"

#include "platform/Clock.h"
#include "service/DebugView.h"
#include "shared/Edition.h"
#include "links/HidLinkObj.h"
#include "shared/ConfigFile.h"
#include "shared/FontSubstitutes.h"
#include "shared/Language.h"
#include "platform/LvError.h"
#include "device/DeviceLog.h"
#include "device/Machine.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/io/PrivateFiles.h"
#include "platform/system/Processes.h"
#include "platform/system/Service.h"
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
constexpr int kTemporaryGraceSeconds = 5;

// The web server's port: LUMIVOLTA_WEB_PORT when it holds a port number (tests and a second copy on one
// machine), else 81.
Integer webPort()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("LUMIVOLTA_WEB_PORT", &ok);
    if (ok && value > 0 && value <= 65535)
        return Integer(quint16(value));
    if (qEnvironmentVariableIsSet("LUMIVOLTA_WEB_PORT"))
        qWarning("LUMIVOLTA_WEB_PORT=%s is no port number; the web server takes port %d", qgetenv("LUMIVOLTA_WEB_PORT").constData(), kWebPort);
    return kWebPort;
}

template <typename T>
void growTo(std::vector<std::unique_ptr<T>>& array, int count)
{
    while (int(array.size()) < count)
        array.push_back(std::make_unique<T>());
}

} // namespace

Main::Main(StartupShell* shell, QObject* parent)
    : QObject(parent),
      poll(machines, [this](EnumConnectType kind, int index) { return linkAt(kind, index); }),
      events([this] { return machineList(); }, settings(), language().LangText),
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
    // Files of the program folder half written by a copy that was killed between its write and its rename:
    // this copy is the folder's only writer now (one copy runs; the settings editor closes it before it
    // writes), and a file a few seconds old is spared all the same.
    passOver([] { files::removeLeftTemporaries(ProgramFolder::path(), QDateTime::currentDateTime().addSecs(-kTemporaryGraceSeconds)); });
    // 6, 7
    events.setStatusLevel(1);
    passOver([&] { logging.setPassTimes(now()); });
    // 8, 9, 10: each reader stops at its own failure and keeps what it set.
    passOver([] { ReadSetFile(); });
    passOver([] { LoadLanguageTable(); });
    passOver([] { ApplyLanguage(settings().LanguageIndex); });
    // Chinese and Korean take the Han forms of their own Noto face, not the Japanese ones.
    installFontSubstitutes(settings().LanguageIndex >= 0 && settings().LanguageIndex < kLanguageCount
                               ? settings().LanguageIndex : 0);
    passOver([&] { ReadConfigFile(); });
    // A stop signal that came during the reading (many devices take a while) ends the program here: the
    // event loop that would read it has not started.
    if (Service::stopSignalled()) {
        qInfo("Start-up: stop signal received; the program ends");
        ExitLumivolta = true;
        return false;
    }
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
    // A stop that came while start-up waited on a box (the first start's, a failure's) ends it here.
    if (shell_ && shell_->stopRequested()) {
        qInfo("Start-up: a stop came during start-up; the program shuts down");
        passOver([&] { shell_->ShutdownProgram(); });
        return false;
    }
    // 16, 17
    enableTimers();
    passOver([&] { StartTime = now(); });
    poll.StartTime = StartTime;
    return true;
}

// What the web server reads of the main window: the Machine array, the save period, the links, the shutdown
// flag.
class Main::WebHostOfMain : public WebHost {
public:
    explicit WebHostOfMain(const Main& main) : main_(main) {}
    std::vector<Machine*> Machines() const override { return main_.machineList(); }
    Integer TimeSpend() const override { return main_.TimeSpend(); }
    int LinkCount() const override
    {
        return int(main_.serialLinks.size() + main_.hidLinks.size() + main_.tcpLinks.size());
    }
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
    webServer_->StartWebServer(webPort());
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
    const ConfigRead read = ReadConfigFileText();
    if (read.fileUnreadable) {
        qWarning("Config.qcf: %s: no device or link is configured and nothing is polled", qPrintable(read.failure->detail()));
        throw *read.failure;
    }
    const ConfigFile& file = read.file;
    // Every line that cannot be read is said, with its number counted from 1 as an editor shows it.
    for (const ConfigProblem& p : read.problems) {
        const QString where = p.field.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(p.field);
        qWarning("Config.qcf: line %d%s cannot be read: %s", p.line + 1, qPrintable(where), qPrintable(p.reason));
    }
    if (read.stopped)
        qWarning("Config.qcf: reading stops at line %d: the lines behind it cannot be placed", read.problems.back().line + 1);
    if (read.intervalRead)
        poll.Timer1.setInterval(int(file.Interval));
    else
        qWarning("Config.qcf: no poll interval: nothing is polled");
    if (read.intervalRead && file.Interval == 0)
        qWarning("Config.qcf: line 1: a poll interval of 0 ms: nothing is polled");
    if (read.timeSpendRead)
        logging.setTimeSpend(file.TimeSpend);
    if (read.MachineMax) {
        MachineMax = *read.MachineMax;
        growTo(machines, MachineMax);
    }
    {
        // The devices' tables are made over one connection that lists the tables once, so start-up grows
        // with the number of devices, not its square. A stop signal ends the work at the next device.
        LogPass tables(&logging.Data1);
        for (size_t j = 0; j < file.Devices.size() && !Service::stopSignalled(); ++j) {
            if (read.unreadDevices.count(int(j))) {
                qWarning("Config.qcf: device %d is not polled: its line cannot be read", int(j));
                poll.RefusedDevices.insert(int(j));
                continue;
            }
            configureDevice(int(j), file.Devices[j], tables);
        }
    }

    // A link whose line cannot be read keeps no settings: a device on it finds it never connected.
    growTo(serialLinks, read.SerialCount.value_or(0));
    for (size_t m = 0; m < file.SerialLinks.size(); ++m) {
        serialLinks[m]->DisConnect();
        if (!read.unreadSerial.count(int(m)))
            serialLinks[m]->SetDevice(file.SerialLinks[m].Port, file.SerialLinks[m].Settings, QStringLiteral("Binary"));
    }
    growTo(hidLinks, read.UsbCount.value_or(0));
    for (size_t m = 0; m < file.UsbLinks.size(); ++m) {
        hidLinks[m]->DisConnect();
        if (!read.unreadUsb.count(int(m)))
            hidLinks[m]->SetDevice(file.UsbLinks[m].VendorId, file.UsbLinks[m].ProductId);
    }
    growTo(tcpLinks, read.TcpCount.value_or(0));
    for (size_t m = 0; m < file.TcpLinks.size(); ++m) {
        tcpLinks[m]->DisConnect();
        if (!read.unreadTcp.count(int(m)))
            tcpLinks[m]->SetDevice(int(file.TcpLinks[m].Port), file.TcpLinks[m].Host, TcpLink::Binary);
    }
    if (read.failure)
        throw *read.failure;
}

void Main::configureDevice(int index, const DeviceLine& line, LogPass& tables)
{
    Machine& device = *machines[size_t(index)];
    const Integer number = line.Number;
    passOver([&] {
        device.Init(line.TableName, number, line.HaveSensor, line.TemperatureNum, line.IlluminationNum, line.Links, line.Model,
                    line.HumanName, line.MoneyRate, line.CO2Rate, line.UPSNum, &tables);
    });

    // A device whose numbers its requests cannot carry is never polled.
    QString refused;
    passOver([&] { refused = device.Protocol().refusedAddress(device.Addresses()); });
    if (!refused.isEmpty()) {
        qWarning("Config.qcf: device %d (%s) is not polled: %s outside 0..255", index, qPrintable(line.HumanName), qPrintable(refused));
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
