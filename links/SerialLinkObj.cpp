// The serial link: every member is a thin, failure-swallowing call onto the platform's serial port.
#include "links/SerialLinkObj.h"

#include "platform/LvError.h"

namespace lv {

void SerialLinkObj::SetDevice(int16_t Port, const QString& Setting, const QString& InputMode)
{
    if (!InputMode.isEmpty())
        inputMode_ = InputMode.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ? Text : Binary;
    passOver([&] { port_.setPortNumber(Port); });
    passOver([&] { port_.setSettings(Setting); });
}

bool SerialLinkObj::TestConnect()
{
    return port_.isOpen();
}

bool SerialLinkObj::Connect()
{
    return port_.open();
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

void SerialLinkObj::DisConnect()
{
    port_.close();
}

} // namespace lv
