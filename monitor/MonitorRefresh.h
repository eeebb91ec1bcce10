// The one-second refresh of the monitor window: reads the devices and hands the values, laid out by the
// value index, to the one display the selected tab shows: -2 the plant-total board, -1 the array map, a
// device index the single or hybrid board of that device (by its machine type at this moment).
//
// It keeps nothing between runs. Each getter that fails gives its neutral value and the run goes on; a
// display call that fails ends that run only; nothing leaves `Tick`. A run that is already under way (a
// display let events run, a card's message box) is not entered again: that tick is skipped.
#pragma once

#include "monitor/MonitorDevice.h"
#include "monitor/ValueIndex.h"

#include <QString>
#include <functional>

namespace lv {

// The four displays of the monitor window, as the refresh calls them.
class MonitorDisplays {
public:
    virtual ~MonitorDisplays() = default;
    virtual void totalInitMachine(const QString& MyName, const QString& Title1, const QString& Title2, bool InHaveSencer) = 0;
    virtual void totalInData(const QStringList& TxtData, const QList<bool>& ErrorOut, bool InIsConnect) = 0;
    virtual void singleInitMachine(const QString& MyName, const QString& Title1, const QString& Title2, bool InHaveSencer) = 0;
    virtual void singleInData(const QStringList& TxtData, const QList<bool>& ErrorOut, bool InIsConnect) = 0;
    virtual void hybridInitMachine(const QString& MyName, Integer ZebeeMun) = 0;
    virtual void hybridInData(const QStringList& TxtData, const QList<bool>& ErrorOut, const QList<bool>& UPSError,
                              bool InIsConnect) = 0;
    virtual void areaInData(Integer Index, const QList<Single>& MunData, const QStringList& TxtData, Long Inlong,
                            const QList<bool>& ErrorOut) = 0;
};

class MonitorRefresh {
public:
    static constexpr Integer kPlantTotal = -2;
    static constexpr Integer kArrayMap = -1;

    // `devices` gives the device list at each run; `plantCaption` language text 342 at each run.
    MonitorRefresh(MonitorDisplays& displays, std::function<MonitorDeviceList()> devices,
                   std::function<QString()> plantCaption);

    // One run for the selected tab's machine index. False when the run was skipped (one already runs) or
    // ended early by a failing display call.
    bool Tick(Integer SelectedMachineIndex);
    bool running() const { return running_; }

    // Whether the device shows on the hybrid board: its family has a UPS part (the model table says).
    static bool showsHybridBoard(const MonitorDevice& device);

private:
    void arrayMap(const MonitorDeviceList& devices);
    void plantTotal(const MonitorDeviceList& devices);
    void deviceBoard(const MonitorDevice& device);

    MonitorDisplays& displays_;
    std::function<MonitorDeviceList()> devices_;
    std::function<QString()> plantCaption_;
    bool running_ = false;
};

} // namespace lv
