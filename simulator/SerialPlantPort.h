// A serial line of the plant: a pseudo-terminal whose slave side is linked where the suite looks for its
// COM port. Requests are cut from the byte stream and answered through the plant.
#pragma once

#include "simulator/FrameSplitter.h"
#include "platform/io/PseudoTerminal.h"
#include "simulator/SimDevice.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <vector>

namespace lv::sim {

class Plant;

class SerialPlantPort : public QObject {
    Q_OBJECT
public:
    SerialPlantPort(Plant& plant, QString name, std::vector<SimDevice*> devices);
    // Creates the pseudo-terminal and links it as `path`; false on failure (logged).
    bool open(const QString& path);
    QString name() const { return name_; }
    const std::vector<SimDevice*>& devices() const { return devices_; }
    QString linkPath() const { return pty_.linkPath(); }
    QString slavePath() const { return pty_.slavePath(); }

private:
    void readLine();
    void handle(const QByteArray& frame);

    Plant& plant_;
    QString name_;
    std::vector<SimDevice*> devices_;
    PseudoTerminal pty_;
    std::unique_ptr<QSocketNotifier> notifier_;
    FrameSplitter splitter_;
    QTimer gap_;
};

} // namespace lv::sim
