// Config.qcf: the device line's field table and the reader and writer built on it.
#include "shared/ConfigFile.h"

#include "platform/ProgramFolder.h"
#include "shared/SettingsGlobals.h"
#include "shared/Tools.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace lv {

namespace {

QString number(double value) { return QString::number(value, 'g', 15); }

QString configPath() { return ProgramFolder::file(QStringLiteral("\\Config.qcf")); }

// Whether the text begins with a number, as a count or an interval must: blanks, an optional sign, then a
// digit (or a point and a digit), or a hexadecimal "&H" number.
bool beginsWithNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[ \t]*([+-]?\.?[0-9]|&[Hh][0-9A-Fa-f]))"));
    return number.match(text).hasMatch();
}

// Reads the lines in order and records what it cannot take. Counts placed beyond what the file holds are
// refused before anything is made for them.
class Reader {
public:
    explicit Reader(const QString& text, ConfigRead& read)
        : text_(withCrLfLineEnds(text)), lines_(text_.split(QStringLiteral("\r\n"))), read_(read)
    {
        // The empty text behind the last line end is no line of the file.
        if (text_.endsWith(QStringLiteral("\r\n")))
            lines_.removeLast();
    }

    int at() const { return at_; }
    int left() const { return std::max(0, int(lines_.size()) - at_); }

    // Lines `first` to `first + count - 1` as they stand.
    QStringList raw(int first, int count = 1) const { return lines_.mid(first, count); }
    // What follows line `last`: its line end and every line after it.
    QString after(int last) const
    {
        qsizetype end = 0;
        for (int i = 0; i <= last; ++i)
            end += lines_[i].size() + 2;
        return text_.mid(end - 2);
    }

    void problem(int line, const QString& field, const LvError& error)
    {
        if (!read_.failure) {
            read_.failure = error;
            read_.failedLine = line;
            read_.failedField = field;
        }
        read_.problems.push_back({line, field, error.detail().isEmpty() ? errorText(error.number()) : error.detail()});
    }

    // The number of a single-number line, or nothing (with its problem) when the line is missing or is no
    // number.
    std::optional<double> numberLine(const QString& field)
    {
        const int line = at_++;
        if (line >= lines_.size()) {
            problem(line, field, LvError(SubscriptOutOfRange, QStringLiteral("the file ends before it")));
            return std::nullopt;
        }
        const QString text = lines_[line];
        if (!beginsWithNumber(text)) {
            problem(line, field, LvError(TypeMismatch, QStringLiteral("\"%1\" is no number").arg(shown(text))));
            return std::nullopt;
        }
        return leadingNumber(text);
    }

    // A list count: a 16-bit number from 0 up to the lines the file has left behind it. Nothing when the
    // line cannot be taken; the reading then stops.
    std::optional<Integer> count(const QString& field)
    {
        const int line = at_;
        const auto number = numberLine(field);
        if (!number)
            return std::nullopt;
        try {
            const Integer n = toInteger(*number);
            if (n < 0)
                throw LvError(SubscriptOutOfRange, QStringLiteral("a count of %1").arg(n));
            if (n > left())
                throw LvError(SubscriptOutOfRange,
                              QStringLiteral("a count of %1, but the file has %2 lines after it").arg(n).arg(left()));
            return n;
        } catch (const LvError& e) {
            problem(line, field, e);
            return std::nullopt;
        }
    }

    // The next line split at "&"; nothing (with its problem) when it has fewer than `count` fields.
    std::optional<QStringList> fields(int count)
    {
        const int line = at_;
        const QStringList f = lines_.value(at_++).split(QLatin1Char('&'));
        if (f.size() < count) {
            problem(line, QString(), LvError(SubscriptOutOfRange, QStringLiteral("%1 of %2 fields").arg(f.size()).arg(count)));
            return std::nullopt;
        }
        return f;
    }

private:
    // A line as a log may show it: its first characters, with whatever is not printable as "?".
    static QString shown(const QString& text)
    {
        QString out = text.left(20);
        for (QChar& c : out)
            if (!c.isPrint())
                c = QLatin1Char('?');
        return text.size() > 20 ? out + QStringLiteral("...") : out;
    }

