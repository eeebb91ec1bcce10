// Building the plant from its configuration, and the request path shared by every port.
#include "simulator/Plant.h"
#include "simulator/FrameCheck.h"

#include "simulator/AsciiDevice.h"
#include "simulator/InverterDevice.h"
#include "platform/LvError.h"
#include "platform/ProgramFolder.h"
#include "simulator/SensorDevice.h"
#include "simulator/SerialPlantPort.h"
#include "simulator/TcpPlantPort.h"

#include <QRegularExpression>
#include <QTime>
#include <QTimer>
#include <cstdio>

namespace lv::sim {

namespace {

// Turns a parsed configuration into devices and open ports, then serves the frames that arrive on
// them. The plant owns the devices, while each port gets plain pointers to its own. respond()
// first picks up a changed control file, then finds the addressed device, lets it answer and
// distorts the reply according to its behaviour before sending. Control lines reach devices
// through devicesAt(), which looks across all ports, whereas a frame is matched only against the
// devices of the port it came in on.
std::unique_ptr<SimDevice> makeDevice(const DeviceSpec& setup)
{
    switch (setup.kind) {
    case DeviceKind::Inverter:
    case DeviceKind::Hybrid: return std::make_unique<InverterDevice>(setup);
    case DeviceKind::Ascii:
    case DeviceKind::AsciiBattery: return std::make_unique<AsciiDevice>(setup);
    case DeviceKind::Sensor: return std::make_unique<SensorDevice>(setup);
    }
    return nullptr;
}

// Gives text such as "inverter 1, hybrid 5 (UPS 6)".
QString deviceList(const std::vector<SimDevice*>& devices)
{
    QStringList parts;
    for (const SimDevice* d : devices) {
        QString text = kindName(d->setup().kind) + QLatin1Char(' ') + QString::number(d->setup().address);
        if (d->setup().kind == DeviceKind::Hybrid)
            text += QStringLiteral(" (UPS %1)").arg(d->setup().upsAddress);
        parts << text;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

Plant::Plant(QObject* parent)
    : QObject(parent)
{
}

// Defined here because the header only forward declares the port classes, and destroying their
// unique_ptrs needs the full types.
Plant::~Plant() = default;

bool Plant::start(const PlantConfig& config, QString& error)
{
    // A start that failed half-way can be repeated (on another TCP port, say) from a clean plant.
    serialPorts_.clear();
    tcpPorts_.clear();
    // The ports go before the devices, since they were given plain pointers to them.
    devices_.clear();
    const QString folder = folder_.isEmpty() ? ProgramFolder::path() : folder_;
    for (const PortSpec& portSpec : config.ports) {
        std::vector<SimDevice*> devices;
        for (const DeviceSpec& setup : portSpec.devices) {
            devices_.push_back(makeDevice(setup));
            // The pointer stays valid while devices_ grows, because only the unique_ptrs move, not
            // the devices.
            devices.push_back(devices_.back().get());
        }
        if (portSpec.kind == PortSpec::Serial) {
            static const QRegularExpression number(QStringLiteral("^\\d+$"));
            const bool byNumber = number.match(portSpec.where).hasMatch();
            // "3" becomes dev/COM3 under the folder and is named COM3; anything that is not all
            // digits serves as both path and name.
            const QString path = byNumber ? folder + QStringLiteral("/dev/COM") + portSpec.where : portSpec.where;
            const QString name = byNumber ? QStringLiteral("COM") + portSpec.where : portSpec.where;
            auto port = std::make_unique<SerialPlantPort>(*this, name, devices);
            if (!port->open(path)) {
                error = QStringLiteral("cannot make the serial port %1").arg(path);
                return false;
            }
            serialPorts_.push_back(std::move(port));
        } else {
            // The last colon splits host from port, so "::1:1502" gives ::1 and 1502. With no
            // colon the whole text is the port, on 127.0.0.1.
            const qsizetype colon = portSpec.where.lastIndexOf(QLatin1Char(':'));
            const QHostAddress host(colon < 0 ? QStringLiteral("127.0.0.1") : portSpec.where.left(colon));
            bool ok = false;
            const uint portNumber = portSpec.where.mid(colon + 1).toUInt(&ok);
            // The host has to be a numeric address: QHostAddress looks up no names, so "localhost"
            // is refused here.
            if (host.isNull() || !ok || portNumber > 65535) {
                error = QStringLiteral("bad tcp place \"%1\"").arg(portSpec.where);
                return false;
            }
            auto port = std::make_unique<TcpPlantPort>(*this, QStringLiteral("tcp:") + portSpec.where, devices);
            if (!port->listen(host, quint16(portNumber))) {
                error = QStringLiteral("cannot listen on %1").arg(portSpec.where);
                return false;
            }
            tcpPorts_.push_back(std::move(port));
        }
    }
    return true;
}

QStringList Plant::describe() const
{
    // Serial ports are listed first, whatever their order in the configuration.
    QStringList lines;
    for (const auto& port : serialPorts_)
        lines << QStringLiteral("serial %1 at %2 (%3): %4").arg(port->name(), port->linkPath(), port->slavePath(), deviceList(port->devices()));
    for (const auto& port : tcpPorts_)
        lines << QStringLiteral("tcp %1:%2: %3").arg(port->address().toString()).arg(port->port()).arg(deviceList(port->devices()));
    return lines;
}

// Counts serial ports only: with "serial 1 tcp 5020 serial 2", n = 1 is COM2.
QString Plant::serialPath(int n) const
{
    return n >= 0 && size_t(n) < serialPorts_.size() ? serialPorts_[size_t(n)]->linkPath() : QString();
}

quint16 Plant::tcpPort(int n) const
{
    return n >= 0 && size_t(n) < tcpPorts_.size() ? tcpPorts_[size_t(n)]->port() : 0;
}

// A hybrid's UPS address does not count here. Devices on different ports may share an address, so
// there can be several results.
std::vector<SimDevice*> Plant::devicesAt(int address) const
{
    std::vector<SimDevice*> found;
    for (const auto& d : devices_)
        if (d->setup().address == address)
            found.push_back(d.get());
    return found;
}

void Plant::applyControl(const QString& text)
{
    // Starting from the configured behaviour is what makes a removed line lose its effect.
    for (const auto& d : devices_)
        d->resetBehaviour();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList words = PlantConfig::words(line);
        if (words.isEmpty())
            continue;
        bool ok = false;
        const int address = words[0].toInt(&ok);
        // A first word that is no number gives an empty list and leaves ok false, so the line is
        // reported below. A number no device has is passed over without a warning.
        for (SimDevice* device : ok ? devicesAt(address) : std::vector<SimDevice*>()) {
            DeviceSpec changed = device->setup();
            // Options go onto a copy of the current behaviour, so two lines for one address add
            // up, and a line with a bad word leaves the device as it was. Only the behaviour is
            // copied back, not the other settings.
            changed.behaviour = device->behaviour();
            QString error;
            for (qsizetype i = 1; i < words.size() && ok; ++i)
                ok = PlantConfig::applyOption(words[i], changed, error);
            if (ok)
                device->behaviour() = changed.behaviour;
        }
        if (!ok)
            qWarning("plantsim: control line ignored: %s", qPrintable(line));
    }
}

void Plant::log(const QString& portName, const char* direction, const QByteArray& bytes, const QString& note)
{
    if (!logging_)
        return;
    // All parts are replaced in one arg() call, so a percent sign in a port name or note is not
    // taken for a placeholder.
    const QString line = QStringLiteral("%1 %2 %3 %4%5")
                             .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")), portName,
                                  QLatin1String(direction), QString::fromLatin1(bytes.toHex(' ').toUpper()),
                                  note.isEmpty() ? QString() : QStringLiteral("  (") + note + QLatin1Char(')'));
    std::fprintf(stdout, "%s\n", qPrintable(line));
    // Without the flush, output sent to a pipe or file would show up only when the buffer fills.
    std::fflush(stdout);
}

void Plant::respond(const QString& portName, const std::vector<SimDevice*>& devices, const QByteArray& frame,
                    QObject* context, const std::function<void(const QByteArray&)>& send)
{
    QString controlText;
    if (control_.changed(controlText))
        applyControl(controlText);

    // ASCII is tried first because its requests carry no CRC. Everything else must pass
    // modbusCrcOk(), which also ensures that frame[0] exists.
    const int asciiNumber = AsciiDevice::requestedNumber(frame);
    const bool ascii = asciiNumber >= 0;
    if (!ascii && !modbusCrcOk(frame)) {
        log(portName, "<-", frame, QStringLiteral("not a request, ignored"));
        return;
    }
    const int address = ascii ? asciiNumber : uint8_t(frame[0]);
    SimDevice* device = nullptr;
    // The first match wins if two devices on a port accept the same address.
    for (SimDevice* d : devices) {
        if (ascii ? d->takesAscii(address) : d->takesModbus(address)) {
            device = d;
            break;
        }
    }
    if (!device) {
        log(portName, "<-", frame, QStringLiteral("no device at %1").arg(address));
        return;
    }
    const Behaviour b = device->behaviour();
    // A silent device never sees the request, so a write to it has no effect.
    if (b.silent) {
        log(portName, "<-", frame, QStringLiteral("silent"));
        return;
    }
    log(portName, "<-", frame);
    QByteArray reply = device->answer(frame, clock_.now());
    if (reply.isEmpty())
        return;
    // Tested after answer(), so a write has already been carried out when its reply is lost, as on
    // a real line.
    if (device->losesReply()) {
        log(portName, "->", reply, QStringLiteral("lost"));
        return;
    }

    QStringList notes;
    if (ascii) {
        // Header: STX, then the reply code and the device number in the order of the device's header form;
        // the check byte covers everything after STX.
        if (b.noise) {
            reply[1] = '3';
            reply[2] = '1';
            notes << QStringLiteral("noise");
        }
        if (b.answerAs >= 0) {
            // Two digits are sent: 5 becomes "05" and 1234 becomes "34".
            const QByteArray digits = QByteArray::number(b.answerAs % 100).rightJustified(2, '0');
            const int at = AsciiDevice::numberAt(device->setup().header);
            reply[at] = digits[0];
            reply[at + 1] = digits[1];
            notes << QStringLiteral("as %1").arg(b.answerAs);
        }
        // Computed after noise and answer-as, so those replies still pass the check and mislead by
        // content alone. Garbling has to follow, or this line would repair it.
        reply[reply.size() - 1] = char(asciiCheckByte(reply, 1, reply.size() - 2));
        if (b.garble) {
            reply[reply.size() - 1] = char(reply[reply.size() - 1] ^ 0x5A);
            notes << QStringLiteral("garbled");
        }
    } else {
        if (b.answerAs >= 0) {
            reply[0] = char(b.answerAs);
            // The old CRC covers the old address, so it is replaced; the receiver then sees a
            // valid frame from another unit.
            reply.chop(2);
            appendModbusCrc(reply);
            notes << QStringLiteral("as %1").arg(b.answerAs);
        }
        if (b.garble) {
            // An exclusive-or with a nonzero value always changes the byte, so the CRC can no
            // longer match.
            reply[reply.size() - 1] = char(reply[reply.size() - 1] ^ 0x5A);
            notes << QStringLiteral("garbled");
        }
    }
    if (const int delay = device->replyDelayMs(); delay > 0) {
        notes << QStringLiteral("after %1 ms").arg(delay);
        log(portName, "->", reply, notes.join(QStringLiteral(", ")));
        // The lambda holds copies of send and reply, because respond() has returned by the time
        // the timer fires. Qt drops the call if context is destroyed first.
        QTimer::singleShot(delay, context, [send, reply] { guardBoundary("plantsim slow reply", [&] { send(reply); }); });
        return;
    }
    log(portName, "->", reply, notes.join(QStringLiteral(", ")));
    send(reply);
}

} // namespace lv::sim
