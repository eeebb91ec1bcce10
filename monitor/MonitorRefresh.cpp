// The refresh run per kind of tab.
#include "monitor/MonitorRefresh.h"

#include "device/ModelTable.h"

#include <QDebug>

namespace lv {

// Each run asks for the device list, picks the display by the selected index, fills fresh value
// arrays and hands them over. A board gets its setup call with the name before its data call; the
// map gets one data call per device and then one for the sums. The displays are held by reference
// and must outlive this object.
MonitorRefresh::MonitorRefresh(MonitorDisplays& displays, std::function<MonitorDeviceList()> devices,
                               std::function<QString()> plantCaption)
    : displays_(displays), devices_(std::move(devices)), plantCaption_(std::move(plantCaption))
{
}

bool MonitorRefresh::Tick(Integer SelectedMachineIndex)
{
    if (running_)
        return false;
    running_ = true;
    bool done = true;
    try {
        // Kept for the whole run, so the readers stay alive while the displays work. An index past
        // the end, say 3 with three devices, draws nothing, and the run still counts as done.
        const MonitorDeviceList devices = devices_();
        if (SelectedMachineIndex == kArrayMap)
            arrayMap(devices);
        else if (SelectedMachineIndex == kPlantTotal)
            plantTotal(devices);
        else if (SelectedMachineIndex >= 0 && size_t(SelectedMachineIndex) < devices.size())
            deviceBoard(*devices[size_t(SelectedMachineIndex)]);
    } catch (const std::exception& e) {
        qInfo("Monitor refresh ended early: %s", e.what());
        done = false;
    } catch (...) {
        done = false;
    }
    // Reached after an exception too, since the handlers above swallow it; otherwise every later
    // tick would be skipped.
    running_ = false;
    return done;
}

void MonitorRefresh::arrayMap(const MonitorDeviceList& devices)
{
    ValueArrays values;
    // The arrays are not cleared between devices: each device fills again what the one before filled.
    for (const auto& device : devices) {
        fillMapDevice(*device, values);
        // The map is told the device's own number, not its place in the list; 0 when it cannot be
        // read.
        const Integer number = readOr<Integer>([&] { return toInteger(device->GetMachineMun()); });
        displays_.areaInData(number, values.MunData, values.TxtData, 100, values.ErrorOut);
    }
    fillPlantSumTexts(monitorPlantSums(devices), values);
    displays_.areaInData(kArrayMap, values.MunData, values.TxtData, 100, values.ErrorOut);
}

void MonitorRefresh::plantTotal(const MonitorDeviceList& devices)
{
    ValueArrays values;
    // The first device alone decides about the sensors. The empty test must come first, because
    // front() of an empty vector is undefined.
    const bool sensors = !devices.empty() && readOr<Integer>([&] { return devices.front()->AdjunctNum(); }) > 0;
    displays_.totalInitMachine(readOr<QString>([&] { return plantCaption_(); }), QString(), QString(), sensors);
    fillPlantTotal(devices, values);
    displays_.totalInData(values.TxtData, values.ErrorOut, true);
}

bool MonitorRefresh::showsHybridBoard(const MonitorDevice& device)
{
    // An unreadable type counts as 0, and the model table's answer for 0 then picks the board.
    return protocolOf(readOr<Integer>([&] { return device.GetMachine_Type(); })).hasUpsPart();
}

void MonitorRefresh::deviceBoard(const MonitorDevice& device)
{
    ValueArrays values;
    const QString name = readOr<QString>([&] { return device.GetHumanName(); });
    const Integer adjunct = readOr<Integer>([&] { return device.AdjunctNum(); });
    if (showsHybridBoard(device)) {
        displays_.hybridInitMachine(name, adjunct);
        fillHybridDevice(device, values);
        // A link state that cannot be read is shown as not connected.
        displays_.hybridInData(values.TxtData, values.ErrorOut, values.UPSError,
                               readOr<bool>([&] { return device.GetIsConnect(0); }));
    } else {
        displays_.singleInitMachine(name, QString(), QString(), adjunct > 0);
        fillSingleDevice(device, values);
        displays_.singleInData(values.TxtData, values.ErrorOut, readOr<bool>([&] { return device.GetIsConnect(0); }));
    }
}

} // namespace lv