    const QString text_; // line ends all CR LF
    QStringList lines_;
    int at_ = 0;
    ConfigRead& read_;
};

// Reads one link line with `take`, which names the field it reads before reading it; false (with the
// problem) when the line has fewer than two fields or `take` fails.
template <typename Take>
bool readLink(Reader& lines, Take take)
{
    const int line = lines.at();
    const auto g = lines.fields(2);
    if (!g)
        return false;
    QString field;
    try {
        take(*g, field);
        return true;
    } catch (const LvError& e) {
        lines.problem(line, field, e);
        return false;
    }
}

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

namespace {

// The lines of a file read to its end, each as it stands.
void keepLines(const Reader& reader, ConfigRead& read)
{
    ConfigLines& kept = read.lines;
    int at = 0;
    auto line = [&] { return reader.raw(at++).value(0); };
    auto list = [&](int count) {
        const QStringList lines = reader.raw(at, count);
        at += count;
        return lines;
    };
    kept.Interval = line();
    kept.TimeSpend = line();
    kept.DeviceCount = line();
    kept.Devices = list(*read.MachineMax);
    kept.SerialCount = line();
    kept.SerialLinks = list(*read.SerialCount);
    kept.UsbCount = line();
    kept.UsbLinks = list(*read.UsbCount);
    kept.TcpCount = line();
    kept.TcpLinks = list(*read.TcpCount);
    kept.Tail = reader.after(at - 1);
}

} // namespace

ConfigRead readConfigText(const QString& text)
{
    ConfigRead read;
    ConfigFile& file = read.file;
    Reader lines(text, read);

    if (const auto interval = lines.numberLine(QStringLiteral("interval"))) {
        const double ms = std::nearbyint(*interval);
        if (ms >= 0 && ms <= std::numeric_limits<Long>::max()) {
            file.Interval = Long(ms);
            read.intervalRead = true;
        } else {
            lines.problem(0, QStringLiteral("interval"),
                          LvError(Overflow, QStringLiteral("%1 ms is outside 0..%2").arg(*interval).arg(std::numeric_limits<Long>::max())));
        }
    }
    if (const auto period = lines.numberLine(QStringLiteral("save period"))) {
        try {
            file.TimeSpend = toInteger(*period);
            read.timeSpendRead = true;
        } catch (const LvError& e) {
            lines.problem(1, QStringLiteral("save period"), e);
        }
    }
    read.MachineMax = lines.count(QStringLiteral("device count"));
    if (!read.MachineMax) {
        read.stopped = true;
        return read;
    }
    for (int j = 0; j < *read.MachineMax; ++j) {
        const int line = lines.at();
        DeviceLine device;
        if (const auto f = lines.fields(kDeviceFieldCount)) {
            for (int k = 0; k < kDeviceFieldCount; ++k) {
                try {
                    kDeviceFields[size_t(k)].read(device, (*f)[k]);
                } catch (const LvError& e) {
                    lines.problem(line, QString::fromLatin1(kDeviceFields[size_t(k)].name), e);
                    device = DeviceLine{};
                    read.unreadDevices.insert(j);
                    break;
                }
            }
        } else {
            read.unreadDevices.insert(j);
        }
        file.Devices.push_back(device);
    }

    // The three link lists: a count, then one line of two fields per link. A link that cannot be read is
    // marked unread and holds the defaults.
    read.SerialCount = lines.count(QStringLiteral("serial link count"));
    if (!read.SerialCount) {
        read.stopped = true;
        return read;
    }
    for (int m = 0; m < *read.SerialCount; ++m) {
        SerialLine link;
        if (!readLink(lines, [&](const QStringList& g, QString& field) {
                field = QStringLiteral("serial port");
                link = {readInteger(g[0]), g[1]};
            }))
            read.unreadSerial.insert(m);
        file.SerialLinks.push_back(link);
    }
    read.UsbCount = lines.count(QStringLiteral("USB link count"));
    if (!read.UsbCount) {
        read.stopped = true;
        return read;
    }
    for (int m = 0; m < *read.UsbCount; ++m) {
        UsbLine link;
        if (!readLink(lines, [&](const QStringList& g, QString& field) {
                field = QStringLiteral("USB vendor");
                const Integer vendor = readInteger(g[0]);
                field = QStringLiteral("USB product");
                link = {vendor, readInteger(g[1])};
            }))
            read.unreadUsb.insert(m);
        file.UsbLinks.push_back(link);
    }
    read.TcpCount = lines.count(QStringLiteral("TCP link count"));
    if (!read.TcpCount) {
        read.stopped = true;
        return read;
    }
    for (int m = 0; m < *read.TcpCount; ++m) {
        TcpLine link;
        if (!readLink(lines, [&](const QStringList& g, QString& field) {
                field = QStringLiteral("TCP port");
                const double port = std::nearbyint(leadingNumber(g[0]));
                if (!(port >= 1 && port <= 65535))
                    throw LvError(Overflow, QStringLiteral("port %1 is outside 1..65535").arg(g[0]));
                link = {Long(port), g[1]};
            }))
            read.unreadTcp.insert(m);
        file.TcpLinks.push_back(link);
    }
    keepLines(lines, read);
    return read;
}

