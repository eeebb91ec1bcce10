// Machine: the model of one device of the plant (an inverter with its optional sensor link and, for a
// hybrid, its UPS part). The main program hands it every reply it reads with PotocalToData and reads the
// decoded values, link state, flags and pending commands back through the getters. It builds no requests,
// owns no link and has no timer. Its DeviceLog writes the device's rows into Data1.mdb.
//
// Events are signals meant for direct connections: a handler runs inside the call that raised it and may
// call back into this Machine (the alarm handler asks GetHealth, the disconnect handler writes Stage).
// Members therefore hold no reference into their containers across an emit and re-read state after it.
//
// Failures are LvErrors: a link number or index outside the control's arrays fails with error 9 before
// anything changes; pushing a 32768th command fails with error 6.
#pragma once

#include "device/ConnectObj.h"
#include "device/DeviceLog.h"
#include "device/DeviceValues.h"
#include "device/JbusDecoding.h"
#include "device/ModelTable.h"
#include "device/protocol/DeviceProtocol.h"
#include "device/RegisterImage.h"
#include "platform/DateTime.h"
#include "platform/Values.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <set>
#include <vector>

namespace lv {

// The 64 flags of AlarmWord: 0..31 alarm flags, 32..63 error flags.
using AlarmFlags = std::array<bool, 64>;
// The 32 status or alarm flags of a hybrid's UPS part.
using UpsFlags = std::array<bool, 32>;

class Machine : public QObject {
    Q_OBJECT

public:
    explicit Machine(QObject* parent = nullptr);

    // Sets the control up for one device line of Config.qcf: names, numbers, rates, machine type and
    // battery from the model name, the values the model provides, and the links from the link text
    // SetStr (pairs of line number and kind, "3,RS232,1,RJ45"). Passes over failing steps; an unknown
    // model shows "No Defind Model In FleetLink" and leaves the device a Modbus inverter. The device's
    // tables are made in the logging pass `tables` when one is handed (start-up makes every device's
    // tables in one).
    void Init(const QString& TableName, Integer Machinemun, const QString& InHaaveSensor, Integer TempatureNum,
              Integer IlluminationNum, const QString& SetStr, const QString& InMachineModel = QStringLiteral("VR1020"),
              const QString& InHumanName = QStringLiteral("Machine"), double InMoneyRate = 0.1,
              double InCO2Rate = 0.1, Integer InUPSNum = 33, LogPass* tables = nullptr);

    // Decodes one reply of link LinkMun as the device's family describes it (device/protocol/). Adress is
    // the request's address code (where a register read lands in the image), AnticipateLong the expected
    // data byte count (-1 for any). A reply that fails its family's check, length or sender (a Modbus reply
    // from another address than the one polled: on a shared line a late answer of another device must never
    // become this one's values) is a bad reply. May raise MachineNoise, MachineConnect and EventAlarm.
    // Error 9 for a link outside 0..AdjunctNum; a decoding failure (error 6 or 9, see the decoders) goes
    // back to the caller with the steps before it done.
    void PotocalToData(const QByteArray& InData, Long Adress, Integer LinkMun, Integer AnticipateLong);

    // Bytes that answer a request of link LinkMun but came after its read, discarded by the poll loop: a bad
    // reply of the link, like a failed check (they brought no values).
    void LateReply(Integer LinkMun);

    // Logging into Data1.mdb (DeviceLog.h). These never fail to the caller; a failure is logged and its row
    // lost (the raw row), or passed over step by step (averages and events); a row that meets another
    // program's write lock or finds no room is held. The raw and average calls write in the logging pass
    // they are handed (the logging timer's tick); without one each call opens the database for itself.
    // One raw row of the current values, stamped with its save slot (lv::now() when none is given).
    void AddToDataBase(LogPass* pass = nullptr, std::optional<DateTime> slot = std::nullopt);
    // Writes the held rows, with their own times and values, oldest first; nothing when there are none.
    // The logging timer calls it on every tick, before the raw rows.
    void RetryRawRow(LogPass* pass = nullptr);
    // True while rows wait for the database; DropHeldRows gives them up with a line.
    bool HoldsRows() const { return log_.HoldsRows(); }
    void DropHeldRows(const QString& why) { log_.DropHeldRows(why); }
    // One Event row: InTime, InMachineMun, this device's HumanName, EventMun (AlarmWord number), InType
    // (True raised, False cleared).
    void AddEvent(const DateTime& InTime, Integer InMachineMun, Integer EventMun, bool InType);
    // The average row of the 5-minute slot (the hour) that contains InTime, with the energy counter now.
    void Add5Min(const DateTime& InTime, LogPass* pass = nullptr);
    void Add1HourS(const DateTime& InTime, LogPass* pass = nullptr);

