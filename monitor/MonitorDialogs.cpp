// Defining the monitor window's small windows.
#include "monitor/MonitorDialogs.h"

#include "device/Machine.h"
#include "monitor/Form16.h"
#include "monitor/LanguageForm.h"
#include "monitor/ObjectLIst.h"
#include "platform/gui/WindowRegistry.h"
#include "shared/LanguageListeners.h"
#include "shared/SettingsGlobals.h"

#include <memory>

namespace lv {

// Registers a factory for each dialog under its registry name. What a dialog needs is gathered
// when its factory runs, not at registration, so each new dialog gets the program name, web
// address or device as they are then. A source function left unset gives an empty value in place
// of a failing call.
void defineMonitorDialogs(MonitorDialogSources sources)
{
    // One constant copy shared by the three factories, which keeps the sources alive after this
    // call returns.
    auto shared = std::make_shared<const MonitorDialogSources>(std::move(sources));
    WindowRegistry::define(LanguageForm::registryName(), [shared] { return new LanguageForm(shared->edition); });
    WindowRegistry::define(Form16::registryName(), [shared] {
        AboutFacts facts;
        facts.edition = shared->edition;
        facts.programName = shared->programName ? shared->programName() : QString();
        facts.webEnabled = settings().WebEnabled;
        facts.webUrl = shared->webUrl ? shared->webUrl() : QString();
        return new Form16(facts);
    });
    WindowRegistry::define(ObjectLIst::registryName(), [shared] {
        // Stored by ObjectLIst::open just before it shows the dialog.
        const AddComponentRequest request = ObjectLIst::pendingRequest();
        const ComponentDevice device = shared->device ? shared->device(request.MyMachineIndex) : ComponentDevice{};
        return new ObjectLIst(request, device);
    });
    LanguageListeners::set(LanguageListeners::Listener::LanguagePicker,
                           [] { WindowRegistry::unload(LanguageForm::registryName()); });
}

ComponentDevice componentDeviceOf(const Machine* machine)
{
    ComponentDevice device;
    if (!machine)
        return device;
    // A device never set up answers with empty texts and delivers nothing; a failing getter is taken so.
    for (int n = 0; n < ComponentDevice::kValues; ++n) {
        // Caught per value, so one that fails keeps its default and the others are still read.
        try {
            device.HaveInfomation[size_t(n)] = machine->GetHaveInfomation(QVariant(n));
        } catch (...) {
        }
    }
    // One try for all three: when the type fails, the names are not asked for and stay empty.
    try {
        device.Machine_Type = machine->GetMachine_Type();
        device.TableName = machine->GetTableName();
        device.HumanName = machine->GetHumanName();
    } catch (...) {
    }
    return device;
}

} // namespace lv
