// The row list's side of Config.qcf: rebuilding the rows from the file's text and writing the file from
// the rows, both through the one description of the file (shared/ConfigFile). What the operator did not
// change is written as it was read.
#include "settings/sheet/OptSheetObj.h"

#include "platform/LvError.h"
#include "settings/row/SetClass.h"

#include <algorithm>
#include <cmath>

namespace lv {

namespace {

const QString kRS232 = QStringLiteral("RS232");
const QString kUSB = QStringLiteral("USB");
const QString kRJ45 = QStringLiteral("RJ45");
const QString kLinkTypes[] = {kRS232, kUSB, kRJ45};

// The three link lists as the rows are handed them: one link string per entry, e.g. "2&9600,n,8,1".
struct LinkLists {
    QStringList serial;
    QStringList usb;
    QStringList tcp;

    const QStringList* of(const QString& type) const
    {
        if (type == kRS232)
            return &serial;
        if (type == kUSB)
            return &usb;
        if (type == kRJ45)
            return &tcp;
        return nullptr;
    }
};

struct Link {
    QString type;
    QString config;
    int position = -1; // the list entry it came from; -1 for the fallback
};

// The link that sub-fields `position` and `type` of a link reference name. A type word that is none of
// the three, or a position outside its list, gives the first serial port: the row then shows a link the
// operator can repair.
Link referencedLink(const LinkLists& lists, const QStringList& reference, int position, int type)
{
    const Link fallback{kRS232, QStringLiteral("COM1")};
    if (reference.size() <= type)
        return fallback;
    const QString word = reference[type];
    const QStringList* list = lists.of(word);
    if (!list)
        return fallback;
    const double at = leadingNumber(reference[position]);
    if (at < 0 || at >= list->size() || at != std::floor(at))
        return fallback;
    return {word, (*list)[qsizetype(at)], int(at)};
}

// A TCP link as the row can show it: a host that is no address of four parts (a name) leaves the four
// address boxes empty.
QString shownTcpLink(const TcpLine& t)
{
    const QString host = t.Host.split(QLatin1Char('.')).size() >= 4 ? t.Host : QStringLiteral("...");
    return QStringLiteral("%1&%2").arg(t.Port).arg(host);
}

// A count line: as read while the count is the same, else the number.
QString countLine(const QString& read, qsizetype count)
{
    return !read.isEmpty() && leadingNumber(read) == double(count) ? read : QString::number(count);
}

} // namespace

void OptSheetObj::LoadSet(const QString& ConfigTxt)
{
    const ConfigRead read = readConfigText(ConfigTxt);
    if (read.failure)
        throw *read.failure;
    read_ = read.lines;
    namedAtLoad_.clear();

    const ConfigFile& file = read.file;
    LinkLists lists;
    for (const SerialLine& s : file.SerialLinks)
        lists.serial << QStringLiteral("%1&%2").arg(s.Port).arg(s.Settings);
    for (const UsbLine& u : file.UsbLinks)
        lists.usb << QStringLiteral("%1&%2").arg(u.VendorId).arg(u.ProductId);
    for (const TcpLine& t : file.TcpLinks)
        lists.tcp << shownTcpLink(t);

    for (size_t j = 0; j < file.Devices.size(); ++j) {
        const DeviceLine& d = file.Devices[j];
        const QStringList reference = d.Links.split(QLatin1Char(','));
        const Link link = referencedLink(lists, reference, 0, 1);
        const bool sensors = d.HaveSensor == QLatin1String("T");
        const Link sensor = sensors ? referencedLink(lists, reference, 2, 3) : Link{kRS232, QStringLiteral("COM1")};
        auto sensorNumber = [](Integer n) { return n >= -1 && n <= 255 ? n : Integer(-1); };
        AddPanel(std::max<Integer>(d.Number, 0), d.TableName, d.HumanName, d.Model, link.type, link.config,
                 d.HaveSensor, sensorNumber(d.TemperatureNum), sensorNumber(d.IlluminationNum), sensor.type,
                 sensor.config, d.UPSNum > 64 ? Integer(0) : d.UPSNum);

        const Integer id = Integer(NextRowMun - 1);
        LoadedLine& loaded = loaded_[id];
        loaded.fields = read.lines.Devices[qsizetype(j)].split(QLatin1Char('&'));
        loaded.shown = rowLine(*row(id));
        loaded.link = {link.type, link.position};
        if (link.position >= 0)
            namedAtLoad_.insert(loaded.link);
        loaded.sensor = {sensor.type, sensors ? sensor.position : -1};
        if (loaded.sensor.second >= 0)
            namedAtLoad_.insert(loaded.sensor);
    }
    HaveChange = false;
    SetFont(fontName_);
}

OptSheetObj::RowLine OptSheetObj::rowLine(const SetClass& r) const
{
    DeviceLine d;
    d.TableName = r.getTableName();
    d.Number = r.getMachineNum();
    d.Model = r.getMachineType();
    d.HumanName = r.getMachineName();
    d.HaveSensor = r.getHaveSensor() ? QStringLiteral("T") : QStringLiteral("F");
    d.TemperatureNum = r.getHaveSensor() ? r.getTempatureNum() : Integer(1);
    d.IlluminationNum = r.getHaveSensor() ? r.getIlluminationNum() : Integer(1);
    d.Links.clear();
    d.MoneyRate = MoneyRate;
    d.CO2Rate = Co2Rate;
    d.UPSNum = d.Model == QLatin1String("Hybrid") ? r.GetUpsNum() : Integer(-1);

    RowLine line;
    for (const DeviceField& f : kDeviceFields)
        line.fields << f.write(d);
    line.linkType = r.getConnectType();
    line.link = r.getConnectConfig();
    if (r.getHaveSensor()) {
        line.sensorType = r.getSensorConnectType();
        line.sensorLink = r.getSensorConnectConfig();
    }
    return line;
}

const OptSheetObj::LoadedLine* OptSheetObj::loadedLine(const SetClass& r) const
{
    const auto it = loaded_.find(r.FatherMun);
    return it == loaded_.end() ? nullptr : &it->second;
}

QString OptSheetObj::writtenField(const LoadedLine* loaded, const RowLine& now, int k)
{
    return loaded && now.fields[k] == loaded->shown.fields[k] ? loaded->fields[k] : now.fields[k];
}

ConfigLines OptSheetObj::setupLines() const
{
    // The list entries as read; one that a loaded row named and no row names now goes at the end.
    struct Entry {
        QString text;
        bool named = false;
        bool keep = false;
    };
    std::map<QString, std::vector<Entry>> lists;
    const std::map<QString, const QStringList*> readLists{
        {kRS232, &read_.SerialLinks}, {kUSB, &read_.UsbLinks}, {kRJ45, &read_.TcpLinks}};
    for (const auto& [type, lines] : readLists)
        for (int i = 0; i < lines->size(); ++i)
            lists[type].push_back({(*lines)[i], false, !namedAtLoad_.count({type, i})});
    // The entry of a link that the row changed or that a new row has: the first that holds the link
    // string, else a new one at the end.
    auto place = [&lists](const QString& type, const QString& link) -> Slot {
        std::vector<Entry>& list = lists[type];
        auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.text == link; });
        if (it == list.end())
            it = list.insert(list.end(), Entry{link});
        return {type, int(it - list.begin())};
    };

    struct Placed {
        RowLine now;
        const LoadedLine* loaded;
        Slot link, sensor;
        bool keptLink, keptSensor;
    };
    std::vector<Placed> rows;
    for (SetClass* r : rowsInOrder()) {
        Placed p{rowLine(*r), loadedLine(*r), {QString(), -1}, {QString(), -1}, false, false};
        p.keptLink = p.loaded && p.now.linkType == p.loaded->shown.linkType && p.now.link == p.loaded->shown.link;
        p.link = p.keptLink ? p.loaded->link : place(p.now.linkType, p.now.link);
        p.keptSensor = p.loaded && p.now.sensorType == p.loaded->shown.sensorType &&
                       p.now.sensorLink == p.loaded->shown.sensorLink;
        if (!p.now.sensorType.isEmpty())
            p.sensor = p.keptSensor ? p.loaded->sensor : place(p.now.sensorType, p.now.sensorLink);
        for (const Slot& s : {p.link, p.sensor})
            if (s.second >= 0 && lists.count(s.first))
                lists[s.first][size_t(s.second)].named = true;
        rows.push_back(p);
    }

    // Positions once the entries no row names any more are gone.
    std::map<QString, std::vector<int>> moved;
    ConfigLines out = read_;
    const std::map<QString, std::pair<QString*, QStringList*>> outLists{
        {kRS232, {&out.SerialCount, &out.SerialLinks}}, {kUSB, {&out.UsbCount, &out.UsbLinks}},
        {kRJ45, {&out.TcpCount, &out.TcpLinks}}};
    for (const QString& type : kLinkTypes) {
        const auto [count, lines] = outLists.at(type);
        const QString readCount = *count;
        lines->clear();
        for (const Entry& e : lists[type]) {
            moved[type].push_back(e.named || e.keep ? int(lines->size()) : -1);
            if (e.named || e.keep)
                lines->append(e.text);
        }
        *count = countLine(readCount, lines->size());
    }
    auto position = [&moved](const Slot& s) {
        return s.second >= 0 && moved.count(s.first) ? moved[s.first][size_t(s.second)] : s.second;
    };

    out.DeviceCount = countLine(read_.DeviceCount, qsizetype(rows.size()));
    out.Devices.clear();
    for (const Placed& p : rows) {
        const QStringList reference = p.loaded ? p.loaded->fields[5].split(QLatin1Char(',')) : QStringList();
        // The list that pair `first` of the reference as read names by its type word, and the position.
        auto readPair = [&](int first) -> std::pair<const QStringList*, double> {
            const auto list = outLists.find(reference.value(first + 1));
            return {list == outLists.end() ? nullptr : list->second.second, leadingNumber(reference.value(first))};
        };
        // A link the operator did not change keeps its pair of the reference as read while its entry keeps
        // its place, and a pair that named no entry while it still names none.
        auto same = [&](bool kept, const Slot& s, int first) {
            if (!kept)
                return false;
            if (s.second >= 0)
                return position(s) == s.second;
            const auto [list, at] = readPair(first);
            return !list || at < 0 || at != std::floor(at) || at >= list->size();
        };
        auto pair = [&](bool kept, const Slot& s, int first) {
            if (same(kept, s, first))
                return reference.mid(first, 2).join(QLatin1Char(','));
            if (kept && s.second < 0) // an entry added since stands where it pointed: past the end again
                return QStringLiteral("%1,%2").arg(readPair(first).first->size()).arg(reference.value(first + 1));
            return QStringLiteral("%1,%2").arg(position(s)).arg(s.first);
        };
        const bool sensor = !p.now.sensorType.isEmpty();
        const bool keptPairs = same(p.keptLink, p.link, 0) && p.keptSensor && (!sensor || same(p.keptSensor, p.sensor, 2));
        QStringList fields;
        for (int k = 0; k < kDeviceFieldCount; ++k)
            fields << writtenField(p.loaded, p.now, k);
        if (keptPairs)
            fields[5] = p.loaded->fields[5];
        else
            fields[5] = pair(p.keptLink, p.link, 0) + (sensor ? QLatin1Char(',') + pair(p.keptSensor, p.sensor, 2) : QString());
        // Fields behind the eleventh are no reader's: they stay as read.
        if (p.loaded)
            fields += p.loaded->fields.mid(kDeviceFieldCount);
        out.Devices << fields.join(QLatin1Char('&'));
    }
    return out;
}

QString OptSheetObj::GetSetupString() const
{
    ConfigLines lines = setupLines();
    lines.Tail = QStringLiteral("\r\n");
    // The file's text without its first two lines (poll interval and save period).
    const QString text = configText(lines);
    return text.mid(text.indexOf(QStringLiteral("\r\n"), text.indexOf(QStringLiteral("\r\n")) + 2) + 2);
}

Integer OptSheetObj::MachineNumberOverlap() const
{
    std::vector<Integer> numbers;
    for (SetClass* r : rowsInOrder())
        numbers.push_back(toInteger(leadingNumber(writtenField(loadedLine(*r), rowLine(*r), 1))));
    for (size_t i = 0; i < numbers.size(); ++i)
        for (size_t j = i + 1; j < numbers.size(); ++j)
            if (numbers[i] == numbers[j])
                return numbers[i];
    return -1;
}

} // namespace lv
