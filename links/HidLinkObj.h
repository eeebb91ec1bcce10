// HidLinkObj: the link over a USB adapter that presents itself as a HID device. The adapter is found by its
// vendor and product id among the HID interfaces present, and spoken to only with whole feature reports of
// L bytes (L: the adapter's feature report length, 47 for the adapters the suite knows):
//
//   SendCommand   report 5:  05, 00 when a reply is expected else 02, n, the n characters, zeros
//   GetReceive    report 1:  read back whole, as L characters
//   SendCommandB  the caller's bytes as the report (the poll loop's 00, 00/01, length, Modbus frame)
//   GetReceiveB   report 0:  read into L bytes; the reply starts at byte 1
//
// No member reports a failure: each becomes False, the empty text or no effect. The adapters come from a
// HidBackend (hidraw by default), so tests can stand in for the kernel device.
#pragma once

#include "platform/io/HidBackend.h"
#include "links/LinkPort.h"

#include <cstdint>
#include <memory>

namespace lv {

class HidLinkObj : public LinkPort {
public:
    explicit HidLinkObj(std::unique_ptr<HidBackend> backend = nullptr);

    // Stores the ids to look for (16-bit signed: 0x8000 and above are given as negative numbers).
    void SetDevice(int16_t VendorID, int16_t ProductID);
    // Opens the first adapter present whose ids match; True when found. An adapter already open is closed
    // first.
    bool Connect() override;
    // L, the feature report length of the adapter last opened (0 before any).
    int16_t GetMemorySize() const { return reportLength_; }
    int ReportLength() const override { return reportLength_; }
    // Nothing is sent when the text is longer than L - 3 or 255 characters or holds a character above 255.
    void SendCommand(const QString& Command, bool HaveReceive) override;
    // Report 1 as L characters, report number and trailing zeros included; the empty text without an
    // adapter.
    QString GetReceive() override;
    // Sends exactly L bytes: a shorter array is padded with zeros, a longer one cut (ASCII and hybrid frames
    // of 8 or 9 bytes reach a USB link unwrapped).
    void SendCommandB(const QByteArray& Command, bool HaveReceive) override;
    // `recByte` becomes L bytes read as report 0; True when any byte after byte 0 is not zero. A refused
    // read leaves the zeros, hence False.
    bool GetReceiveB(QByteArray& recByte) override;
    bool GetReceiveForSolar(QByteArray& recByte) { return GetReceiveB(recByte); }
    // True when the open adapter still answers with the stored ids; otherwise clears the set-up-done flag.
    bool TestConnect() override;
    void DisConnect() override;
    bool GetIsSetting() override { return isSetting_; }
    void SetIsSetting(bool Argument) override { isSetting_ = Argument; }

private:
    std::unique_ptr<HidBackend> backend_;
    std::unique_ptr<HidDevice> device_;
    int16_t vendorId_ = 0;
    int16_t productId_ = 0;
    int16_t reportLength_ = 0;
    bool isSetting_ = false;
};

} // namespace lv
