// The value index: the fixed numbering 0..50 of the values shown for one device or the plant, and the
// four arrays a refresh hands to the displays. Value n is TxtData(n) and MunData(n) everywhere; its name is
// language text n, its unit 360 + n. ErrorOut holds the 64 flags of AlarmWord (0..31 alarms, 32..63
// errors), UPSError the 32 UPS alarm bits of a hybrid in 0..31.
//
// The fill rules per kind of tab say which values a display gets and in which text form: the general
// number text (7 significant digits for a single, 15 for a double), or one of the patterns "0.00", "0.0",
// "0" and "00.0"; always with "." as the decimal point. Entries 18, 19, 23, 24, 28, 29, 45 and 50 are never
// filled. Every getter is read through readOr: a failing getter gives 0 (or the empty text) and the fill
// goes on.
#pragma once

#include "device/PlantSums.h"
#include "monitor/MonitorDevice.h"

#include <QList>
#include <QStringList>

namespace lv {

struct ValueArrays {
    static constexpr int kValues = 51; // 0..50
    static constexpr int kFlags = 64;  // 0..63

    ValueArrays();

    QStringList TxtData;   // every element empty at the start
    QList<Single> MunData; // every element 0
    QList<bool> ErrorOut;  // every element False
    QList<bool> UPSError;  // every element False
};

// The text forms of the index.
QString generalText(Single value);
QString generalText(double value);

// Fill rules. Each writes only the elements its kind of tab fills; the others keep what they hold.
// One device as the array map gets it: TxtData and MunData 0..44 (46..49 untouched).
void fillMapDevice(const MonitorDevice& device, ValueArrays& values);
// The single-inverter board: TxtData 0..17, 20..22, 25..27, 30..44 and the fixed 46..49; ErrorOut.
void fillSingleDevice(const MonitorDevice& device, ValueArrays& values);
// The hybrid board: TxtData 0..17, 20..22, 25..27, 30..44; ErrorOut and UPSError.
void fillHybridDevice(const MonitorDevice& device, ValueArrays& values);

// The plant sums over a device list, as the plant tab and the map's plant line need them.
// The plant sums as the monitor reads them: every device of the list, a failing getter counting as 0,
// sensor 0 of device 0 for the plant.
PlantSums monitorPlantSums(const MonitorDeviceList& devices);
// TxtData 46..49 of the plant line (and of the plant tab).
void fillPlantSumTexts(const PlantSums& sums, ValueArrays& values);
// The plant tab: sums, averages and currents of every device, sensor 0 of device 0.
void fillPlantTotal(const MonitorDeviceList& devices, ValueArrays& values);

} // namespace lv
