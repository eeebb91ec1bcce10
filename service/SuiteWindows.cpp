// The windows of the main program in the window registry.
#include "service/SuiteWindows.h"

#include "events/EventWindows.h"
#include "monitor/Form1.h"
#include "monitor/Form2.h"
#include "monitor/Form3.h"
#include "monitor/MachineDevice.h"
#include "monitor/MonitorDialogs.h"
#include "platform/gui/WindowRegistry.h"
#include "schedule/ScheduleWindow.h"
#include "shared/Edition.h"
#include "service/Main.h"
#include "service/Shell.h"
#include "shared/LanguageListeners.h"
#include "web/WebServer.h"

#include <memory>

namespace lv {

namespace {

// The monitor window's view of the main program.
class MainMonitorHost final : public MonitorHost {
public:
    MainMonitorHost(Main& main, Shell& shell) : main_(main), shell_(shell) {}
    MonitorDeviceList devices() const override { return machineDevices(main_.machineList()); }
    Integer MachineMax() const override { return main_.MachineMax; }
    QString ProgramName() const override { return main_.ProgramName; }
    QString edition() const override { return OEMVersion; }
    void CloseProgram_Click() override { shell_.CloseProgram_Click(); }

private:
    Main& main_;
    Shell& shell_;
};

Form1* monitorWindow()
{
    return qobject_cast<Form1*>(WindowRegistry::loaded(QStringLiteral("Form1")));
}

} // namespace

void defineSuiteWindows(Main& main, Shell& shell)
{
    static std::unique_ptr<MainMonitorHost> monitorHost;
    monitorHost = std::make_unique<MainMonitorHost>(main, shell);

    WindowRegistry::define(QStringLiteral("Form1"), [] { return new Form1(*monitorHost); }, Form1::kFormNumber);
    // The language picker (LanguageForm), the About box (Form16) and the add-component dialog (ObjectLIst).
    MonitorDialogSources dialogs;
    dialogs.edition = OEMVersion;
    dialogs.programName = [&main] { return main.ProgramName; };
    dialogs.webUrl = [&main] { return main.webServer() ? main.webServer()->WebUrl() : QString(); };
    dialogs.device = [&main](Integer index) {
        const std::vector<Machine*> machines = main.machineList();
        return componentDeviceOf(index >= 0 && size_t(index) < machines.size() ? machines[size_t(index)] : nullptr);
    };
    defineMonitorDialogs(std::move(dialogs));
    WindowRegistry::define(QStringLiteral("Form2"), [] {
        return new Form2(
            [] {
                std::vector<CsvDevice> devices;
                for (const auto& device : monitorHost->devices())
                    devices.push_back(CsvDevice{readOr<QString>([&] { return device->GetTableName(); }),
                                                readOr<QString>([&] { return device->GetHumanName(); })});
                return devices;
            },
            [] { return qobject_cast<Form3*>(WindowRegistry::load(QStringLiteral("Form3"))); });
    });
    WindowRegistry::define(QStringLiteral("Form3"), [] { return new Form3; });
    // The event log (Form6, with its day grid Form7), the mail settings (Form5) and the SMS settings (Form9).
    defineEventWindows();
    // The schedule window works on the store that start-up makes; without one it cannot open.
    WindowRegistry::define(ScheduleWindow::formName(), [&main]() -> QWidget* {
        return main.schedule ? new ScheduleWindow(*main.schedule) : nullptr;
    });

    QObject::connect(&main.events, &DeviceEvents::ReNewBar, &main, [] {
        if (Form1* window = monitorWindow())
            window->ReNewBar();
    });
    LanguageListeners::set(LanguageListeners::Listener::MonitorWindow, [] {
        if (Form1* window = monitorWindow())
            window->followLanguage();
    });
}

} // namespace lv
