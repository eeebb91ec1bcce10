// Where HID adapters come from: the list of HID interfaces present now and a way to open one of them.
// The USB link finds its adapter through this, so tests can give it adapters of their own.
#pragma once

#include "platform/io/HidDevice.h"

#include <QStringList>
#include <memory>

namespace lv {

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Paths of the HID interfaces present now, in a stable order.
    virtual QStringList devicePaths() = 0;
    // Opens one of them for reading and writing; nullptr when it cannot be opened.
    virtual std::unique_ptr<HidDevice> open(const QString& path) = 0;
};

} // namespace lv
