// The simulated plant: its devices, the ports they listen on, and the one place where a received frame is
// checked, handed to its device and answered with the device's chosen misbehaviours (silent, slow,
// lost replies, garbled, answering as another address, ASCII noise). Runs on the event loop of the thread that made it.
#pragma once

#include "simulator/ControlFile.h"
#include "simulator/PlantConfig.h"
#include "simulator/SimClock.h"
#include "simulator/SimDevice.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace lv::sim {

class SerialPlantPort;
class TcpPlantPort;

class Plant : public QObject {
    Q_OBJECT
public:
    explicit Plant(QObject* parent = nullptr);
    ~Plant() override;

    SimClock& clock() { return clock_; }
    // Folder whose dev/COM<n> a serial port given by number is linked as; the program folder by default.
    void setFolder(const QString& folder) { folder_ = folder; }
    // Print every received frame and its reply on standard output.
    void setLogging(bool on) { logging_ = on; }
    void setControlFile(const QString& path) { control_ = ControlFile(path); }

    // Creates the devices and opens the ports (replacing those of an earlier start); false with a message
    // when a port cannot be opened.
    bool start(const PlantConfig& config, QString& error);
    // One line per port: where it listens and which devices it holds.
    QStringList describe() const;
    // Where the n-th serial port is linked; the port number of the n-th TCP listener (0 when none).
    QString serialPath(int n) const;
    quint16 tcpPort(int n) const;
    // The devices whose own address (ASCII: number) is `address`, on any port.
    std::vector<SimDevice*> devicesAt(int address) const;

    // Answers one frame that arrived on a port holding `devices`. `send` gets the reply at once, or after
    // the device's delay unless `context` is gone by then; nothing when the device stays silent.
    void respond(const QString& portName, const std::vector<SimDevice*>& devices, const QByteArray& frame,
                 QObject* context, const std::function<void(const QByteArray&)>& send);

private:
    void applyControl(const QString& text);
    void log(const QString& portName, const char* direction, const QByteArray& bytes, const QString& note = {});

    SimClock clock_;
    QString folder_;
    bool logging_ = false;
    ControlFile control_;
    std::vector<std::unique_ptr<SimDevice>> devices_;
    std::vector<std::unique_ptr<SerialPlantPort>> serialPorts_;
    std::vector<std::unique_ptr<TcpPlantPort>> tcpPorts_;
};

} // namespace lv::sim
