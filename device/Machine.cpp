// Machine: set-up, the two decoders' bookkeeping around the decoding modules, flags and alarm events,
// link state and health, the command stack, the getters that compute or check, and the logging members
// that hand the device's values to its DeviceLog.
#include "device/Machine.h"

#include "platform/Clock.h"
#include "platform/LvError.h"
#include "platform/Messages.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <limits>

namespace lv {

namespace {

// Takes the replies of one device, link by link, and keeps its values, flags and link state,
// raising events when they change. Init must run first: it picks the protocol and sizes the
// per-link lists. PotocalToData then tests a reply, counts it as good or bad, has the protocol
// decode it, marks the link connected and compares the flags; missed polls go through
// AddErrorConnect to DisConnect, which undoes this. State is changed before the event that tells
// of it, because a handler may call back into the object. The logging members pass the current
// values on to log_.
constexpr int kLinkLostAfter = 3;    // missed polls tolerated on a connected link
constexpr int kNoiseAfter = 5;       // bad replies tolerated before MachineNoise
// Well above both limits, so stopping here hides no crossing and a dead line cannot overflow the
// counters.
constexpr Integer kCounterCap = 100; // ErrorTime and CRCErrorTime stop here
constexpr int kUnconnectedAlarm = 16;
// ErrorBits[5], for example, is number 37, both in events and in GetAlarmAndError.
constexpr int kErrorBase = 32;       // AlarmWord number of ErrorBits(0)

// The comparison is exact: "usb", an empty word or anything else unknown gives RS232.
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
    // Two finite factors can still exceed the range of a double; the test also catches NaN.
    const double product = a * b;
    if (!std::isfinite(product))
        throw LvError(Overflow, QStringLiteral("%1 x %2").arg(a).arg(b));
    return product;
}

// Both ends are valid. An empty list gives upper = -1, so even index 0 throws.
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

// The steps build on one another: the sensor flag and the protocol decide the number of links,
// that number sizes the lists, and fillLinks writes into them.
void Machine::Init(const QString& TableName, Integer Machinemun, const QString& InHaaveSensor, Integer TempatureNum,
                   Integer IlluminationNum, const QString& SetStr, const QString& InMachineModel,
                   const QString& InHumanName, double InMoneyRate, double InCO2Rate, Integer InUPSNum,
                   LogPass* tables)
{
    setup_.CO2Rate = InCO2Rate;
    setup_.MoneyRate = InMoneyRate;
    setup_.HumanName = InHumanName;
    setup_.MachineModel = InMachineModel;
    setup_.TableName = TableName;
    setup_.SensorType = 0;

    // Only the exact flag "T" means a sensor link; its addresses are kept only then.
    setup_.HaveSensor = InHaaveSensor == QLatin1String("T");
    // AdjunctNum counts the links beyond link 0. A sensor plus two parts on the main line gives 1
    // + 1 = 2, so links 0..2.
    setup_.AdjunctNum = setup_.HaveSensor ? 1 : 0;
    if (setup_.HaveSensor) {
        setup_.TempatureNum = TempatureNum;
        setup_.IlluminationNum = IlluminationNum;
    }

    // An unknown model does not stop the set-up; it goes on with the protocol_ and machine type
    // already in place.
    if (const auto model = findModel(InMachineModel)) {
        setup_.MachineType = model->machineType;
        setup_.HaveBattery = model->haveBattery;
        protocol_ = &protocolOf(model->machineType);
        // Every further part on link 0's line (a hybrid's UPS part) answers on a link of its own.
        setup_.AdjunctNum += Integer(protocol_->partsOnMainLine() - 1);
    } else {
        // The message service never blocks a headless or service start.
        Messages::show(QStringLiteral("No Defind Model In FleetLink"), QStringLiteral("FleetLink"));
    }

    // The list holds value numbers, so "0,3" switches on entries 0 and 3. They must be valid
    // indexes of HaveInfo, as this access is not checked.
    for (const QString& number : protocol_->valueList(setup_.HaveSensor).split(QLatin1Char(',')))
        setup_.HaveInfo[size_t(number.toInt())] = true;

    setup_.UPSNum = InUPSNum;
    log_.CreateDeviceTables(TableName, tables);
    setup_.MachineMun = Machinemun;

    // The three lists have the same length, which is why checkLink, testing Links alone, also
    // covers answered_ and badRuns_.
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
    // The text is a run of pairs, line number then connection type, as in "3,RS232,7,RJ45".
    const QStringList items = SetStr.split(QLatin1Char(','));
    auto item = [&items](int index) { return index < items.size() ? items[index] : QString(); };
    // A missing pair leaves line 0 and RS232; a line that is no 16-bit number leaves line 0.
    auto setLink = [&](int k, int pair) {
        ConnectObj& link = Links[size_t(k)];
        passOver([&] { link.MyLineMun = readInteger(item(pair)); });
        link.MyConnectType = connectTypeOf(item(pair + 1));
    };
    // The parts on link 0's line (a hybrid's UPS part) share its pair; each further link takes the next.
    const int onMainLine = protocol_->partsOnMainLine();
    // With one part on the main line, link 1 reads from item 2 * (1 - 1 + 1) = 2. With two parts,
    // links 0 and 1 both read from item 0 and link 2 from item 2.
    for (int k = 0; k <= setup_.AdjunctNum; ++k)
        setLink(k, k < onMainLine ? 0 : 2 * (k - onMainLine + 1));
}

// A faulty reply changes only the bad-reply bookkeeping: values, flags and connection state stay
// as they were, and the missed-poll count is not touched.
void Machine::PotocalToData(const QByteArray& InData, Long Adress, Integer LinkMun, Integer AnticipateLong)
{
    // Throws before anything changes; later steps index the per-link lists without a test of their
    // own.
    checkLink(LinkMun);
    // Our own copy: a handler of the events raised below may change the caller's array.
    const QByteArray reply = InData;
    const ReplyContext request{LinkMun, Adress, AnticipateLong};
    if (const QString fault = protocol_->replyFault(reply, request, Addresses()); !fault.isEmpty()) {
        // The run is opened before counting, so a MachineNoise handler that asks ValuesKnownWrong
        // about a connected link already gets true.
        badReplyRun(LinkMun, fault);
        countBadReply(LinkMun);
        return;
    }
    countGoodReply(LinkMun);

    DecodeTarget device = target();
    if (protocol_->isNoiseReply(reply)) {
        // A reply marked as noise is good for the link but carries no values; the event comes every time,
        // the log line once per run of replies without values.
        badReplyRun(LinkMun, QStringLiteral("noise reply"));
        logNoise(LinkMun, QStringLiteral("noise reply"));
        emit MachineNoise(LinkMun);
    } else {
        const Decoded decoded = protocol_->decode(reply, request, device);
        if (decoded.refreshedStep)
            refreshed(LinkMun, *decoded.refreshedStep);
        // The command leaves the stack only once the device has taken it; until then GetCommand
        // goes on returning it.
        if (decoded.commandTaken)
            DelCommand();
        if (decoded.heldIrradiance && !illuminanceHeldLogged_) {
            illuminanceHeldLogged_ = true;
            qWarning("Device %s: an irradiance reading of %d does not fit 16 bits; it is held at the limit (logged once)",
                     qPrintable(setup_.TableName), int(*decoded.heldIrradiance));
        }
    }
    // Comes after decoding, so a MachineConnect handler sees the new values and not the zeros of
    // the lost link.
    markConnected(LinkMun);
    // Worked out after the event above, whose handler may have disconnected a link.
    AlarmBits[kUnconnectedAlarm] = !allLinksConnected();
    protocol_->readFlags(reply, device);
    // One comparison covers both the unconnected alarm and the flags just read.
    CheckAlarmChange();
}

DecodeTarget Machine::target()
{
    return DecodeTarget{values_, JbusMemory, AlarmBits, ErrorBits, UpsStatusBits, UpsAlarmBits, setup_.SensorType};
}

DeviceAddresses Machine::Addresses() const
{
    return DeviceAddresses{double(setup_.MachineMun), setup_.TempatureNum, setup_.IlluminationNum, setup_.UPSNum, setup_.HaveSensor};
}

// Counts as a bad reply although its content is not looked at; no value changes.
void Machine::LateReply(Integer LinkMun)
{
    badReplyRun(LinkMun, QStringLiteral("reply after its read"));
    countBadReply(LinkMun);
}

void Machine::countBadReply(Integer LinkMun)
{
    ConnectObj& link = this->link(LinkMun);
    link.CRCErrorTime = std::min<Integer>(link.CRCErrorTime + 1, kCounterCap);
    // The sixth bad reply in a row raises the event. ClickNoise then holds back further ones until
    // countGoodReply resets it.
    if (!link.ClickNoise && link.CRCErrorTime > kNoiseAfter) {
        // Marked before the event, so a handler that feeds another bad reply gets no second event.
        link.ClickNoise = true;
        logNoise(LinkMun, QStringLiteral("noise, %1 bad replies in a row").arg(link.CRCErrorTime));
        emit MachineNoise(LinkMun);
    }
}

// A run starts at the first bad reply and ends in refreshed, not at the next good reply: one good
// reply renews only part of the values. While it lasts on a connected link, ValuesKnownWrong is
// true.
void Machine::badReplyRun(Integer LinkMun, const QString& why)
{
    checkLink(LinkMun);
    BadRun& run = badRuns_[size_t(LinkMun)];
    ++run.replies;
    // Steps read before this reply no longer count towards ending the run.
    run.goodInARow.clear();
    if (run.running)
        return;
    run.running = true;
    run.since = now();
    qWarning().noquote() << QStringLiteral("Device %1 link %2: bad replies from %3 (%4); its values are not logged "
                                           "until good replies refresh them")
                                .arg(setup_.TableName).arg(LinkMun).arg(run.since.toDbText(), why);
}

// Called for replies that renewed the values of one read step, with Adress naming the step. With
// three steps, the sequence bad, A, B, bad needs A, B and C again before the run ends.
void Machine::refreshed(Integer LinkMun, Long Adress)
{
    // Unlike goodInARow this survives bad replies; DisConnect empties it.
    answered_[size_t(LinkMun)].insert(Adress);
    BadRun& run = badRuns_[size_t(LinkMun)];
    if (!run.running)
        return;
    run.goodInARow.insert(Adress);
    // Distinct addresses are counted, so reading one step repeatedly does not end the run.
    if (int(run.goodInARow.size()) < protocol_->readSteps(LinkMun))
        return;
    qWarning().noquote() << QStringLiteral("Device %1 link %2: good replies again after %3 bad replies in %4 s")
                                .arg(setup_.TableName).arg(LinkMun).arg(run.replies)
                                .arg(now().seconds() - run.since.seconds());
    // Also resets noiseLogged, so the next run may log its noise again.
    run = BadRun{};
}

void Machine::logNoise(Integer LinkMun, const QString& what)
{
    BadRun& run = badRuns_[size_t(LinkMun)];
    // A good reply without a full refresh resets ClickNoise but not this mark, so within one run
    // the event can come again while the log line does not.
    if (run.noiseLogged)
        return;
    run.noiseLogged = true;
    qWarning().noquote() << QStringLiteral("Device %1 link %2: %3").arg(setup_.TableName).arg(LinkMun).arg(what);
}

// Both counters measure failures in a row, so a single good reply restarts them.
void Machine::countGoodReply(Integer LinkMun)
{
    ConnectObj& link = this->link(LinkMun);
    link.ClickNoise = false;
    link.CRCErrorTime = 0;
    ClearErrorTime(LinkMun);
}

void Machine::markConnected(Integer LinkMun)
{
    // Only the change from lost to connected raises the event, not every good reply.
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

// Raises EventAlarm with true when a flag comes and false when it goes: alarms as 0..31, errors as
// 32..63. ErrorBits[3] turning on gives event 35 with true. The UPS flags are not compared here.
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

void Machine::AddToDataBase(LogPass* pass, std::optional<DateTime> slot)
{
    // A given slot is used as the row's time; without one it is the current time.
    log_.AddToDataBase(values_, slot.value_or(now()), pass);
}

void Machine::RetryRawRow(LogPass* pass)
{
    log_.RetryRawRow(pass);
}

void Machine::AddToDataBase1()
{
    log_.AddToDataBase1();
}

void Machine::AddEvent(const DateTime& InTime, Integer InMachineMun, Integer EventMun, bool InType)
{
    // The machine number comes from the caller, the name from this device's set-up.
    log_.AddEvent(InTime, InMachineMun, setup_.HumanName, EventMun, InType);
}

void Machine::Add5Min(const DateTime& InTime, LogPass* pass)
{
    // Total_power is kept when a link is lost, so the energy counter handed over here and in
    // Add1HourS does not drop to 0 during an outage.
    log_.Add5Min(InTime, values_.Total_power, pass);
}

void Machine::Add1HourS(const DateTime& InTime, LogPass* pass)
{
    log_.Add1HourS(InTime, values_.Total_power, pass);
}

void Machine::TerminateMe()
{
    log_.TerminateMe();
}

void Machine::AddCommand(const QString& InCommand)
{
    // Keeps the size within Integer, on which the cast in GetCommandNum relies.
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
    // The newest command comes first. An empty string stands for an empty stack.
    return Commands.isEmpty() ? QString() : Commands.last();
}

// Returns an empty string, not the removed command; a caller that needs the text must take it from
// GetCommand beforehand.
QString Machine::DelCommand()
{
    if (!Commands.isEmpty())
        Commands.removeLast();
    return {};
}

// Values are cleared and the unconnected alarm is set before the first event, so handlers see the
// finished state. A call for a link that is already down repeats the event.
void Machine::DisConnect(Integer LinkMun)
{
    link(LinkMun).IsConnect = false;
    // Otherwise ValuesUnknown would take the zeros for read values after a reconnect, before every
    // step has been read again.
    answered_[size_t(LinkMun)].clear();
    AlarmBits[kUnconnectedAlarm] = true;
    ClearLinkData(LinkMun);
    emit MachineDisConnect(LinkMun);
    // Reports alarm 16, unless it was already on because of another link.
    CheckAlarmChange();
}

void Machine::ClearLinkData(Integer LinkMun)
{
    DecodeTarget device = target();
    protocol_->clearLink(LinkMun, device);
}

void Machine::SetSensorType(Integer InType)
{
    setup_.SensorType = InType;
}

// Alarms fill 0..31 and errors 32..63, the same numbers EventAlarm uses.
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
        // Text that holds a number is accepted, so "3" works like 3, while "abc" throws
        // TypeMismatch.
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
    // An output of 4.5 over inputs of 2.5 and 2.5 gives 90. With no input the divisor becomes 1,
    // which avoids a division by zero and gives 0 for an idle device.
    Single inputs = values_.Input_power1 + values_.Input_power2;
    if (inputs == 0)
        inputs = 1;
    const Single effect = values_.Output_power / inputs * 100;
    // Must come before the cap, which would turn infinity into a plausible 99.
    if (!std::isfinite(effect))
        throw LvError(Overflow, QStringLiteral("efficiency of %1 over %2").arg(values_.Output_power).arg(inputs));
    // An output of 5.1 over 5 would be 102 and is returned as 99.
    return std::min<Single>(effect, 99);
}

// Errors outrank alarms: 2 for any error, 1 for alarms alone, 0 for neither. The unconnected alarm
// counts too, so a device just set up starts at 1.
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
    // The fourth miss in a row drops the link. Further misses find IsConnect false and raise no
    // second event.
    if (link(LinkMun).ErrorTime > kLinkLostAfter && link(LinkMun).IsConnect)
        DisConnect(LinkMun);
    // Re-read after DisConnect: its handlers have run.
    ConnectObj& after = link(LinkMun);
    // The count may reach 101 for a moment and is brought back to 100 here.
    after.ErrorTime = std::min(after.ErrorTime, kCounterCap);
}