ConfigLines configLines(const ConfigFile& file)
{
    ConfigLines lines;
    lines.Interval = QString::number(file.Interval);
    lines.TimeSpend = QString::number(file.TimeSpend);
    lines.DeviceCount = QString::number(file.Devices.size());
    for (const DeviceLine& device : file.Devices) {
        QStringList fields;
        for (const DeviceField& f : kDeviceFields)
            fields << f.write(device);
        lines.Devices << fields.join(QLatin1Char('&'));
    }
    lines.SerialCount = QString::number(file.SerialLinks.size());
    for (const SerialLine& s : file.SerialLinks)
        lines.SerialLinks << QStringLiteral("%1&%2").arg(s.Port).arg(s.Settings);
    lines.UsbCount = QString::number(file.UsbLinks.size());
    for (const UsbLine& u : file.UsbLinks)
        lines.UsbLinks << QStringLiteral("%1&%2").arg(u.VendorId).arg(u.ProductId);
    lines.TcpCount = QString::number(file.TcpLinks.size());
    for (const TcpLine& t : file.TcpLinks)
        lines.TcpLinks << QStringLiteral("%1&%2").arg(t.Port).arg(t.Host);
    return lines;
}

QString configText(const ConfigLines& lines)
{
    const QStringList all = QStringList{lines.Interval, lines.TimeSpend, lines.DeviceCount} + lines.Devices +
                            QStringList{lines.SerialCount} + lines.SerialLinks + QStringList{lines.UsbCount} +
                            lines.UsbLinks + QStringList{lines.TcpCount} + lines.TcpLinks;
    return all.join(QStringLiteral("\r\n")) + lines.Tail;
}

QString configText(const ConfigFile& file) { return configText(configLines(file)); }

ConfigRead ReadConfigFileText() { return ReadConfigFileText(settings().LanguageIndex); }

ConfigRead ReadConfigFileText(int languageIndex)
{
    const QString path = configPath();
    const FileBytes file = readFileBytes(path);
    if (file.problem.isEmpty())
        return readConfigText(textOfFileBytes(file.bytes, languageIndex, path));
    ConfigRead read;
    read.fileUnreadable = true;
    read.failure = LvError(file.missing ? FileNotFound : FileAccess, QStringLiteral("%1 %2").arg(path, file.problem));
    read.stopped = true;
    return read;
}

bool SaveConfigFile(const ConfigLines& lines) { return WriteTextFileAsIs(configPath(), configText(lines)); }

bool SaveConfigFile(const ConfigFile& file) { return SaveConfigFile(configLines(file)); }

} // namespace lv
