// The word grammar of the simulator's configuration.
#include "simulator/PlantConfig.h"

#include <QRegularExpression>
#include <type_traits>

namespace lv::sim {

namespace {

// A whole number (or, for a double target, a decimal number) within [lowest, highest].
template <typename T>
bool readNumber(const QString& text, T lowest, T highest, T& out)
{
    // A failed conversion yields 0, which may lie within the range, so ok has to be tested as
    // well. For an integer target "1.5" fails to convert.
    bool ok = false;
    const T value = std::is_integral_v<T> ? T(text.toInt(&ok)) : T(text.toDouble(&ok));
    if (!ok || value < lowest || value > highest)
        return false;
    // Reached only with a valid number, so a refused word leaves the target as it was.
    out = value;
    return true;
}

// A list of bit numbers 0..highest ("5,15"), or "none"; `bits` is left alone on a mistake.
bool parseBits(const QString& list, int highest, uint64_t& bits)
{
    // The explicit word is needed to clear all bits, since an empty list counts as a mistake.
    if (list == QLatin1String("none")) {
        bits = 0;
        return true;
    }
    uint64_t found = 0;
    // Stray commas are tolerated, so "5,,15" reads as "5,15", but a list of nothing but commas is
    // refused.
    const QStringList items = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (items.isEmpty())
        return false;
    for (const QString& item : items) {
        bool ok = false;
        const int n = item.toInt(&ok);
        if (!ok || n < 0 || n > highest)
            return false;
        // "5,15" gives 0x8020, and a repeated number changes nothing. The 64-bit one is required
        // because n can reach 63.
        found |= uint64_t(1) << n;
    }
    bits = found;
    return true;
}

// A 32-bit set of bits 0..31.
bool parseBits(const QString& list, uint32_t& bits)
{
    // Starts from the present bits, so that after a mistake the assignment below writes the same
    // value back.
    uint64_t all = bits;
    const bool ok = parseBits(list, 31, all);
    bits = uint32_t(all);
    return ok;
}

// Also tells parse() whether a word starts a device at all; kind is untouched when it does not.
// The names must match those of kindName().
bool deviceKind(const QString& word, DeviceKind& kind)
{
    static const std::pair<const char*, DeviceKind> names[] = {
        {"inverter", DeviceKind::Inverter},     {"hybrid", DeviceKind::Hybrid}, {"ascii", DeviceKind::Ascii},
        {"ascii-battery", DeviceKind::AsciiBattery}, {"sensor", DeviceKind::Sensor},
    };
    for (const auto& [name, k] : names) {
        if (word == QLatin1String(name)) {
            kind = k;
            return true;
        }
    }
    return false;
}

} // namespace

QString kindName(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Inverter: return QStringLiteral("inverter");
    case DeviceKind::Hybrid: return QStringLiteral("hybrid");
    case DeviceKind::Ascii: return QStringLiteral("ascii");
    case DeviceKind::AsciiBattery: return QStringLiteral("ascii-battery");
    case DeviceKind::Sensor: return QStringLiteral("sensor");
    }
    return {};
}

QStringList PlantConfig::words(const QString& text)
{
    QStringList out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Comments are cut line by line before splitting, so a # hides only the rest of its own
        // line: "1 silent # test" gives "1" and "silent".
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        out << line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    return out;
}