void Machine::ClearErrorTime(Integer LinkMun)
{
    link(LinkMun).ErrorTime = 0;
}

void Machine::SetMemory(Long InPoint, Integer mun, const QByteArray& Mem, Long JbusPoint)
{
    // Changes the image only; the decoded values follow at the next decode.
    JbusMemory.copyIn(Mem, InPoint, mun, JbusPoint);
}

void Machine::GetMemory(Integer Point, Integer mun, QByteArray& Mem) const
{
    JbusMemory.copyOut(Point, mun, Mem);
}

void Machine::checkLink(Integer LinkMun) const
{
    // Before Init there are no links, so every number throws.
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

bool Machine::ValuesKnownWrong() const
{
    if (ValuesUnknown())
        return true;
    // Links that are down are skipped, even in a bad run: their values were cleared and are not
    // old readings.
    for (size_t k = 0; k < Links.size(); ++k)
        if (Links[k].IsConnect && badRuns_[k].running)
            return true;
    return false;
}

bool Machine::ValuesUnknown() const
{
    if (Links.empty())
        return true; // never set up
    // A connected link with three read steps of which two have answered still makes the values
    // unknown. Links that are down do not count.
    for (size_t k = 0; k < Links.size(); ++k)
        if (Links[k].IsConnect && int(answered_[k].size()) < protocol_->readSteps(Integer(k)))
            return true;
    return false;
}

} // namespace lv