    // The command stack (last in, first out). AddCommand fails with error 6 beyond 32767 commands.
    void AddCommand(const QString& InCommand);
    Integer GetCommandNum() const;
    QString GetCommand() const;  // the top command, or the empty text
    QString DelCommand();        // pops the top command; always returns the empty text

    // Loses the link: not connected, alarm flag 16 set, the values it fed cleared, then MachineDisConnect
    // and EventAlarm for the changed flags.
    void DisConnect(Integer LinkMun);
    void SetSensorType(Integer InType);

    void GetAlarmAndError(AlarmFlags& Err) const;
    void GetUpsSTATUS(UpsFlags& Err) const;
    void GetUpsAlarm(UpsFlags& Err) const;
    Single GetMachineMun() const;
    EnumConnectType GetConnectType(Integer LinkMun) const;
    Single GetLineMun(Integer LinkMun) const;
    Single GetOutput_power() const { return values_.Output_power; }
    Single GetAC_voltage_phase_R() const { return values_.AC_voltage_phase_R; }
    Single GetAC_voltage_phase_S() const { return values_.AC_voltage_phase_S; }
    Single GetAC_voltage_phase_T() const { return values_.AC_voltage_phase_T; }
    Single GetAC_output_current_L1() const { return values_.AC_output_current_L1; }
    Single GetAC_output_current_L2() const { return values_.AC_output_current_L2; }
    Single GetAC_frequency() const { return values_.AC_frequency; }
    Single GetDC_Bus_Positive_voltage() const { return values_.DC_Bus_Positive_voltage; }
    Single GetDC_Bus_Negative_voltage() const { return values_.DC_Bus_Negative_voltage; }
    Single GetInverter_internal_temperature() const { return values_.Inverter_internal_temperature; }
    Single GetInverter_internal_temperature2() const { return values_.Inverter_internal_temperature2; }
    Single GetDC1_input_voltage() const { return values_.DC1_input_voltage; }
    Single GetDC2_input_voltage() const { return values_.DC2_input_voltage; }
    Single GetDC1_input_current() const { return values_.DC1_input_current; }
    Single GetDC2_input_current() const { return values_.DC2_input_current; }
    Single GetInput_power1() const { return values_.Input_power1; }
    Single GetInput_power2() const { return values_.Input_power2; }
    double GetTotal_power() const { return values_.Total_power; }
    bool GetIsConnect(Integer LinkMun) const;
    Single GetIllumination(Integer Index) const; // Index 0..2
    Single GetTemperature(Integer Index) const;  // Index 0..2
    QString GetHumanName() const { return setup_.HumanName; }
    double GetSaveMoney() const;
    double GetSaveCO2() const;
    Single GetBattery_Voltage() const { return values_.Battery_Voltage; }
    Single GetBattery_charge_current() const { return values_.Battery_charge_current; }
    Single GetBattery_discharge_current() const { return values_.Battery_discharge_current; }
    Single GetBattery_charge_Power() const { return values_.Battery_charge_Power; }
    double GetBattery_charge_TotalPower() const { return values_.Battery_charge_TotalPower; }
    QString GetMachineModel() const { return setup_.MachineModel; }
    QString GetTableName() const { return setup_.TableName; }
    Integer UPSNum() const { return setup_.UPSNum; }
    Single GetUPS_Load() const { return values_.UPS_Load; }
    Single GetUPS_Battery_Capacity() const { return values_.UPS_Battery_Capacity; }
    Single GetUPS_OutVol() const { return values_.UPS_OutVol; }
    Single GetUPS_OutFrequency() const { return values_.UPS_OutFrequency; }
    // Whether the model provides the value with this ValueIndex; Index is a number or a numeric text,
    // rounded half to even. Error 13 for a text that is no number, 9 outside 0..50.
    bool GetHaveInfomation(const QVariant& Index) const;
    QString GetModeName() const { return values_.ModeName; }
    Single GetEffect() const; // efficiency in percent, at most 99
    Integer GetMachine_Type() const { return setup_.MachineType; }
    // The description of the device's family: its links' requests, checks and decoding.
    const DeviceProtocol& Protocol() const { return *protocol_; }
    // The numbers its requests and replies carry.
    DeviceAddresses Addresses() const;
    // True while the device's values are known to be wrong, and no row is to be logged from them: on a
    // connected link, from the first bad reply of a run to the good reply that ends it, and after the link
    // (re)connected until each of its read steps has answered once (the steps not read yet are zeros).
    // A slow poll cycle is no fault: the last good values stay the device's values.
    bool ValuesKnownWrong() const;
    // True while some value of the device is not known yet: never set up, or a connected link has not
    // answered each of its read steps since it (re)connected. Bad replies leave the last good values known.
    bool ValuesUnknown() const;
    bool GetHaveBattery() const { return setup_.HaveBattery; }
    // 2 when an error flag is set, else 1 when an alarm flag is set (16: some link not connected), else 0.
    Integer GetHealth() const;
    Integer AdjunctNum() const { return setup_.AdjunctNum; }
    bool HaveSensor() const { return setup_.HaveSensor; }
    Integer TempatureNum() const { return setup_.TempatureNum; }
    Integer IlluminationNum() const { return setup_.IlluminationNum; }
    // Counts a missed poll; the fourth in a row loses a connected link (DisConnect).
    void AddErrorConnect(Integer LinkMun);
    void ClearErrorTime(Integer LinkMun);
    // Copies mun bytes of Mem from InPoint on into the register image from JbusPoint on, stopping at the
    // first byte outside either array.
    void SetMemory(Long InPoint, Integer mun, const QByteArray& Mem, Long JbusPoint);
    // Copies image bytes Point..Point+mun-1 into Mem(Point..), stopping at the first index outside either.
    void GetMemory(Integer Point, Integer mun, QByteArray& Mem) const;
    // Marker row into the recordset a failed AddToDataBase left open; no part of the suite calls it.
    void AddToDataBase1();
    // Closes and releases the database handles a failed AddToDataBase left; destroying the control does
    // the same. Safe to call any number of times.
    void TerminateMe();

