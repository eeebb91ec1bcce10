// A TCP port of the plant: a listener that takes Modbus RTU frames (CRC included) on every connection, as a
// serial-to-network adapter in front of the devices would.
#pragma once

#include "simulator/FrameSplitter.h"
#include "simulator/SimDevice.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <vector>

namespace lv::sim {

class Plant;

class TcpPlantPort : public QObject {
    Q_OBJECT
public:
    TcpPlantPort(Plant& plant, QString name, std::vector<SimDevice*> devices);
    // Listens on host:port (port 0: any free port); false on failure (logged).
    bool listen(const QHostAddress& host, quint16 port);
    QString name() const { return name_; }
    const std::vector<SimDevice*>& devices() const { return devices_; }
    QHostAddress address() const { return server_.serverAddress(); }
    quint16 port() const { return server_.serverPort(); }

private:
    void accept();

    Plant& plant_;
    QString name_;
    std::vector<SimDevice*> devices_;
    QTcpServer server_;
};

} // namespace lv::sim
