// The row list's side of Config.qcf: rebuilding the rows from the file's text and writing the file from
// the rows, both through the one description of the file (shared/ConfigFile). What the operator did not
// change is written as it was read.
#include "settings/sheet/OptSheetObj.h"

#include "platform/LvError.h"
#include "settings/row/SetClass.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace lv {

namespace {

const QString kRS232 = QStringLiteral("RS232");
const QString kUSB = QStringLiteral("USB");
const QString kRJ45 = QStringLiteral("RJ45");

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

// A row as `setupLines` writes it: what it makes now, what it was loaded with, and the list entries of its
// links (position -1: none).
struct OptSheetObj::PlacedRow {
    RowLine now;
    const LoadedLine* loaded = nullptr;
    Slot link{QString(), -1};
    Slot sensor{QString(), -1};
    bool keptLink = false;   // the link is the one loaded
    bool keptSensor = false; // so is the sensor link, or there was and is none
};

// The three link lists as written: the entries as read, in their order, each kept while a row names it or
// when no loaded row ever named it; then the entries of links changed or new.
class OptSheetObj::WrittenLists {
public:
    WrittenLists(const ConfigLines& read, const std::set<Slot>& namedAtLoad)
    {
        const std::pair<QString, const QStringList*> lists[] = {
            {kRS232, &read.SerialLinks}, {kUSB, &read.UsbLinks}, {kRJ45, &read.TcpLinks}};
        for (const auto& [type, lines] : lists)
            for (int i = 0; i < lines->size(); ++i)
                entries_[type].push_back({(*lines)[i], false, !namedAtLoad.count({type, i})});
    }

    // The entry that a kept link names, now named again.
    Slot name(const Slot& s)
    {
        if (s.second >= 0)
            entries_[s.first][size_t(s.second)].named = true;
        return s;
    }
    // The entry of a changed or new link: the first that holds its link string, else a new one at the end.
    Slot place(const QString& type, const QString& link)
    {
        std::vector<Entry>& list = entries_[type];
        auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.text == link; });
        if (it == list.end())
            it = list.insert(list.end(), Entry{link});
        it->named = true;
        return {type, int(it - list.begin())};
    }

    // The lists and their counts into `out` (a count stays as read while it is the same); entries that a
    // loaded row named and no row names any more go.
    void writeTo(ConfigLines& out)
    {
        const std::tuple<QString, QString*, QStringList*> lists[] = {{kRS232, &out.SerialCount, &out.SerialLinks},
                                                                     {kUSB, &out.UsbCount, &out.UsbLinks},
                                                                     {kRJ45, &out.TcpCount, &out.TcpLinks}};
        for (const auto& [type, count, lines] : lists) {
            lines->clear();
            for (const Entry& e : entries_[type]) {
                moved_[type].push_back(e.named || e.keep ? int(lines->size()) : -1);
                if (e.named || e.keep)
                    lines->append(e.text);
            }
            *count = countLine(*count, lines->size());
            written_[type] = lines->size();
        }
    }

    // Field 5 of a row, the link reference, once the lists are written. A link the operator did not change
    // keeps its pair of the reference as read while its entry keeps its place, and so does a pair that
    // named no entry while it still names none; the whole field stays as read while both pairs do.
    QString reference(const PlacedRow& p) const
    {
        const QStringList read = p.loaded ? p.loaded->fields[5].split(QLatin1Char(',')) : QStringList();
        const bool sensor = !p.now.sensorType.isEmpty();
        if (same(read, p.keptLink, p.link, 0) && p.keptSensor && (!sensor || same(read, p.keptSensor, p.sensor, 2)))
            return p.loaded->fields[5];
        QString reference = pair(read, p.keptLink, p.link, 0);
        if (sensor)
            reference += QLatin1Char(',') + pair(read, p.keptSensor, p.sensor, 2);
        return reference;
    }

private:
    struct Entry {
        QString text;
        bool named = false; // a row names it
        bool keep = false;  // no loaded row named it: the rows cannot show it, it stays
    };

    int position(const Slot& s) const
    {
        const auto moved = moved_.find(s.first);
        return s.second >= 0 && moved != moved_.end() ? moved->second[size_t(s.second)] : s.second;
    }
    // Whether pair `first` of the reference as read names an entry of the lists as written.
    bool namesAnEntry(const QStringList& read, int first) const
    {
        const auto size = written_.find(read.value(first + 1));
        const double at = leadingNumber(read.value(first));
        return size != written_.end() && at >= 0 && at == std::floor(at) && at < size->second;
    }
    bool same(const QStringList& read, bool kept, const Slot& s, int first) const
    {
        if (!kept)
            return false;
        return s.second >= 0 ? position(s) == s.second : !namesAnEntry(read, first);
    }
    QString pair(const QStringList& read, bool kept, const Slot& s, int first) const
    {
        if (same(read, kept, s, first))
            return read.mid(first, 2).join(QLatin1Char(','));
        if (kept && s.second < 0) // an entry added since stands where it pointed: past the end again
            return QStringLiteral("%1,%2").arg(written_.at(read.value(first + 1))).arg(read.value(first + 1));
        return QStringLiteral("%1,%2").arg(position(s)).arg(s.first);
    }

    std::map<QString, std::vector<Entry>> entries_;
    std::map<QString, std::vector<int>> moved_;  // position as written of each entry; -1: gone
    std::map<QString, qsizetype> written_;       // entries written per list
};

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
    WrittenLists lists(read_, namedAtLoad_);
    std::vector<PlacedRow> rows;
    for (SetClass* r : rowsInOrder()) {
        PlacedRow p{rowLine(*r), loadedLine(*r)};
        p.keptLink = p.loaded && p.now.linkType == p.loaded->shown.linkType && p.now.link == p.loaded->shown.link;
        p.link = p.keptLink ? lists.name(p.loaded->link) : lists.place(p.now.linkType, p.now.link);
        p.keptSensor = p.loaded && p.now.sensorType == p.loaded->shown.sensorType &&
                       p.now.sensorLink == p.loaded->shown.sensorLink;
        if (!p.now.sensorType.isEmpty())
            p.sensor = p.keptSensor ? lists.name(p.loaded->sensor) : lists.place(p.now.sensorType, p.now.sensorLink);
        rows.push_back(p);
    }

    ConfigLines out = read_;
    lists.writeTo(out);
    out.DeviceCount = countLine(read_.DeviceCount, qsizetype(rows.size()));
    out.Devices.clear();
    for (const PlacedRow& p : rows) {
        QStringList fields;
        for (int k = 0; k < kDeviceFieldCount; ++k)
            fields << writtenField(p.loaded, p.now, k);
        fields[5] = lists.reference(p);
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
