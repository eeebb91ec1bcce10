// USB HID adapters through Linux hidraw: the interfaces are listed under <sysfs>/class/hidraw, each opens as
// <dev>/hidrawN, ids come from HIDIOCGRAWINFO and feature reports go through HIDIOCSFEATURE and
// HIDIOCGFEATURE. The report length is worked out from the report descriptor that sysfs shows beside the
// device, counted the way the adapter's host interface counts it (longest feature report plus the report
// number byte). The sysfs and device roots can be moved so that tests can lay out a fake tree.
#pragma once

#include "platform/FailureLog.h"
#include "platform/io/HidBackend.h"

#include <QString>

namespace lv {

class HidRawBackend : public HidBackend {
public:
    explicit HidRawBackend(const QString& sysfsRoot = QStringLiteral("/sys"),
                           const QString& deviceRoot = QStringLiteral("/dev"));

    QStringList devicePaths() override;
    std::unique_ptr<HidDevice> open(const QString& path) override;

private:
    QString sysfsRoot_;
    QString deviceRoot_;
    FailureLog log_;
};

// Bytes of the longest feature report a HID report descriptor declares, plus one for the report number;
// 0 when it declares none. Reports are told apart by their report id; a descriptor without ids has one.
int featureReportByteLength(const QByteArray& descriptor);

} // namespace lv
