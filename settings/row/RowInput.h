// What the text boxes of a device row accept. A display name ends up inside the "&"-separated device line
// of Config.qcf and the comma-separated lines of panel.qcf, neither of which can quote, so the characters
// that separate their fields and lines are refused. An address octet is a number 0..255.
#pragma once

#include <QValidator>

namespace lv {

// True when `name` holds none of "&", ",", CR and LF.
bool isAllowedDeviceName(const QString& name);
// The name with each refused character replaced by a blank (for names read from a file).
QString allowedDeviceName(const QString& name);

// True when `text` is empty or one to three digits of value 0..255.
bool isAllowedOctet(const QString& text);

class DeviceNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

class OctetValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace lv
