// Machine: set-up, the two decoders' bookkeeping around the decoding modules, flags and alarm events,
// link state and health, the command stack, the getters that compute or check, and the logging members
// that hand the device's values to its DeviceLog.
#include "device/Machine.h"

#include "device/AsciiDecoding.h"
#include "shared/Jbus.h"
#include "platform/Clock.h"
#include "platform/LvError.h"
#include "platform/Messages.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <limits>

namespace lv {

namespace {

constexpr int kLinkLostAfter = 3;    // missed polls tolerated on a connected link
constexpr int kNoiseAfter = 5;       // bad replies tolerated before MachineNoise
constexpr Integer kCounterCap = 100; // ErrorTime and CRCErrorTime stop here
constexpr int kUnconnectedAlarm = 16;
constexpr int kErrorBase = 32;       // AlarmWord number of ErrorBits(0)
constexpr Long kIlluminationReply = 0xD002; // where the illuminance sensor's reply lands

EnumConnectType connectTypeOf(const QString& word)
{
    if (word == QLatin1String("USB"))
        return USB;
    if (word == QLatin1String("RJ45"))
        return RJ45;
    return RS232;
}

double checkedProduct(double a, double b)
{
    const double product = a * b;
    if (!std::isfinite(product))
        throw LvError(Overflow, QStringLiteral("%1 x %2").arg(a).arg(b));
    return product;
}

void checkIndex(int index, int upper)
{
    if (index < 0 || index > upper)
        throw LvError(SubscriptOutOfRange, QStringLiteral("index %1 outside 0..%2").arg(index).arg(upper));
}

} // namespace

Machine::Machine(QObject* parent)
    : QObject(parent)
{
}

void Machine::Init(const QString& TableName, Integer Machinemun, const QString& InHaaveSensor, Integer TempatureNum,
                   Integer IlluminationNum, const QString& SetStr, const QString& InMachineModel,
                   const QString& InHumanName, double InMoneyRate, double InCO2Rate, Integer InUPSNum)
{
    setup_.CO2Rate = InCO2Rate;
    setup_.MoneyRate = InMoneyRate;
    setup_.HumanName = InHumanName;
    setup_.MachineModel = InMachineModel;
    setup_.TableName = TableName;
    setup_.SensorType = 0;

    // Only the exact flag "T" means a sensor link; its addresses are kept only then.
    setup_.HaveSensor = InHaaveSensor == QLatin1String("T");
    setup_.AdjunctNum = setup_.HaveSensor ? 1 : 0;
    if (setup_.HaveSensor) {
        setup_.TempatureNum = TempatureNum;
        setup_.IlluminationNum = IlluminationNum;
    }

    if (const auto model = findModel(InMachineModel)) {
        setup_.MachineType = model->machineType;
        setup_.HaveBattery = model->haveBattery;
        if (model->machineType == HybridInverter)
            ++setup_.AdjunctNum; // the UPS part answers on a link of its own
    } else {
        // The message service never blocks a headless or service start.
        Messages::show(QStringLiteral("No Defind Model In FleetLink"), QStringLiteral("FleetLink"));
    }

    for (const QString& number : haveInfoList(setup_.MachineType, setup_.HaveSensor).split(QLatin1Char(',')))
        setup_.HaveInfo[size_t(number.toInt())] = true;

    setup_.UPSNum = InUPSNum;
    log_.CreateDeviceTables(TableName);
    setup_.MachineMun = Machinemun;

    Links.assign(size_t(setup_.AdjunctNum) + 1, ConnectObj{});
    answered_.assign(Links.size(), {});
    badRuns_.assign(Links.size(), {});
    fillLinks(SetStr);

    // Not connected until every link has answered; both copies set, so this raises no event.
    AlarmBits[kUnconnectedAlarm] = true;
    OldAlarmBits[kUnconnectedAlarm] = true;
}

void Machine::fillLinks(const QString& SetStr)
{
    const QStringList items = SetStr.split(QLatin1Char(','));
    auto item = [&items](int index) { return index < items.size() ? items[index] : QString(); };
    // A missing pair leaves line 0 and RS232; a line that is no 16-bit number leaves line 0.
    auto setLink = [&](int k, int pair) {
        ConnectObj& link = Links[size_t(k)];
        passOver([&] { link.MyLineMun = readInteger(item(pair)); });
        link.MyConnectType = connectTypeOf(item(pair + 1));
    };
    // The UPS part of a hybrid shares the inverter's line: links 0 and 1 both take the first pair.
    const bool hybrid = setup_.MachineType == HybridInverter;
    for (int k = 0; k <= setup_.AdjunctNum; ++k)
        setLink(k, !hybrid ? 2 * k : k <= 1 ? 0 : 2 * k - 2);
}

void Machine::PotocalToData(const QByteArray& InData, Long Adress, Integer LinkMun, Integer AnticipateLong)
{
    checkLink(LinkMun);
    // Our own copy: a handler of the events raised below may change the caller's array.
    const QByteArray reply = InData;
    switch (setup_.MachineType) {
    case JbusInverter:
    case HybridInverter:
        JbusToData(reply, Adress, LinkMun, AnticipateLong);
        break;
    case AsciiInverter:
    case AsciiBatteryInverter:
        AsciiToData(reply, LinkMun);
        break;
    }
}

void Machine::JbusToData(const QByteArray& InData, Long Adress, Integer LinkMun, Integer AnticipateLong)
{
    if (!isGoodJbusReply(InData, AnticipateLong)) {
        badReplyRun(LinkMun, QStringLiteral("failed check or length"));
        countBadReply(LinkMun);
        return;
    }
    if (const int from = uint8_t(InData[0]), polled = polledAddress(LinkMun, Adress); from != polled) {
        badReplyRun(LinkMun, QStringLiteral("from address %1, not %2").arg(from).arg(polled));
        countBadReply(LinkMun);
        return;
    }
    countGoodReply(LinkMun);

    const auto function = uint8_t(InData[1]);
    if (function == 3) {
        SetMemory(3, uint8_t(InData[2]), InData, RegisterImage::offsetFor(Adress));
        refreshed(LinkMun, Adress);
    }
    else if (function == 6)
        DelCommand(); // the device took the command on top of the stack

    // Every good reply, on whichever link, decodes the whole image again.
    if (const auto raw = decodeImageValues(JbusMemory, setup_.SensorType, values_); raw && !illuminanceHeldLogged_) {
        illuminanceHeldLogged_ = true;
        qWarning("Device %s: an irradiance reading of %d does not fit 16 bits; it is held at the limit (logged once)",
                 qPrintable(setup_.TableName), int(*raw));
    }
    markConnected(LinkMun);

    unpackFlagWords(JbusMemory, FlagWord::Alarm, AlarmBits);
    unpackFlagWords(JbusMemory, FlagWord::Error, ErrorBits);
    unpackFlagWords(JbusMemory, FlagWord::UpsStatus, UpsStatusBits);
    unpackFlagWords(JbusMemory, FlagWord::UpsAlarm, UpsAlarmBits);
    // Alarm flags 16..19 are the device's own: link state and three UPS conditions.
    AlarmBits[17] = UpsAlarmBits[0];
    AlarmBits[18] = UpsStatusBits[5];
    AlarmBits[19] = UpsStatusBits[15];
    AlarmBits[kUnconnectedAlarm] = !allLinksConnected();
    CheckAlarmChange();
}

void Machine::AsciiToData(const QByteArray& InData, Integer LinkMun)
{
    if (!isGoodAsciiReply(InData)) {
        badReplyRun(LinkMun, QStringLiteral("failed check"));
        countBadReply(LinkMun);
        return;
    }
    countGoodReply(LinkMun);

    QStringList fields;
    if (isAsciiNoiseReply(InData)) {
        // A reply marked as noise is good for the link but carries no values; the event comes every time,
        // the log line once per run of replies without values.
        badReplyRun(LinkMun, QStringLiteral("noise reply"));
        logNoise(LinkMun, QStringLiteral("noise reply"));
        emit MachineNoise(LinkMun);
    } else {
        fields = asciiFields(InData);
        decodeAsciiFields(fields, values_);
        refreshed(LinkMun, 0);
    }
    markConnected(LinkMun);
    AlarmBits[kUnconnectedAlarm] = !allLinksConnected();

    if (asciiStatusPresent(InData)) {
        const auto status = HexToBits(fields[0]);
        ErrorBits[1] = status[0];
        AlarmBits[15] = status[1];
    }
    CheckAlarmChange();
}

void Machine::LateReply(Integer LinkMun)
{
    badReplyRun(LinkMun, QStringLiteral("reply after its read"));
    countBadReply(LinkMun);
}

void Machine::countBadReply(Integer LinkMun)
{
    ConnectObj& link = this->link(LinkMun);
    link.CRCErrorTime = std::min<Integer>(link.CRCErrorTime + 1, kCounterCap);
    if (!link.ClickNoise && link.CRCErrorTime > kNoiseAfter) {
        // Marked before the event, so a handler that feeds another bad reply gets no second event.
        link.ClickNoise = true;
        logNoise(LinkMun, QStringLiteral("noise, %1 bad replies in a row").arg(link.CRCErrorTime));
        emit MachineNoise(LinkMun);
    }
}

void Machine::badReplyRun(Integer LinkMun, const QString& why)
{
    checkLink(LinkMun);
    BadRun& run = badRuns_[size_t(LinkMun)];
    ++run.replies;
    run.goodInARow.clear();
    if (run.running)
        return;
    run.running = true;
    run.since = now();
    qWarning().noquote() << QStringLiteral("Device %1 link %2: bad replies from %3 (%4); its values are not logged "
                                           "until good replies refresh them")
                                .arg(setup_.TableName).arg(LinkMun).arg(run.since.toDbText(), why);
}

void Machine::refreshed(Integer LinkMun, Long Adress)
{
    answered_[size_t(LinkMun)].insert(Adress);
    BadRun& run = badRuns_[size_t(LinkMun)];
    if (!run.running)
        return;
    run.goodInARow.insert(Adress);
    if (int(run.goodInARow.size()) < readStepsOfLink(LinkMun))
        return;
    qWarning().noquote() << QStringLiteral("Device %1 link %2: good replies again after %3 bad replies in %4 s")
                                .arg(setup_.TableName).arg(LinkMun).arg(run.replies)
                                .arg(now().seconds() - run.since.seconds());
    run = BadRun{};
}

void Machine::logNoise(Integer LinkMun, const QString& what)
{
    BadRun& run = badRuns_[size_t(LinkMun)];
    if (run.noiseLogged)
        return;
    run.noiseLogged = true;
    qWarning().noquote() << QStringLiteral("Device %1 link %2: %3").arg(setup_.TableName).arg(LinkMun).arg(what);
}

int Machine::polledAddress(Integer LinkMun, Long Adress) const
{
    if (LinkMun == 0)
        return setup_.MachineMun;
    if (LinkMun == 1 && setup_.MachineType == HybridInverter)
        return setup_.UPSNum;
    return Adress == kIlluminationReply ? setup_.IlluminationNum : setup_.TempatureNum;
}

void Machine::countGoodReply(Integer LinkMun)
{
    ConnectObj& link = this->link(LinkMun);
    link.ClickNoise = false;
    link.CRCErrorTime = 0;
    ClearErrorTime(LinkMun);
}

void Machine::markConnected(Integer LinkMun)
{
    if (link(LinkMun).IsConnect)
        return;
    ClearErrorTime(LinkMun);
    link(LinkMun).IsConnect = true;
    emit MachineConnect(LinkMun);
}

bool Machine::allLinksConnected() const
{
    return std::all_of(Links.begin(), Links.end(), [](const ConnectObj& l) { return l.IsConnect; });
}

void Machine::CheckAlarmChange()
{
    // Each remembered copy is updated before its event, so a handler that compares again (through
    // DisConnect) raises nothing twice; flags are re-read after every event.
    for (int i = 0; i < 32; ++i) {
        const bool now = AlarmBits[size_t(i)];
        if (now != OldAlarmBits[size_t(i)]) {
            OldAlarmBits[size_t(i)] = now;
            emit EventAlarm(Integer(i), now);
        }
    }
    for (int i = 0; i < 32; ++i) {
        const bool now = ErrorBits[size_t(i)];
        if (now != OldErrorBits[size_t(i)]) {
            OldErrorBits[size_t(i)] = now;
            emit EventAlarm(Integer(kErrorBase + i), now);
        }
    }
}

void Machine::AddToDataBase()
{
    log_.AddToDataBase(values_);
}

void Machine::RetryRawRow()
{
    log_.RetryRawRow();
}

void Machine::AddToDataBase1()
{
    log_.AddToDataBase1();
}

void Machine::AddEvent(const DateTime& InTime, Integer InMachineMun, Integer EventMun, bool InType)
{
    log_.AddEvent(InTime, InMachineMun, setup_.HumanName, EventMun, InType);
}

void Machine::Add5Min(const DateTime& InTime)
{
    log_.Add5Min(InTime, values_.Total_power);
}

void Machine::Add1HourS(const DateTime& InTime)
{
    log_.Add1HourS(InTime, values_.Total_power);
}

void Machine::TerminateMe()
{
    log_.TerminateMe();
}

void Machine::AddCommand(const QString& InCommand)
{
    if (Commands.size() >= std::numeric_limits<Integer>::max())
        throw LvError(Overflow, QStringLiteral("command stack full"));
    Commands.append(InCommand);
}

Integer Machine::GetCommandNum() const
{
    return Integer(Commands.size());
}

QString Machine::GetCommand() const
{
    return Commands.isEmpty() ? QString() : Commands.last();
}

QString Machine::DelCommand()
{
    if (!Commands.isEmpty())
        Commands.removeLast();
    return {};
}

void Machine::DisConnect(Integer LinkMun)
{
    link(LinkMun).IsConnect = false;
    answered_[size_t(LinkMun)].clear();
    AlarmBits[kUnconnectedAlarm] = true;
    ClearLinkData(LinkMun);
    emit MachineDisConnect(LinkMun);
    CheckAlarmChange();
}

void Machine::ClearLinkData(Integer LinkMun)
{
    const Integer type = setup_.MachineType;
    auto clear = [this, type](ValueGroup group) {
        values_.clear(group);
        // The Modbus types decode from the image on every reply of any link: clear the lost link's words
        // too, or the next reply of another link would bring its old readings back as live ones.
        if (type == JbusInverter || type == HybridInverter)
            clearImageOf(group, setup_.SensorType, JbusMemory);
    };
    switch (type) {
    case JbusInverter:
        clear(LinkMun == 0 ? ValueGroup::Inverter : ValueGroup::FirstSensor);
        break;
    case AsciiInverter:
    case AsciiBatteryInverter:
        // One reply carries everything, so every link feeds all of it.
        clear(ValueGroup::Inverter);
        clear(ValueGroup::AllSensors);
        break;
    case HybridInverter:
        clear(LinkMun == 0 ? ValueGroup::Inverter : LinkMun == 1 ? ValueGroup::Ups : ValueGroup::FirstSensor);
        break;
    }
}

void Machine::SetSensorType(Integer InType)
{
    setup_.SensorType = InType;
}

void Machine::GetAlarmAndError(AlarmFlags& Err) const
{
    for (size_t i = 0; i < 32; ++i) {
        Err[i] = AlarmBits[i];
        Err[i + kErrorBase] = ErrorBits[i];
    }
}

void Machine::GetUpsSTATUS(UpsFlags& Err) const
{
    Err = UpsStatusBits;
}

void Machine::GetUpsAlarm(UpsFlags& Err) const
{
    Err = UpsAlarmBits;
}

Single Machine::GetMachineMun() const
{
    return setup_.MachineMun;
}

EnumConnectType Machine::GetConnectType(Integer LinkMun) const
{
    return link(LinkMun).MyConnectType;
}

Single Machine::GetLineMun(Integer LinkMun) const
{
    return link(LinkMun).MyLineMun;
}

bool Machine::GetIsConnect(Integer LinkMun) const
{
    return link(LinkMun).IsConnect;
}

Single Machine::GetIllumination(Integer Index) const
{
    checkIndex(Index, 2);
    return values_.Illumination[size_t(Index)];
}

Single Machine::GetTemperature(Integer Index) const
{
    checkIndex(Index, 2);
    return values_.Temperature[size_t(Index)];
}

double Machine::GetSaveMoney() const
{
    return checkedProduct(setup_.MoneyRate, values_.Total_power);
}

double Machine::GetSaveCO2() const
{
    return checkedProduct(setup_.CO2Rate, values_.Total_power);
}

bool Machine::GetHaveInfomation(const QVariant& Index) const
{
    double number = 0; // an empty variant counts as 0
    if (Index.isValid()) {
        bool ok = false;
        number = Index.toDouble(&ok);
        if (!ok)
            throw LvError(TypeMismatch, QStringLiteral("value index %1").arg(Index.toString()));
    }
    const Long index = toLong(number);
    checkIndex(index, int(setup_.HaveInfo.size()) - 1);
    return setup_.HaveInfo[size_t(index)];
}

Single Machine::GetEffect() const
{
    Single inputs = values_.Input_power1 + values_.Input_power2;
    if (inputs == 0)
        inputs = 1;
    const Single effect = values_.Output_power / inputs * 100;
    if (!std::isfinite(effect))
        throw LvError(Overflow, QStringLiteral("efficiency of %1 over %2").arg(values_.Output_power).arg(inputs));
    return std::min<Single>(effect, 99);
}

Integer Machine::GetHealth() const
{
    const auto any = [](const FlagBits& bits) { return std::find(bits.begin(), bits.end(), true) != bits.end(); };
    if (any(ErrorBits))
        return 2;
    return any(AlarmBits) ? 1 : 0;
}

void Machine::AddErrorConnect(Integer LinkMun)
{
    ++link(LinkMun).ErrorTime;
    if (link(LinkMun).ErrorTime > kLinkLostAfter && link(LinkMun).IsConnect)
        DisConnect(LinkMun);
    // Re-read after DisConnect: its handlers have run.
    ConnectObj& after = link(LinkMun);
    after.ErrorTime = std::min(after.ErrorTime, kCounterCap);
}

void Machine::ClearErrorTime(Integer LinkMun)
{
    link(LinkMun).ErrorTime = 0;
}

void Machine::SetMemory(Long InPoint, Integer mun, const QByteArray& Mem, Long JbusPoint)
{
    JbusMemory.copyIn(Mem, InPoint, mun, JbusPoint);
}

void Machine::GetMemory(Integer Point, Integer mun, QByteArray& Mem) const
{
    JbusMemory.copyOut(Point, mun, Mem);
}

void Machine::checkLink(Integer LinkMun) const
{
    checkIndex(LinkMun, int(Links.size()) - 1);
}

ConnectObj& Machine::link(Integer LinkMun)
{
    checkLink(LinkMun);
    return Links[size_t(LinkMun)];
}

const ConnectObj& Machine::link(Integer LinkMun) const
{
    checkLink(LinkMun);
    return Links[size_t(LinkMun)];
}

bool Machine::ReplyPassesCheck(const QByteArray& reply) const
{
    switch (GetMachine_Type()) {
    case AsciiInverter:
    case AsciiBatteryInverter:
        return isGoodAsciiReply(reply);
    default:
        return JbusCheckCrc(reply);
    }
}

int Machine::readStepsOfLink(Integer LinkMun) const
{
    switch (setup_.MachineType) {
    case AsciiInverter:
    case AsciiBatteryInverter:
        return 1;
    case HybridInverter:
        return LinkMun <= 1 ? 3 : 2; // inverter part, UPS part, then sensors
    default:
        return LinkMun == 0 ? 3 : 2; // inverter, then sensors
    }
}

bool Machine::ValuesKnownWrong() const
{
    if (Links.empty())
        return true; // never set up
    for (size_t k = 0; k < Links.size(); ++k)
        if (Links[k].IsConnect && (badRuns_[k].running || int(answered_[k].size()) < readStepsOfLink(Integer(k))))
            return true;
    return false;
}

} // namespace lv
