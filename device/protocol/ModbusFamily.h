// What the Modbus families share: a device made of parts, each answering the read requests of one link
// (and the write of a command where it takes one), replies checked by CRC, length and sender, decoded
// through the register image. The families differ in their parts and value lists.
#pragma once

#include "device/protocol/DeviceProtocol.h"

#include <cstdint>
#include <vector>

namespace lv {

// Who answers a request, by the device number that the request carries.
enum class Answerer { Device, UpsPart, TemperatureSensor, IlluminationSensor };

// One request: function, register, count or value; where the reply of a read lands and its data length.
struct ModbusRow {
    uint8_t function;
    uint16_t reg;
    uint16_t value;
    Long replyAddress;
    Integer replyLength;
    Answerer from;
};

// One part of a device on one link: its reads in poll order, the values they feed, and the command it
// writes after them while commands are pending (none when `command` is empty).
struct ModbusPart {
    std::vector<ModbusRow> reads;
    ValueGroup feeds;
    QString command;
    ModbusRow commandWrite{};
};

// The inverter on link 0 (ModbusInverter.cpp) and the sensors of a sensor link (Sensor.cpp).
const ModbusPart& inverterPart();
const ModbusPart& sensorPart();

class ModbusFamily : public DeviceProtocol {
public:
    // `mainLine`: the parts on link 0's line, one link each; any further link is a sensor link.
    ModbusFamily(Integer machineType, std::vector<const ModbusPart*> mainLine);

    Integer machineType() const override { return type_; }
    int partsOnMainLine() const override { return int(mainLine_.size()); }
    bool hasUpsPart() const override;
    Integer readSteps(Integer link) const override;
    Integer stepCount(Integer link, Integer commandNum) const override;
    bool writesCommand(const QString& command) const override;
    void buildRequest(const DeviceAddresses& device, Integer link, Integer step, const QString& command,
                      RequestState& state) const override;
    QString refusedAddress(const DeviceAddresses& device) const override;
    std::optional<int> polledAddress(const DeviceAddresses& device, const ReplyContext& request) const override;
    bool passesCheck(const QByteArray& reply) const override;
    int replyLength(const QByteArray& bytes) const override;
    std::optional<int> replySender(const QByteArray& reply) const override;
    QString replyFault(const QByteArray& reply, const ReplyContext& request, const DeviceAddresses& device) const override;
    Decoded decode(const QByteArray& reply, const ReplyContext& request, DecodeTarget& device) const override;
    void readFlags(const QByteArray& reply, DecodeTarget& device) const override;
    void clearLink(Integer link, DecodeTarget& device) const override;

private:
    const ModbusPart& partOf(Integer link) const;

    Integer type_;
    std::vector<const ModbusPart*> mainLine_;
};

} // namespace lv