    // The host's poll stage (0 send, 1 read) and two variables no code uses; the control never touches them.
    Integer Stage = 0;
    Integer Thread = 0;
    Integer ThreadMax = 0;

signals:
    void MachineConnect(lv::Integer LinkIndex);
    void MachineDisConnect(lv::Integer LinkIndex);
    void MachineNoise(lv::Integer LinkIndex);
    // AlarmIndex is the AlarmWord number 0..63, Stage the flag's new state.
    void EventAlarm(lv::Integer AlarmIndex, bool Stage);

private:
    struct Setup {
        Integer MachineMun = 0;
        QString TableName;
        QString HumanName;
        QString MachineModel;
        Integer MachineType = JbusInverter;
        bool HaveBattery = false;
        bool HaveSensor = false;
        Integer AdjunctNum = 0;
        Integer TempatureNum = 0;
        Integer IlluminationNum = 0;
        Integer UPSNum = 0;
        double MoneyRate = 0;
        double CO2Rate = 0;
        Integer SensorType = 0;
        std::array<bool, 51> HaveInfo{};
    };

    DecodeTarget target();
    void CheckAlarmChange();
    void ClearLinkData(Integer LinkMun);

    void fillLinks(const QString& SetStr);
    // Link LinkMun, or error 9 outside 0..AdjunctNum (and always before Init).
    void checkLink(Integer LinkMun) const;
    ConnectObj& link(Integer LinkMun);
    const ConnectObj& link(Integer LinkMun) const;
    void countBadReply(Integer LinkMun);
    void countGoodReply(Integer LinkMun);
    // A reply that brought no values (failed check or length, another Modbus address, ASCII noise): starts
    // or extends the link's run of bad replies, logged once as it starts; the device's values are known
    // wrong until the run ends.
    void badReplyRun(Integer LinkMun, const QString& why);
    // A good reply refreshed values of the link. A run of bad replies ends, with one log line, once good
    // replies have refreshed every read step of the link in a row: a device that answers late or out of
    // step, now right and now wrong, stays in one run instead of filling the log.
    void refreshed(Integer LinkMun, Long Adress);
    // Logs the noise of the link once per run of bad replies.
    void logNoise(Integer LinkMun, const QString& what);
    void markConnected(Integer LinkMun);
    bool allLinksConnected() const;

    Setup setup_;
    const DeviceProtocol* protocol_ = &protocolOf(JbusInverter);
    std::vector<ConnectObj> Links;
    // Per link, the replies (by reply address) that refreshed values since the link last (re)connected.
    std::vector<std::set<Long>> answered_;
    // Per link, the current run of replies that brought no values.
    struct BadRun {
        bool running = false;
        bool noiseLogged = false;
        int replies = 0;
        DateTime since;
        std::set<Long> goodInARow; // the steps refreshed since the last bad reply
    };
    std::vector<BadRun> badRuns_;
    bool illuminanceHeldLogged_ = false;
    DeviceValues values_;
    RegisterImage JbusMemory;
    FlagBits AlarmBits{};
    FlagBits ErrorBits{};
    FlagBits UpsStatusBits{};
    FlagBits UpsAlarmBits{};
    FlagBits OldAlarmBits{};
    FlagBits OldErrorBits{};
    QStringList Commands; // index CommandNum - 1 is the top
    DeviceLog log_;
};

} // namespace lv
