// Reads the master side whenever the suite writes to its port; a 20 ms silence ends a frame of unknown
// length, like the gap that ends a Modbus RTU frame.
#include "simulator/SerialPlantPort.h"

#include "platform/LvError.h"
#include "simulator/Plant.h"

namespace lv::sim {

SerialPlantPort::SerialPlantPort(Plant& plant, QString name, std::vector<SimDevice*> devices)
    : plant_(plant), name_(std::move(name)), devices_(std::move(devices))
{
    gap_.setSingleShot(true);
    gap_.setInterval(20);
    connect(&gap_, &QTimer::timeout, this, [this] {
        guardBoundary("plantsim serial gap", [this] {
            const QByteArray rest = splitter_.takeRest();
            if (!rest.isEmpty())
                handle(rest);
        });
    });
}

bool SerialPlantPort::open(const QString& path)
{
    if (!pty_.open() || !pty_.linkAs(path))
        return false;
    notifier_ = std::make_unique<QSocketNotifier>(pty_.masterDescriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this,
            [this] { guardBoundary("plantsim serial read", [this] { readLine(); }); });
    return true;
}

void SerialPlantPort::readLine()
{
    const QByteArray bytes = pty_.readAvailable();
    if (bytes.isEmpty())
        return;
    splitter_.append(bytes);
    while (const auto frame = splitter_.next())
        handle(*frame);
    if (splitter_.pending())
        gap_.start();
}

void SerialPlantPort::handle(const QByteArray& frame)
{
    plant_.respond(name_, devices_, frame, this, [this](const QByteArray& reply) { pty_.write(reply); });
}

} // namespace lv::sim
