// The Modbus families' requests, reply checks and decoding.
#include "device/protocol/ModbusFamily.h"

#include "shared/Jbus.h"

#include <algorithm>

namespace lv {

namespace {

constexpr int kUnconnectedAlarm = 16;

double addressOf(Answerer who, const DeviceAddresses& device)
{
    switch (who) {
    case Answerer::Device:
        return device.machineMun;
    case Answerer::UpsPart:
        return device.upsNum;
    case Answerer::TemperatureSensor:
        return device.tempatureNum;
    case Answerer::IlluminationSensor:
        return device.illuminationNum;
    }
    return 0;
}

bool fitsAddressByte(double number) { return number >= 0 && number <= 255; }

} // namespace

ModbusFamily::ModbusFamily(Integer machineType, std::vector<const ModbusPart*> mainLine)
    : type_(machineType), mainLine_(std::move(mainLine))
{
}

const ModbusPart& ModbusFamily::partOf(Integer link) const
{
    return link >= 0 && size_t(link) < mainLine_.size() ? *mainLine_[size_t(link)] : sensorPart();
}

Integer ModbusFamily::readSteps(Integer link) const
{
    return Integer(partOf(link).reads.size());
}

Integer ModbusFamily::stepCount(Integer link, Integer commandNum) const
{
    const ModbusPart& part = partOf(link);
    return Integer(part.reads.size()) + (!part.command.isEmpty() && commandNum > 0 ? 1 : 0);
}

bool ModbusFamily::writesCommand(const QString& command) const
{
    return std::any_of(mainLine_.begin(), mainLine_.end(), [&](const ModbusPart* part) { return part->command == command; });
}

void ModbusFamily::buildRequest(const DeviceAddresses& device, Integer link, Integer step, const QString& command,
                                RequestState& state) const
{
    state.RequestFrame = QByteArray(6, '\0');
    const ModbusPart& part = partOf(link);
    const ModbusRow* row = nullptr;
    if (step >= 0 && size_t(step) < part.reads.size())
        row = &part.reads[size_t(step)];
    else if (size_t(step) == part.reads.size() && !part.command.isEmpty() && command == part.command)
        row = &part.commandWrite;
    // A step beyond the part's requests keeps the six zero bytes without a CRC, as does another command.
    if (!row)
        return;
    state.RequestFrame[0] = char(toByte(addressOf(row->from, device))); // error 6 outside 0..255
    state.RequestFrame[1] = char(row->function);
    state.RequestFrame[2] = char(row->reg >> 8);
    state.RequestFrame[3] = char(row->reg & 0xFF);
    state.RequestFrame[4] = char(row->value >> 8);
    state.RequestFrame[5] = char(row->value & 0xFF);
    JbusAppendCrc(state.RequestFrame);
    // A write's echo is handed on with the address and length of the read before it.
    if (row->function == 3) {
        state.ReplyAddress = row->replyAddress;
        state.ReplyLength = row->replyLength;
    }
}

bool ModbusFamily::hasUpsPart() const
{
    return std::any_of(mainLine_.begin(), mainLine_.end(), [](const ModbusPart* part) {
        return std::any_of(part->reads.begin(), part->reads.end(), [](const ModbusRow& r) { return r.from == Answerer::UpsPart; });
    });
}

QString ModbusFamily::refusedAddress(const DeviceAddresses& device) const
{
    // Every request carries its address in one byte; a number that does not fit would go out as a frame
    // of zeros, a broadcast.
    if (!fitsAddressByte(device.machineMun))
        return QStringLiteral("device number %1").arg(device.machineMun);
    if (device.haveSensor && !fitsAddressByte(device.tempatureNum))
        return QStringLiteral("temperature sensor address %1").arg(device.tempatureNum);
    if (device.haveSensor && !fitsAddressByte(device.illuminationNum))
        return QStringLiteral("irradiance sensor address %1").arg(device.illuminationNum);
    if (hasUpsPart() && !fitsAddressByte(device.upsNum))
        return QStringLiteral("UPS address %1").arg(device.upsNum);
    return {};
}

std::optional<int> ModbusFamily::polledAddress(const DeviceAddresses& device, const ReplyContext& request) const
{
    // The read whose reply lands where this one does; a write's echo comes with the address of the read
    // before it, and so from the same part.
    const ModbusPart& part = partOf(request.link);
    const auto row = std::find_if(part.reads.begin(), part.reads.end(),
                                  [&](const ModbusRow& r) { return r.replyAddress == request.adress; });
    const Answerer who = row != part.reads.end() ? row->from : part.reads.front().from;
    return int(addressOf(who, device));
}

bool ModbusFamily::passesCheck(const QByteArray& reply) const
{
    return JbusCheckCrc(reply);
}

int ModbusFamily::replyLength(const QByteArray& bytes) const
{
    // Address, function, then: a read's byte count and data, a write's echoed register and value, or an
    // exception code; the CRC last.
    if (bytes.size() < 2)
        return 0;
    const auto function = uint8_t(bytes[1]);
    if (function & 0x80)
        return 5;
    if (function == 6)
        return 8;
    if (function == 3 && bytes.size() >= 3)
        return 5 + uint8_t(bytes[2]);
    return 0;
}

std::optional<int> ModbusFamily::replySender(const QByteArray& reply) const
{
    if (reply.isEmpty())
        return std::nullopt;
    return uint8_t(reply[0]);
}

QString ModbusFamily::replyFault(const QByteArray& reply, const ReplyContext& request, const DeviceAddresses& device) const
{
    if (!isGoodJbusReply(reply, request.anticipateLong))
        return QStringLiteral("failed check or length");
    // On a shared line a late answer of another device must never become this one's values.
    if (const int from = uint8_t(reply[0]), polled = *polledAddress(device, request); from != polled)
        return QStringLiteral("from address %1, not %2").arg(from).arg(polled);
    return {};
}

Decoded ModbusFamily::decode(const QByteArray& reply, const ReplyContext& request, DecodeTarget& device) const
{
    Decoded decoded;
    const auto function = uint8_t(reply[1]);
    if (function == 3) {
        device.image.copyIn(reply, 3, uint8_t(reply[2]), RegisterImage::offsetFor(request.adress));
        decoded.refreshedStep = request.adress;
    } else if (function == 6) {
        decoded.commandTaken = true;
    }
    // Every good reply, on whichever link, decodes the whole image again.
    decoded.heldIrradiance = decodeImageValues(device.image, device.sensorType, device.values);
    return decoded;
}

void ModbusFamily::readFlags(const QByteArray&, DecodeTarget& device) const
{
    const bool unconnected = device.alarm[kUnconnectedAlarm];
    unpackFlagWords(device.image, FlagWord::Alarm, device.alarm);
    unpackFlagWords(device.image, FlagWord::Error, device.error);
    unpackFlagWords(device.image, FlagWord::UpsStatus, device.upsStatus);
    unpackFlagWords(device.image, FlagWord::UpsAlarm, device.upsAlarm);
    // Alarm flags 16..19 are the device's own: link state and three UPS conditions.
    device.alarm[kUnconnectedAlarm] = unconnected;
    device.alarm[17] = device.upsAlarm[0];
    device.alarm[18] = device.upsStatus[5];
    device.alarm[19] = device.upsStatus[15];
}

void ModbusFamily::clearLink(Integer link, DecodeTarget& device) const
{
    // Every reply of any link decodes the whole image: the lost link's words go too, or the next reply of
    // another link would bring its old readings back as live ones.
    const ValueGroup group = partOf(link).feeds;
    device.values.clear(group);
    clearImageOf(group, device.sensorType, device.image);
}

} // namespace lv
