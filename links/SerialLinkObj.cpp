// The serial link: every member is a thin, failure-swallowing call onto the platform's serial port.
#include "links/SerialLinkObj.h"

#include "platform/LvError.h"

namespace lv {

void SerialLinkObj::SetDevice(int16_t Port, const QString& Setting, const QString& InputMode)
{
    if (!InputMode.isEmpty())
        inputMode_ = InputMode.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ? Text : Binary;
    passOver([&] { port_.setPortNumber(Port); });
    // Settings the line cannot take (1.5 stop bits, which Linux cannot do, or a text that is no setting)
    // leave the link refused with one line that names port and setting: never another rate in silence.
    settingsRefused_ = !passOver([&] { port_.setSettings(Setting); });
    if (settingsRefused_) {
        port_.close();
        qWarning("Serial port COM%d: the setting \"%s\" cannot be set%s; the link stays closed", int(Port), qPrintable(Setting),
                 Setting.trimmed().endsWith(QLatin1String("1.5")) ? " (Linux has no 1.5 stop bits)" : "");
    }
}

bool SerialLinkObj::TestConnect()
{
    return port_.isOpen();
}

bool SerialLinkObj::Connect()
{
    return !settingsRefused_ && port_.open();
}

void SerialLinkObj::SendCommand(const QString& Command, bool)
{
    port_.write(Command.toLatin1());
}

QString SerialLinkObj::GetReceive()
{
    return QString::fromLatin1(port_.readAvailable());
}

void SerialLinkObj::SendCommandB(const QByteArray& Command, bool)
{
    port_.write(Command);
}

bool SerialLinkObj::GetReceiveB(QByteArray& RecByte)
{
    RecByte = port_.readAvailable();
    return !RecByte.isEmpty();
}

QByteArray SerialLinkObj::DiscardWaiting()
{
    return port_.readAvailable();
}

void SerialLinkObj::DisConnect()
{
    port_.close();
}

} // namespace lv
