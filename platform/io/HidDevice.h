// One open USB HID adapter as the USB link speaks to it: its ids and its feature reports. The Linux hidraw
// device implements it; tests stand in for the kernel with their own.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace lv {

class HidDevice {
public:
    virtual ~HidDevice() = default;
    // The adapter's vendor and product id, each read as a 16-bit signed number; false when the adapter
    // cannot be asked any more (unplugged).
    virtual bool attributes(int16_t& vendorId, int16_t& productId) = 0;
    // Length in bytes of the adapter's longest feature report, the report number byte included; 0 when
    // the adapter declares no feature report.
    virtual int featureReportLength() = 0;
    // Sends the whole array as one feature report; byte 0 is the report number. False when refused.
    virtual bool setFeature(const QByteArray& report) = 0;
    // Reads the feature report numbered report[0] into `report`, as many bytes as it holds; false when
    // refused, leaving `report` as it was.
    virtual bool getFeature(QByteArray& report) = 0;
};

} // namespace lv
