// The ASCII inverters (machine types 1, and 2 with a battery): one request on every step of every link,
// the device number in digits between STX and ETX with a check byte; one reply carries every value,
// the three sensor pairs included, and is judged by its check byte alone. Its frames go to a USB link as
// they are.
#include "device/AsciiDecoding.h"
#include "device/protocol/Families.h"
#include "shared/Tools.h"

#include <cmath>

namespace lv {

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

class AsciiInverter : public DeviceProtocol {
public:
    explicit AsciiInverter(bool battery) : battery_(battery) {}

    Integer machineType() const override { return battery_ ? 2 : 1; }

    QString valueList(bool) const override
    {
        return battery_ ? QStringLiteral("0,1,11,13,15,17,20,22,25,27,30,32,33,34,36,37,38,39")
                        : QStringLiteral("0,1,11,13,15,17,20,22,25,27,30,32,33,34");
    }

    Integer readSteps(Integer) const override { return 1; }
    Integer stepCount(Integer, Integer) const override { return 1; }

    void buildRequest(const DeviceAddresses& device, Integer, Integer, const QString&, RequestState& state) const override
    {
        state.RequestFrame = QByteArray(1, kStx);
        // At least two digits: device 1 is "01", device 123 "123".
        const long number = std::lround(device.machineMun);
        AppendTextBytes(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')), state.RequestFrame);
        AppendTextBytes(QStringLiteral("31Ra"), state.RequestFrame);
        state.RequestFrame.append(kEtx);
        state.RequestFrame.append(char(XorRange(state.RequestFrame, 1, int(state.RequestFrame.size() - 1))));
        state.ReplyLength = -1;
    }

    QString refusedAddress(const DeviceAddresses& device) const override
    {
        // The number goes out as digits: any number but a negative one.
        return device.machineMun < 0 ? QStringLiteral("device number %1").arg(device.machineMun) : QString();
    }

    std::optional<int> polledAddress(const DeviceAddresses&, const ReplyContext&) const override { return std::nullopt; }

    bool passesCheck(const QByteArray& reply) const override { return isGoodAsciiReply(reply); }

    int replyLength(const QByteArray& bytes) const override
    {
        // A reply ends with ETX and its check byte; its text holds no ETX.
        const qsizetype etx = bytes.indexOf(kEtx, 1);
        return etx < 0 ? 0 : int(etx + 2);
    }

    QString replyFault(const QByteArray& reply, const ReplyContext&, const DeviceAddresses&) const override
    {
        return isGoodAsciiReply(reply) ? QString() : QStringLiteral("failed check");
    }

    bool isNoiseReply(const QByteArray& reply) const override { return isAsciiNoiseReply(reply); }

    Decoded decode(const QByteArray& reply, const ReplyContext&, DecodeTarget& device) const override
    {
        decodeAsciiFields(asciiFields(reply), device.values);
        Decoded decoded;
        decoded.refreshedStep = 0; // the one step
        return decoded;
    }

    void readFlags(const QByteArray& reply, DecodeTarget& device) const override
    {
        if (!asciiStatusPresent(reply))
            return;
        const auto status = HexToBits(asciiFields(reply)[0]);
        device.error[1] = status[0];
        device.alarm[15] = status[1];
    }

    void clearLink(Integer, DecodeTarget& device) const override
    {
        // One reply carries everything, so every link feeds all of it.
        device.values.clear(ValueGroup::Inverter);
        device.values.clear(ValueGroup::AllSensors);
    }

    bool rowOffersSensors() const override { return false; }
    QString serialSettings() const override { return QStringLiteral("19200,n,8,1"); }

private:
    bool battery_;
};

} // namespace

const DeviceProtocol& asciiInverter()
{
    static const AsciiInverter family(false);
    return family;
}

const DeviceProtocol& asciiBatteryInverter()
{
    static const AsciiInverter family(true);
    return family;
}

} // namespace lv
