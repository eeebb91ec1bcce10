// The main window's answers to the four events of its Machine array. A flag that rises or falls
// (EventAlarm) becomes an event row, an e-mail and an SMS when the flag's settings ask for them (on both
// edges), moves StatusLevel, the level the tray icon shows, to the worst health of the plant, and renews
// the monitor window's tabs while that window is open. Connects, disconnects and noise become debug lines;
// a disconnect also sends the device's poll back to its first stage.
//
// The handlers run inside the Machine call that raised the event and call back into that Machine. The
// main program reacts to the signals: SetTrayStatus, ReNewBar and the debug list are its own.
#pragma once

#include "platform/DateTime.h"
#include "shared/LanguageTexts.h"
#include "service/MachineList.h"
#include "shared/SettingsGlobals.h"
#include "platform/Values.h"

#include <QObject>
#include <QString>

namespace lv {

class Machine;

class DeviceEvents : public QObject {
    Q_OBJECT
public:
    // `settings` and `LangText` are read at each event, so changed settings and a new language apply to
    // the next one.
    DeviceEvents(MachineList machines, const SettingsGlobals& settings, const LangTextArray& LangText,
                 QObject* parent = nullptr);

    // The health level that the tray icon shows: 1 from start-up, then the highest GetHealth of the array
    // after each alarm event (StatusLevelChanged when it moves).
    const Integer& StatusLevel() const { return StatusLevel_; }
    // Start-up's level, set without a signal: the tray icon, added later, shows the level it finds.
    void setStatusLevel(Integer level) { StatusLevel_ = level; }

    // Connects the four events of `machine`, element `index` of the Machine array, to the handlers below
    // (direct connections, each behind the event-loop boundary).
    void connectMachine(Machine& machine, int index);

    // Event row, e-mail, SMS, StatusLevel and tray, tab renewal. AlarmIndex is the AlarmWord number 0..63
    // (error 9 outside), Stage the flag's new state. Each step stands alone: a row that cannot be written
    // or a program that cannot be started (logged where it is started) leaves the later steps running.
    void EventAlarm(int index, Integer AlarmIndex, bool Stage);
    void MachineConnect(int index, Integer LinkIndex);
    // The debug line, then the element's Stage := 0, so the poll loop sends the device a fresh request.
    void MachineDisConnect(int index, Integer LinkIndex);
    void MachineNoise(int index, Integer LinkIndex);

signals:
    // StatusLevel changed: the main program calls SetTrayStatus(level).
    void StatusLevelChanged(lv::Integer level);
    // An alarm event while the monitor window is open (FormOpen(1)): the main program calls its ReNewBar.
    void ReNewBar();
    // A line for the top of the debug list List1 of the main window (newest first).
    void DebugLine(const QString& line);

private:
    Machine& element(int index) const;
    // The language text of the flag's new state: 100 + i raised, 278 + i cleared.
    QString eventText(Integer AlarmIndex, bool Stage) const;
    // The four lines of the mail body (date, device number, name, event) and the one line of the SMS.
    QString mailBody(const Machine& machine, Integer AlarmIndex, bool Stage, const DateTime& at) const;
    QString smsText(const Machine& machine, Integer AlarmIndex, bool Stage) const;
    void addDebugLine(int index, Integer LinkIndex, const char* linkWord, const char* eventWord);

    MachineList machines_;
    Integer StatusLevel_ = 0;
    const SettingsGlobals& settings_;
    const LangTextArray& LangText_;
};

} // namespace lv
