// One serial port on POSIX termios, opened non-blocking: the stand-in for the serial-port control the links
// were designed on. Port number n is the device <program folder>/dev/COM<n> when that exists (a link that the
// installer, udev or a test makes), else /dev/ttyS<n-1>. Line settings are texts such as "9600,n,8,1".
// Nothing here waits: writes go out as far as the driver takes them, reads take what has arrived.
#pragma once

#include "platform/FailureLog.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace lv {

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The device path of port `number`, by the rule above.
    static QString devicePath(int number);
    // True when `settings` is a line-settings text this port can use: baud rate, parity letter (n, e, o, m,
    // s in either case), data bits 5..8, stop bits 1 or 2, separated by commas.
    static bool validSettings(const QString& settings);

    // Fails with error 5 while the port is open or for a number below 1; the number then stays.
    void setPortNumber(int16_t number);
    int16_t portNumber() const { return number_; }
    // Fails with error 5 on a text that validSettings refuses; the settings then stay. An open port takes
    // new settings at once.
    void setSettings(const QString& settings);
    QString settings() const { return settings_; }

    // Opens the port (raw bytes, no flow control, input flushed) unless it is open; true when it is open.
    bool open();
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // Writes the bytes; false when the port is closed or the driver did not take them all.
    bool write(const QByteArray& bytes);
    // Everything waiting in the input buffer; empty when nothing waits, the port is closed or the read fails.
    QByteArray readAvailable();

private:
    bool applySettings();

    int fd_ = -1;
    int16_t number_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    QString path_; // the device opened, for the log
    FailureLog log_;
};

} // namespace lv
