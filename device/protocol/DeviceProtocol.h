// The conversation with one family of devices, in one place: which links a device of the family has, the
// requests of each link's poll cycle, who must answer each and how long the answer is, the check a reply
// must pass, how it decodes into the device's values and flags, and how its frames travel on a USB link.
// The poll loop schedules the steps the description gives; Machine keeps the device's state and events
// and hands each reply to its family's description. A new family is one more description in this folder,
// named in the model table.
#pragma once

#include "device/DeviceValues.h"
#include "device/JbusDecoding.h"
#include "device/RegisterImage.h"
#include "platform/Values.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace lv {

// The request to send and what its reply must be: where a register read lands in the register image
// (ReplyAddress) and how many data bytes it carries (ReplyLength, -1 for any). Both wait in the poll state
// until the reply is read and go to PotocalToData with it.
struct RequestState {
    QByteArray RequestFrame;
    Long ReplyAddress = 0;
    Integer ReplyLength = 0;
};

// The numbers of a device that its requests and replies carry.
struct DeviceAddresses {
    double machineMun = 0; // the device itself
    Integer tempatureNum = 0;
    Integer illuminationNum = 0;
    Integer upsNum = 0;
    bool haveSensor = false;
};

// The outstanding request a reply answers: its link, where it lands and the length it must have.
struct ReplyContext {
    Integer link = 0;
    Long adress = 0;
    Integer anticipateLong = -1;
};

// The state of a device that replies decode into.
struct DecodeTarget {
    DeviceValues& values;
    RegisterImage& image;
    FlagBits& alarm;
    FlagBits& error;
    FlagBits& upsStatus;
    FlagBits& upsAlarm;
    Integer sensorType;
};

// What a good reply brought.
struct Decoded {
    std::optional<Long> refreshedStep; // the read step whose values it refreshed, by reply address
    bool commandTaken = false;         // the device took the command on top of the stack
    std::optional<Long> heldIrradiance; // a raw irradiance that did not fit 16 bits and was held at the limit
};

class DeviceProtocol {
public:
    virtual ~DeviceProtocol() = default;

    // The machine type's number as the getters and Config.qcf readers know it.
    virtual Integer machineType() const = 0;

    // Links: parts of the device that answer on link 0's line and kind, each on a link of its own (a
    // hybrid's UPS part makes 2); a sensor link follows them.
    virtual int partsOnMainLine() const { return 1; }
    // Whether the device has a UPS part (the monitor shows such a device on the hybrid board).
    virtual bool hasUpsPart() const { return false; }
    // The ValueIndex numbers the family provides, as a comma-separated text ("0,1,4,6,...").
    virtual QString valueList(bool haveSensor) const = 0;

    // The requests of one cycle of the link: its read steps, and the write of a pending command where
    // the link has one (counted while commands are pending).
    virtual Integer readSteps(Integer link) const = 0;
    virtual Integer stepCount(Integer link, Integer commandNum) const = 0;
    // Whether the device writes this command (pushed by the schedule) on one of its links.
    virtual bool writesCommand(const QString& /*command*/) const { return false; }

    // Builds the request of the step into state.RequestFrame, with the reply's address and length where
    // the request defines them. A failure (an address that does not fit a byte) ends the building where it
    // happened and goes to the caller with the frame as far as it was built.
    virtual void buildRequest(const DeviceAddresses& device, Integer link, Integer step, const QString& command,
                              RequestState& state) const = 0;
    // What of the device's numbers no request can carry ("UPS address 300"); empty when all fit.
    virtual QString refusedAddress(const DeviceAddresses& device) const = 0;
    // The address a reply to the request must come from; nothing where replies carry no address.
    virtual std::optional<int> polledAddress(const DeviceAddresses& device, const ReplyContext& request) const = 0;

    // The reply's own integrity check (the debug view's judgement).
    virtual bool passesCheck(const QByteArray& reply) const = 0;
    // Where bytes read from a line hold more than one reply: the length of the reply at their start, as its
    // header tells it; 0 where the header tells none (the bytes are then taken as one reply).
    virtual int replyLength(const QByteArray& /*bytes*/) const { return 0; }
    // The address a reply says it comes from; nothing where replies carry none that is read.
    virtual std::optional<int> replySender(const QByteArray& /*reply*/) const { return std::nullopt; }
    // Why a reply brings nothing for the request (check, length, sender); empty for a good reply.
    virtual QString replyFault(const QByteArray& reply, const ReplyContext& request, const DeviceAddresses& device) const = 0;
    // A good reply that says the device has no values to give.
    virtual bool isNoiseReply(const QByteArray&) const { return false; }
    // Decodes a good reply that is no noise reply into the device's values.
    virtual Decoded decode(const QByteArray& reply, const ReplyContext& request, DecodeTarget& device) const = 0;
    // The flags a good reply carries; alarm flag 16 (a link not connected) is the device's own and stays.
    virtual void readFlags(const QByteArray& reply, DecodeTarget& device) const = 0;
    // Clears the values the lost link fed, so that they stay 0 until it answers again.
    virtual void clearLink(Integer link, DecodeTarget& device) const = 0;

    // Whether the frames travel inside the reports of a USB link (see links/UsbReport.h); else they go to
    // the link as they are.
    virtual bool framesInUsbReport() const { return false; }

    // What the settings editor offers in a device row of the family: a sensor link, and the serial
    // settings of the main link.
    virtual bool rowOffersSensors() const { return true; }
    virtual QString serialSettings() const { return QStringLiteral("9600,n,8,1"); }
};

} // namespace lv
