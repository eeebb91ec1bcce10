// Device events of the main window.
#include "service/DeviceEvents.h"

#include "platform/Clock.h"
#include "platform/FormOpen.h"
#include "platform/LvError.h"
#include "device/Machine.h"
#include "shared/NotificationCommands.h"
#include "service/NumberText.h"

#include <algorithm>

namespace lv {

namespace {

// Turns device signals into stored events, messages, a plant-wide level and debug lines.
// `connectMachine` ties each device's signals to its array index, and the handlers use that index
// to find the device again through `machines_`. An alarm passes through storing, mailing and
// texting before the level is worked out anew; link events go through `addDebugLine`.
constexpr int kRaisedTextBase = 100;  // language text of raised flag i: 100 + i
constexpr int kClearedTextBase = 278; // of cleared flag i: 278 + i
constexpr int kDateLabel = 214, kNumberLabel = 215, kNameLabel = 216, kEventLabel = 217;
constexpr int kMonitorWindow = 1;

// Date and time as the debug lines and the mail show them: "2024/5/6 13:05:09" on every machine.
QString eventTime(const DateTime& at)
{
    return at.toDbText();
}

} // namespace

// Settings and texts are held by reference, so both must outlive this object.
DeviceEvents::DeviceEvents(MachineList machines, const SettingsGlobals& settings, const LangTextArray& LangText,
                           QObject* parent)
    : QObject(parent)
    , machines_(std::move(machines))
    , settings_(settings)
    , LangText_(LangText)
{
}

// The index is captured by value, so the device must keep its array position afterwards. Connect
// each device once: a second call would store and send each alarm twice.
void DeviceEvents::connectMachine(Machine& machine, int index)
{
    connect(&machine, &Machine::EventAlarm, this, [this, index](Integer alarm, bool stage) {
        guardBoundary("EventAlarm", [&] { EventAlarm(index, alarm, stage); });
    }, Qt::DirectConnection);
    connect(&machine, &Machine::MachineConnect, this, [this, index](Integer link) {
        guardBoundary("MachineConnect", [&] { MachineConnect(index, link); });
    }, Qt::DirectConnection);
    connect(&machine, &Machine::MachineDisConnect, this, [this, index](Integer link) {
        guardBoundary("MachineDisConnect", [&] { MachineDisConnect(index, link); });
    }, Qt::DirectConnection);
    connect(&machine, &Machine::MachineNoise, this, [this, index](Integer link) {
        guardBoundary("MachineNoise", [&] { MachineNoise(index, link); });
    }, Qt::DirectConnection);
}

Machine& DeviceEvents::element(int index) const
{
    // The list is a fresh vector of pointers; the reference returned is to the device itself, so
    // it stays good after the vector is gone.
    const std::vector<Machine*> machines = machines_();
    if (index < 0 || size_t(index) >= machines.size())
        throw LvError(SubscriptOutOfRange, QStringLiteral("Machine(%1) of %2").arg(index).arg(machines.size()));
    return *machines[size_t(index)];
}

// Flag 3 takes text 103 when raised and 281 when cleared. The index is not checked here;
// EventAlarm checks it before the text is built.
QString DeviceEvents::eventText(Integer AlarmIndex, bool Stage) const
{
    return LangText_[size_t((Stage ? kRaisedTextBase : kClearedTextBase) + AlarmIndex)];
}

QString DeviceEvents::mailBody(const Machine& machine, Integer AlarmIndex, bool Stage, const DateTime& at) const
{
    // Both places are filled by one two-argument call, so a device name that contains "%1" or "%2"
    // is kept as it is.
    const QString line = QStringLiteral("%1:\t%2\r\n");
    return line.arg(LangText_[kDateLabel], eventTime(at))
           + line.arg(LangText_[kNumberLabel], generalNumberText(machine.GetMachineMun(), 7))
           + line.arg(LangText_[kNameLabel], machine.GetHumanName())
           + line.arg(LangText_[kEventLabel], eventText(AlarmIndex, Stage));
}

QString DeviceEvents::smsText(const Machine& machine, Integer AlarmIndex, bool Stage) const
{
    return LangText_[kNameLabel] + QLatin1Char(':') + machine.GetHumanName() + QStringLiteral("  ") + LangText_[kEventLabel]
           + QStringLiteral(":\t") + eventText(AlarmIndex, Stage) + QStringLiteral("\r\n");
}

void DeviceEvents::EventAlarm(int index, Integer AlarmIndex, bool Stage)
{
    // Checked before any step, because the number goes on to index the two settings arrays and the
    // language texts.
    if (AlarmIndex < 0 || AlarmIndex >= kAlarmFlagCount)
        throw LvError(SubscriptOutOfRange, QStringLiteral("alarm flag %1").arg(AlarmIndex));
    Machine& d = element(index);
    // Taken once, so the event row and the mail carry the same time.
    const DateTime at = now();

    passOver([&] { d.AddEvent(at, toInteger(d.GetMachineMun()), AlarmIndex, Stage); });
    const Integer language = settings_.LanguageIndex;
    if (settings_.MailAlarmFlags[size_t(AlarmIndex)])
        passOver([&] {
            Processes::start(epistraStart(settings_.MailFields, mailBody(d, AlarmIndex, Stage, at), false, language));
        });
    if (settings_.SmsAlarmFlags[size_t(AlarmIndex)])
        passOver([&] { Processes::start(textSenderStart(settings_.SmsFields, smsText(d, AlarmIndex, Stage), false, language)); });

    // All devices count, not just the one that raised the event: with healths 1, 3 and 2 the level
    // is 3, and it falls to 2 once the second device is back at 1.
    Integer worst = 0;
    for (Machine* m : machines_())
        worst = std::max(worst, m->GetHealth());
    if (worst != StatusLevel_) {
        // Stored before the signal, so a receiver that reads StatusLevel() gets the new level.
        StatusLevel_ = worst;
        emit StatusLevelChanged(StatusLevel_);
    }
    // Asked on each alarm event, even when the level has not moved.
    if (FormOpen::isSet(kMonitorWindow))
        emit ReNewBar();
}

// Link 0 is left out of the line: device 2 gives "2024/5/6 13:05:09Machine2Connect", while its
// link 1 gives "Machine2Adjunct1Connect" after the time.
void DeviceEvents::addDebugLine(int index, Integer LinkIndex, const char* linkWord, const char* eventWord)
{
    QString line = eventTime(now()) + QStringLiteral("Machine") + QString::number(index);
    if (LinkIndex != 0)
        line += QLatin1String(linkWord) + QString::number(LinkIndex);
    emit DebugLine(line + QLatin1String(eventWord));
}

void DeviceEvents::MachineConnect(int index, Integer LinkIndex)
{
    addDebugLine(index, LinkIndex, "Adjunct", "Connect");
}

void DeviceEvents::MachineDisConnect(int index, Integer LinkIndex)
{
    addDebugLine(index, LinkIndex, "Adjunct", "Disconnect");
    // Done whichever link dropped, not just link 0.
    element(index).Stage = 0;
}

void DeviceEvents::MachineNoise(int index, Integer LinkIndex)
{
    addDebugLine(index, LinkIndex, "Adjnuct", "noise single");
}

} // namespace lv
