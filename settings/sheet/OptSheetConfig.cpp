// The row list's side of Config.qcf: rebuilding the rows from the file's text and building the device
// part of the file from the rows, both through the one description of the file (shared/ConfigFile).
#include "settings/sheet/OptSheetObj.h"

#include "platform/LvError.h"
#include "settings/row/SetClass.h"
#include "shared/ConfigFile.h"

namespace lv {

namespace {

const QString kRS232 = QStringLiteral("RS232");
const QString kUSB = QStringLiteral("USB");
const QString kRJ45 = QStringLiteral("RJ45");

// The three link lists as the rows know them: one link string per entry, e.g. "2&9600,n,8,1".
struct LinkLists {
    QStringList serial;
    QStringList usb;
    QStringList tcp;

    QStringList* of(const QString& type)
    {
        if (type == kRS232)
            return &serial;
        if (type == kUSB)
            return &usb;
        if (type == kRJ45)
            return &tcp;
        return nullptr;
    }
    // The position of `link` in the list of `type`, appended when no entry equals it.
    int place(const QString& type, const QString& link)
    {
        QStringList* list = of(type);
        if (!list)
            return -1;
        int at = int(list->indexOf(link));
        if (at < 0) {
            list->append(link);
            at = int(list->size()) - 1;
        }
        return at;
    }
};

struct Link {
    QString type;
    QString config;
};

// The link that sub-fields `position` and `type` of a link reference name. A type word that is none of
// the three, or a position outside its list, gives the first serial port: the row then shows a link the
// operator can repair.
Link referencedLink(LinkLists& lists, const QStringList& reference, int position, int type)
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
    return {word, (*list)[qsizetype(at)]};
}

// A link string split into the two fields of its list line.
std::pair<Integer, QString> linkFields(const QString& link)
{
    const qsizetype amp = link.indexOf(QLatin1Char('&'));
    return {readInteger(link.left(amp)), amp < 0 ? QString() : link.mid(amp + 1)};
}

} // namespace

void OptSheetObj::LoadSet(const QString& ConfigTxt)
{
    const ConfigRead read = readConfigText(ConfigTxt);
    if (read.failure)
        throw *read.failure;
    if (!read.TcpCount || *read.MachineMax < 0 || *read.SerialCount < 0 || *read.UsbCount < 0 || *read.TcpCount < 0)
        throw LvError(SubscriptOutOfRange, QStringLiteral("Config.qcf: a negative count"));

    const ConfigFile& file = read.file;
    LinkLists lists;
    for (const SerialLine& s : file.SerialLinks)
        lists.serial << QStringLiteral("%1&%2").arg(s.Port).arg(s.Settings);
    for (const UsbLine& u : file.UsbLinks)
        lists.usb << QStringLiteral("%1&%2").arg(u.VendorId).arg(u.ProductId);
    for (const TcpLine& t : file.TcpLinks)
        lists.tcp << QStringLiteral("%1&%2").arg(t.Port).arg(t.Host);

    for (const DeviceLine& d : file.Devices) {
        const QStringList reference = d.Links.split(QLatin1Char(','));
        const Link link = referencedLink(lists, reference, 0, 1);
        const Link sensor = d.HaveSensor == QLatin1String("T") ? referencedLink(lists, reference, 2, 3)
                                                               : Link{kRS232, QStringLiteral("COM1")};
        AddPanel(d.Number, d.TableName, d.HumanName, d.Model, link.type, link.config, d.HaveSensor, d.TemperatureNum,
                 d.IlluminationNum, sensor.type, sensor.config, d.UPSNum);
    }
    HaveChange = false;
    SetFont(fontName_);
}

ConfigFile OptSheetObj::setupFile() const
{
    ConfigFile file;
    LinkLists lists;
    for (SetClass* r : rowsInOrder()) {
        DeviceLine d;
        d.TableName = r->getTableName();
        d.Number = r->getMachineNum();
        d.Model = r->getMachineType();
        d.HumanName = r->getMachineName();
        const QString type = r->getConnectType();
        QString reference = QStringLiteral("%1,%2").arg(lists.place(type, r->getConnectConfig())).arg(type);
        if (r->getHaveSensor()) {
            const QString sensorType = r->getSensorConnectType();
            reference += QStringLiteral(",%1,%2").arg(lists.place(sensorType, r->getSensorConnectConfig())).arg(sensorType);
            d.HaveSensor = QStringLiteral("T");
            d.TemperatureNum = r->getTempatureNum();
            d.IlluminationNum = r->getIlluminationNum();
        } else {
            d.HaveSensor = QStringLiteral("F");
            d.TemperatureNum = 1;
            d.IlluminationNum = 1;
        }
        d.Links = reference;
        d.MoneyRate = MoneyRate;
        d.CO2Rate = Co2Rate;
        d.UPSNum = d.Model == QLatin1String("Hybrid") ? r->GetUpsNum() : Integer(-1);
        file.Devices.push_back(d);
    }
    for (const QString& link : lists.serial) {
        const auto [port, settings] = linkFields(link);
        file.SerialLinks.push_back({port, settings});
    }
    for (const QString& link : lists.usb) {
        const auto [vendor, product] = linkFields(link);
        file.UsbLinks.push_back({vendor, readInteger(product)});
    }
    for (const QString& link : lists.tcp) {
        const auto [port, host] = linkFields(link);
        file.TcpLinks.push_back({port, host});
    }
    return file;
}

QString OptSheetObj::GetSetupString() const
{
    // The file's text without its first two lines (poll interval and save period).
    const QString text = configText(setupFile());
    return text.mid(text.indexOf(QStringLiteral("\r\n"), text.indexOf(QStringLiteral("\r\n")) + 2) + 2);
}

} // namespace lv
