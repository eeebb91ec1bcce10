// Config.qcf: the device line's field table and the reader and writer built on it.
#include "shared/ConfigFile.h"

#include "platform/ProgramFolder.h"
#include "shared/Tools.h"

namespace lv {

namespace {

QString number(double value) { return QString::number(value, 'g', 15); }

QString configPath() { return ProgramFolder::file(QStringLiteral("\\Config.qcf")); }

// The lines of the text with a running index; a line past the end fails with error 9.
class Lines {
public:
    explicit Lines(const QString& text) : lines_(text.split(QStringLiteral("\r\n"))) {}
    int index() const { return int(index_); }
    QString next()
    {
        if (index_ >= lines_.size())
            throw LvError(SubscriptOutOfRange, QStringLiteral("Config.qcf has no line %1").arg(index_));
        return lines_[index_++];
    }
    // The next line split at "&"; fewer than `count` fields fail with error 9.
    QStringList fields(int count)
    {
        const QStringList f = next().split(QLatin1Char('&'));
        if (f.size() < count)
            throw LvError(SubscriptOutOfRange,
                          QStringLiteral("Config.qcf line %1 has %2 of %3 fields").arg(index_ - 1).arg(f.size()).arg(count));
        return f;
    }

private:
    QStringList lines_;
    qsizetype index_ = 0;
};

} // namespace

const std::array<DeviceField, kDeviceFieldCount> kDeviceFields{{
    {"table", [](DeviceLine& d, const QString& t) { d.TableName = t; }, [](const DeviceLine& d) { return d.TableName; }},
    {"number", [](DeviceLine& d, const QString& t) { d.Number = readInteger(t); },
     [](const DeviceLine& d) { return QString::number(d.Number); }},
    {"sensor", [](DeviceLine& d, const QString& t) { d.HaveSensor = t; }, [](const DeviceLine& d) { return d.HaveSensor; }},
    {"temperature", [](DeviceLine& d, const QString& t) { d.TemperatureNum = readInteger(t); },
     [](const DeviceLine& d) { return QString::number(d.TemperatureNum); }},
    {"illumination", [](DeviceLine& d, const QString& t) { d.IlluminationNum = readInteger(t); },
     [](const DeviceLine& d) { return QString::number(d.IlluminationNum); }},
    {"links", [](DeviceLine& d, const QString& t) { d.Links = t; }, [](const DeviceLine& d) { return d.Links; }},
    {"model", [](DeviceLine& d, const QString& t) { d.Model = t; }, [](const DeviceLine& d) { return d.Model; }},
    {"name", [](DeviceLine& d, const QString& t) { d.HumanName = t; }, [](const DeviceLine& d) { return d.HumanName; }},
    {"money", [](DeviceLine& d, const QString& t) { d.MoneyRate = CommatoDot(t); }, [](const DeviceLine& d) { return number(d.MoneyRate); }},
    {"co2", [](DeviceLine& d, const QString& t) { d.CO2Rate = CommatoDot(t); }, [](const DeviceLine& d) { return number(d.CO2Rate); }},
    {"ups", [](DeviceLine& d, const QString& t) { d.UPSNum = readInteger(t); }, [](const DeviceLine& d) { return QString::number(d.UPSNum); }},
}};

ConfigRead readConfigText(const QString& text)
{
    ConfigRead read;
    ConfigFile& file = read.file;
    Lines lines(text);
    // Marks the current field for the failure report; reset once a line is done.
    const char* field = nullptr;
    auto lineDone = [&] {
        read.linesRead = lines.index();
        field = nullptr;
    };
    try {
        field = "interval";
        file.Interval = std::max(0, int(toLong(leadingNumber(lines.next()))));
        lineDone();
        field = "save period";
        file.TimeSpend = readInteger(lines.next());
        lineDone();
        field = "device count";
        read.MachineMax = readInteger(lines.next());
        lineDone();
        for (int j = 0; j < *read.MachineMax; ++j) {
            field = nullptr;
            const QStringList f = lines.fields(kDeviceFieldCount);
            DeviceLine device;
            for (int k = 0; k < kDeviceFieldCount; ++k) {
                field = kDeviceFields[size_t(k)].name;
                kDeviceFields[size_t(k)].read(device, f[k]);
            }
            file.Devices.push_back(device);
            lineDone();
        }
        field = "serial link count";
        read.SerialCount = readInteger(lines.next());
        lineDone();
        for (int m = 0; m < *read.SerialCount; ++m) {
            field = nullptr;
            const QStringList g = lines.fields(2);
            field = "serial port";
            file.SerialLinks.push_back({readInteger(g[0]), g[1]});
            lineDone();
        }
        field = "USB link count";
        read.UsbCount = readInteger(lines.next());
        lineDone();
        for (int m = 0; m < *read.UsbCount; ++m) {
            field = nullptr;
            const QStringList g = lines.fields(2);
            field = "USB vendor";
            const Integer vendor = readInteger(g[0]);
            field = "USB product";
            file.UsbLinks.push_back({vendor, readInteger(g[1])});
            lineDone();
        }
        field = "TCP link count";
        read.TcpCount = readInteger(lines.next());
        lineDone();
        for (int m = 0; m < *read.TcpCount; ++m) {
            field = nullptr;
            const QStringList g = lines.fields(2);
            field = "TCP port";
            file.TcpLinks.push_back({readInteger(g[0]), g[1]});
            lineDone();
        }
    } catch (const LvError& e) {
        read.failure = e;
        read.failedLine = read.linesRead;
        read.failedField = field ? QString::fromLatin1(field) : QString();
    }
    return read;
}

QString configText(const ConfigFile& file)
{
    QStringList lines;
    lines << QString::number(file.Interval) << QString::number(file.TimeSpend) << QString::number(file.Devices.size());
    for (const DeviceLine& device : file.Devices) {
        QStringList fields;
        for (const DeviceField& f : kDeviceFields)
            fields << f.write(device);
        lines << fields.join(QLatin1Char('&'));
    }
    lines << QString::number(file.SerialLinks.size());
    for (const SerialLine& s : file.SerialLinks)
        lines << QStringLiteral("%1&%2").arg(s.Port).arg(s.Settings);
    lines << QString::number(file.UsbLinks.size());
    for (const UsbLine& u : file.UsbLinks)
        lines << QStringLiteral("%1&%2").arg(u.VendorId).arg(u.ProductId);
    lines << QString::number(file.TcpLinks.size());
    for (const TcpLine& t : file.TcpLinks)
        lines << QStringLiteral("%1&%2").arg(t.Port).arg(t.Host);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

ConfigRead ReadConfigFileText() { return readConfigText(ReadTextFile(configPath())); }

bool SaveConfigFile(const ConfigFile& file)
{
    // WriteTextFile adds the last line's CR LF.
    QString text = configText(file);
    text.chop(2);
    return WriteTextFile(configPath(), text);
}

} // namespace lv
