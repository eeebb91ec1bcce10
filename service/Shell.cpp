// The shell of the main program: switches, hand-over, service events, closing and the tray icon.
#include "service/Shell.h"

#include "platform/LvError.h"
#include "platform/Messages.h"
#include "service/Main.h"
#include "platform/system/Registry.h"
#include "platform/system/SystemVersion.h"
#include "platform/system/TrayIcon.h"
#include "platform/gui/WindowRegistry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

namespace lv {

namespace {

const QString kRunServicesKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\RunServices");

bool setStartValue(const QString& key, const QString& name, const QString& Comm)
{
    if (!Registry::createKey(RegistryRoot::CurrentUser, key))
        return false;
    Registry::setText(RegistryRoot::CurrentUser, key, name, Comm);
    return true;
}

} // namespace

Shell::Shell(TrayIcon* icon, QObject* parent)
    : QObject(parent), icon_(icon), leaveEventLoops_([] { QCoreApplication::exit(0); })
{
    connect(&service_, &Service::stopRequested, this, [this] { guardBoundary("service stop", [this] { serviceStop(); }); });
    connect(&service_, &Service::pauseRequested, this, [this] { guardBoundary("service pause", [this] { servicePause(); }); });
    connect(&service_, &Service::continueRequested, this, [this] { guardBoundary("service continue", [this] { serviceContinue(); }); });
}

Shell::~Shell() = default;

void Shell::attach(Main& main)
{
    main_ = &main;
    if (icon_) {
        main.tray.attachIcon(icon_);
        connect(&main.tray, &TrayStatus::openRequested, this, [this] { ShowMonitorWindow(); });
        connect(&main.tray, &TrayStatus::closeRequested, this, [this] { CloseProgram_Click(); });
    }
}

bool Shell::catchServiceSignals()
{
    return service_.catchSignals();
}

void Shell::setLeaveEventLoops(std::function<void()> leave)
{
    leaveEventLoops_ = std::move(leave);
}

int Shell::run()
{
    // A stop during start-up ends the start there (Main::startUp); one that comes now ends the loop.
    const int code = stopRequested_ ? 0 : QCoreApplication::exec();
    if (stopRequested_)
        ShutdownProgram();
    return code;
}

void Shell::setServiceDisplayName(const QString& name)
{
    service_.setDisplayName(name);
}

QString Shell::runData(bool withSwitch)
{
    // The program file as the folder and name joined with a backslash and ".exe"; the autostart entry
    // turns it back into the path of the program.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    QString data = QLatin1Char('"') + program.absolutePath() + QLatin1Char('\\') + program.completeBaseName()
                   + QStringLiteral(".exe\"");
    if (withSwitch)
        data += QStringLiteral(" \\M");
    return data;
}

bool Shell::SetStartProgram(const QString& name, const QString& Comm)
{
    return setStartValue(Registry::runKey(), name, Comm);
}

bool Shell::SetStartProgram98(const QString& name, const QString& Comm)
{
    return setStartValue(kRunServicesKey, name, Comm);
}

bool Shell::ProcessCommandLine(const QString& commandLine, bool exitAllowed)
{
    bool end = false;
    withFailureEntry([&] {
        const bool windows9x = SystemVersion::isWindows9x();
        const QString& name = main_->ProgramName;
        if (commandLine == QLatin1String("\\install")) {
            const bool written = SetStartProgram(name, runData(true));
            if (windows9x)
                SetStartProgram98(name, runData(false));
            else
                end = written && exitAllowed;
        } else if (commandLine == QLatin1String("\\start")) {
            if (otherCopyRunning()) {
                SendToRunningInstance(QStringLiteral("Show"));
                end = true;
            }
        } else if (commandLine == QLatin1String("\\close")) {
            SendToRunningInstance(QStringLiteral("close"));
            end = true;
        } else if (commandLine == QLatin1String("\\uninstall")) {
            end = true;
        } else if (commandLine == QLatin1String("\\M")) {
            end = otherCopyRunning();
        }
    });
    if (end)
        ShutdownProgram();
    return end;
}

SingleInstance& Shell::instance()
{
    if (!instance_) {
        instance_ = std::make_unique<SingleInstance>(main_->ProgramName);
        connect(instance_.get(), &SingleInstance::showRequested, this, [this] { guardBoundary("command Show", [this] { ShowMonitorWindow(); }); });
        connect(instance_.get(), &SingleInstance::closeRequested, this, [this] { guardBoundary("command close", [this] { CloseProgram_Click(); }); });
    }
    return *instance_;
}

bool Shell::otherCopyRunning()
{
    // Answering is the test: of two copies starting together only one can listen, so exactly one goes on.
    SingleInstance& server = instance();
    if (server.isListening() || server.listen())
        return false;
    return SingleInstance::isRunning(main_->ProgramName);
}

void Shell::SendDdeCommand(const QString& command)
{
    // A command that no copy takes is lost without a message.
    SingleInstance::sendCommand(main_->ProgramName, command);
}

void Shell::SendToRunningInstance(const QString& command)
{
    passOver([&] { instance().close(); });
    passOver([&] { SendDdeCommand(command); });
}

void Shell::ShutdownProgram()
{
    main_->ShutdownProgram();
}

void Shell::ShowMonitorWindow()
{
    if (!WindowRegistry::show(QStringLiteral("Form1")))
        qInfo("The monitor window is not part of this build");
}

void Shell::requestStop()
{
    if (!stopRequested_)
        qInfo("Stop requested: open boxes and windows close as cancelled, then the program shuts down");
    stopRequested_ = true;
    passOver([] { Messages::setStopping(true); });
    leaveEventLoops_();
}

void Shell::CloseProgram_Click()
{
    // The stop that systemd then sends finds the stop under way.
    if (Service::runsAsService() && !stopRequested_)
        passOver([&] { service_.stopUnitWithoutWaiting(); });
    requestStop();
}

void Shell::serviceStop()
{
    // A stop that comes during the shutdown (our own "net stop") finds it under way.
    if (main_->ExitLumivolta)
        return;
    withFailureEntry([&] { requestStop(); });
}

void Shell::servicePause()
{
    withFailureEntry([&] { service_.logEvent(1, 109, QStringLiteral("Service Paused")); });
}

void Shell::serviceContinue()
{
    withFailureEntry([&] { service_.logEvent(4, 110, QStringLiteral("Service Continued")); });
}

void Shell::withFailureEntry(const std::function<void()>& step)
{
    auto entry = [&](int number, const QString& description) {
        passOver([&] { service_.logEvent(109, 1, QStringLiteral("[%1] %2").arg(number).arg(description)); });
    };
    try {
        step();
    } catch (const LvError& e) {
        entry(e.number(), errorText(e.number()));
    } catch (const std::exception& e) {
        entry(0, QString::fromLocal8Bit(e.what()));
    }
}

} // namespace lv