// A refused word can leave part of its change behind, such as the lower bound of a bad range. That
// is why applyControl() works on a copy and parse() gives up at the first error.
bool PlantConfig::applyOption(const QString& word, DeviceSpec& device, QString& error)
{
    const qsizetype eq = word.indexOf(QLatin1Char('='));
    const QString key = eq < 0 ? word : word.left(eq);
    const QString value = eq < 0 ? QString() : word.mid(eq + 1);
    Behaviour& b = device.behaviour;
    bool known = true;
    bool ok = true;
    // Words with and without a value are kept apart: "silent=1" and a bare "slow" are both
    // unknown.
    if (eq < 0) {
        if (key == QLatin1String("silent"))
            b.silent = true;
        else if (key == QLatin1String("garble"))
            b.garble = true;
        else if (key == QLatin1String("noise"))
            b.noise = true;
        else
            known = false;
    } else if (key == QLatin1String("slow")) {
        // "<ms>", or "<min>-<max>" for a delay of its own for each reply within that range.
        const QStringList range = value.split(QLatin1Char('-'));
        // "800" sets a fixed delay and "200-900" a range. "900-200" fails because the first number
        // is the lower limit for the second.
        ok = range.size() <= 2 && readNumber(range[0], 0, 600000, b.slowMs);
        // Cleared first, so a single value also cancels a range set earlier.
        b.slowMaxMs = 0;
        if (ok && range.size() == 2)
            ok = readNumber(range[1], b.slowMs, 600000, b.slowMaxMs);
    } else if (key == QLatin1String("lose")) {
        ok = readNumber(value, 0, 1000000, b.loseEvery);
    } else if (key == QLatin1String("answer-as")) {
        ok = readNumber(value, 0, 9999, b.answerAs);
    } else if (key == QLatin1String("flags")) {
        // One numbering for both: 0..31 alarm flags, 32..63 error flags.
        uint64_t all = uint64_t(b.errorBits) << 32 | b.alarmBits;
        // "3,33" sets alarm bit 3 and error bit 1, that is 8 and 2. On a mistake both halves are
        // written back unchanged.
        ok = parseBits(value, 63, all);
        b.alarmBits = uint32_t(all);
        b.errorBits = uint32_t(all >> 32);
    } else if (key == QLatin1String("ups-status")) {
        ok = parseBits(value, b.upsStatusBits);
    } else if (key == QLatin1String("ups-alarm")) {
        ok = parseBits(value, b.upsAlarmBits);
    } else if (key == QLatin1String("kw")) {
        ok = readNumber(value, 0.1, 300.0, device.ratedKw);
    } else if (key == QLatin1String("energy")) {
        ok = readNumber(value, 0.0, 2e9, device.energyKwh);
    } else if (key == QLatin1String("model")) {
        device.model = value.left(11);
    } else if (key == QLatin1String("header")) {
        ok = value == QLatin1String("code") || value == QLatin1String("request");
        device.header = value == QLatin1String("request") ? AsciiHeader::Request : AsciiHeader::Code;
    } else if (key == QLatin1String("ups")) {
        // 1 to 247 are the addresses Modbus allows a single slave.
        ok = readNumber(value, 1, 247, device.upsAddress);
    } else {
        known = false;
    }
    if (!known)
        error = QStringLiteral("unknown word \"%1\"").arg(word);
    else if (!ok)
        error = QStringLiteral("bad value in \"%1\"").arg(word);
    return known && ok;
}

// Reads the words in order, each one attaching to what came before: a device joins the latest port
// and an option the latest device. In "serial 3 inverter 1 kw=5 sensor 20 slow=100" the power goes
// to the inverter and the delay to the sensor.
bool PlantConfig::parse(const QStringList& words, PlantConfig& out, QString& error)
{
    // Clears what out held before; after a failure it holds the part read so far.
    out = PlantConfig();
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        DeviceKind kind {};
        if (word == QLatin1String("serial") || word == QLatin1String("tcp")) {
            if (i + 1 >= words.size()) {
                error = QStringLiteral("\"%1\" needs a place").arg(word);
                return false;
            }
            PortSpec port;
            port.kind = word == QLatin1String("serial") ? PortSpec::Serial : PortSpec::Tcp;
            // The place is consumed whatever it says, so it is never taken for a device or an
            // option.
            port.where = words[++i];
            out.ports.push_back(port);
        } else if (deviceKind(word, kind)) {
            bool ok = false;
            // When no word follows, ok stays false and the check below reports the missing
            // address.
            const int address = i + 1 < words.size() ? words[i + 1].toInt(&ok) : 0;
            const int highest = (kind == DeviceKind::Ascii || kind == DeviceKind::AsciiBattery) ? 9999 : 247;
            // ASCII numbers may be 0, while Modbus addresses start at 1 because 0 is the broadcast
            // address.
            if (!ok || address < (highest == 247 ? 1 : 0) || address > highest) {
                error = QStringLiteral("\"%1\" needs an address").arg(word);
                return false;
            }
            if (out.ports.empty()) {
                error = QStringLiteral("device \"%1 %2\" comes before any serial or tcp port").arg(word).arg(address);
                return false;
            }
            ++i;
            DeviceSpec device;
            device.kind = kind;
            device.address = address;
            // Stored before its options are read, so that applyOption() can change it in place.
            out.ports.back().devices.push_back(device);
        } else if (!out.ports.empty() && !out.ports.back().devices.empty()) {
            if (!applyOption(word, out.ports.back().devices.back(), error))
                return false;
        } else {
            error = QStringLiteral("unknown word \"%1\"").arg(word);
            return false;
        }
    }
    // A port without devices is accepted; only a configuration without ports is refused.
    if (out.ports.empty()) {
        error = QStringLiteral("no port configured");
        return false;
    }
    return true;
}

} // namespace lv::sim
