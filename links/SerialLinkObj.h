// SerialLinkObj: the link over a serial line. The port number n names <program folder>/dev/COM<n> when that
// exists, else /dev/ttyS<n-1>; line settings are texts such as "9600,n,8,1". No member reports a failure:
// each becomes False, an empty result or no effect. A serial line needs no set-up frame, so the set-up-done
// flag always reads True.
#pragma once

#include "links/LinkPort.h"
#include "platform/io/SerialPort.h"

#include <cstdint>

namespace lv {

class SerialLinkObj : public LinkPort {
public:
    // Input modes of the port.
    enum InputModes : int16_t { Text = 0, Binary = 1 };

    // Input mode first: text when `InputMode` starts with "T" or "t", bytes for any other non-empty text,
    // unchanged when empty. Then the port number and the settings; each assignment that fails (port open,
    // invalid value) is skipped and the next one is still made. Opens nothing.
    void SetDevice(int16_t Port, const QString& Setting, const QString& InputMode);

    bool TestConnect() override;
    bool Connect() override;
    void SendCommand(const QString& Command, bool HasReceive) override;
    QString GetReceive() override;
    void SendCommandB(const QByteArray& Command, bool HasReceive) override;
    // Takes everything waiting in the input buffer, complete or not; False (and `RecByte` empty) when nothing
    // was waiting.
    bool GetReceiveB(QByteArray& RecByte) override;
    QByteArray DiscardWaiting() override;
    void DisConnect() override;
    bool GetIsSetting() override { return true; }
    void SetIsSetting(bool) override {}

    // The port's settings as SetDevice left them.
    int16_t CommPort() const { return port_.portNumber(); }
    QString Settings() const { return port_.settings(); }
    int16_t InputMode() const { return inputMode_; }

private:
    SerialPort port_;
    // Kept as the port's setting; both reads hand back their own form (text or bytes) whatever it says.
    int16_t inputMode_ = Text;
    bool settingsRefused_ = false;
};

} // namespace lv
