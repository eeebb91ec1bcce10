// The USB HID link: report framing here, the kernel device behind HidBackend.
#include "links/HidLinkObj.h"

#include "platform/io/HidRawBackend.h"

#include <algorithm>

namespace lv {

// Finds one HID adapter by its id pair and exchanges feature reports of a fixed length with it.
// SetDevice comes before Connect, which keeps the first match in device_ and its report length in
// reportLength_; sends and reads size their buffers by that length. DisConnect leaves the length
// standing, so the null device_ is what stops later calls.
HidLinkObj::HidLinkObj(std::unique_ptr<HidBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<HidRawBackend>())
{
}

void HidLinkObj::SetDevice(int16_t VendorID, int16_t ProductID)
{
    vendorId_ = VendorID;
    productId_ = ProductID;
}

bool HidLinkObj::Connect()
{
    // Closing first means that a search without a match leaves the link closed.
    device_.reset();
    for (const QString& path : backend_->devicePaths()) {
        std::unique_ptr<HidDevice> candidate = backend_->open(path);
        int16_t vendor = 0;
        int16_t product = 0;
        if (candidate && candidate->attributes(vendor, product) && vendor == vendorId_ && product == productId_) {
            // Lengths beyond a 16-bit count cannot be reported by GetMemorySize; no HID report comes close.
            reportLength_ = int16_t(std::clamp(candidate->featureReportLength(), 0, 32767));
            device_ = std::move(candidate);
            return true;
        }
    }
    return false;
}

void HidLinkObj::SendCommand(const QString& Command, bool HaveReceive)
{
    // Three header bytes precede the text, so a 47-byte report carries at most 44 characters; the
    // count must also fit its single byte.
    if (!device_ || reportLength_ < 3 || Command.size() > reportLength_ - 3 || Command.size() > 255)
        return;
    QByteArray report(reportLength_, '\0');
    report[0] = 5;
    report[1] = HaveReceive ? 0 : 2;
    report[2] = char(Command.size());
    for (qsizetype i = 0; i < Command.size(); ++i) {
        const char16_t code = Command[i].unicode();
        // Nothing has been sent yet, so leaving here drops the whole command.
        if (code > 255)
            return;
        report[3 + i] = char(code);
    }
    device_->setFeature(report);
}

QString HidLinkObj::GetReceive()
{
    if (!device_ || reportLength_ < 1)
        return {};
    QByteArray report(reportLength_, '\0');
    // Byte 0 selects the report number to read.
    report[0] = 1;
    device_->getFeature(report);
    return QString::fromLatin1(report);
}

void HidLinkObj::SendCommandB(const QByteArray& Command, bool)
{
    if (!device_ || reportLength_ < 1)
        return;
    QByteArray report = Command.left(reportLength_);
    report.append(reportLength_ - report.size(), '\0');
    device_->setFeature(report);
}

bool HidLinkObj::GetReceiveB(QByteArray& recByte)
{
    recByte = QByteArray(reportLength_, '\0');
    if (!device_ || reportLength_ < 1)
        return false;
    device_->getFeature(recByte);
    // Byte 0 is skipped as the report number; the length check above keeps this start within the
    // array.
    return std::any_of(recByte.cbegin() + 1, recByte.cend(), [](char b) { return b != 0; });
}

bool HidLinkObj::TestConnect()
{
    int16_t vendor = 0;
    int16_t product = 0;
    if (device_ && device_->attributes(vendor, product) && vendor == vendorId_ && product == productId_)
        return true;
    isSetting_ = false;
    return false;
}

void HidLinkObj::DisConnect()
{
    isSetting_ = false;
    device_.reset();
}

} // namespace lv
