// Config.qcf, the plant's device and link list: the poll interval, the save period, one line per device
// (eleven fields separated by "&") and the serial, USB and TCP link lists, each a count followed by one
// line per link. One table of the device line's fields both reads and writes them; every program that makes
// or reads the file goes through this module.
#pragma once

#include "platform/LvError.h"
#include "platform/Values.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <set>
#include <vector>

namespace lv {

// One device line: "00000&1&F&1&1&0,RS232&VR1020&Machine&0.25&0.638&-1".
struct DeviceLine {
    QString TableName;            // 0: the device's table in Data1.mdb
    Integer Number = 1;           // 1: Modbus address or ASCII device number
    QString HaveSensor = QStringLiteral("F"); // 2: "T" when sensors hang on the device's second link
    Integer TemperatureNum = 1;   // 3: temperature sensor address
    Integer IlluminationNum = 1;  // 4: irradiance sensor address
    QString Links = QStringLiteral("0,RS232"); // 5: pairs of line number and link kind
    QString Model = QStringLiteral("VR1020");  // 6
    QString HumanName = QStringLiteral("Machine"); // 7
    double MoneyRate = 0.1;       // 8: money per kWh; a decimal comma reads as a point
    double CO2Rate = 0.1;         // 9: kg of CO2 per kWh
    Integer UPSNum = 33;          // 10: address of a hybrid's UPS part
};

// One field of the device line: its name (the key the build tool takes) and how it reads and writes.
struct DeviceField {
    const char* name;
    void (*read)(DeviceLine&, const QString&); // fails with error 6 for a 16-bit number out of range
    QString (*write)(const DeviceLine&);
};
constexpr int kDeviceFieldCount = 11;
extern const std::array<DeviceField, kDeviceFieldCount> kDeviceFields;

struct SerialLine {
    Integer Port = 1;
    QString Settings = QStringLiteral("9600,n,8,1");
};
struct UsbLine {
    Integer VendorId = 0;
    Integer ProductId = 0;
};
struct TcpLine {
    Long Port = 0; // 1..65535
    QString Host;
};

struct ConfigFile {
    Long Interval = 0;     // poll interval in ms, 0..2147483647 for every program
    Integer TimeSpend = 0; // save period in seconds
    std::vector<DeviceLine> Devices;
    std::vector<SerialLine> SerialLinks;
    std::vector<UsbLine> UsbLinks;
    std::vector<TcpLine> TcpLinks;
};

// Config.qcf as the lines of its text, each as it stands in the file, the count lines included: for a
// writer that keeps what it does not change.
struct ConfigLines {
    QString Interval;
    QString TimeSpend;
    QString DeviceCount;
    QStringList Devices;
    QString SerialCount;
    QStringList SerialLinks;
    QString UsbCount;
    QStringList UsbLinks;
    QString TcpCount;
    QStringList TcpLinks;
    // What follows the last line of the lists: its line end and any lines that no reader takes. A file the
    // settings editor makes ends with one empty line.
    QString Tail = QStringLiteral("\r\n\r\n");
};

// One line that a reading could not take: its number (from 0), the field's name when one field of it
// could not be read, and why.
struct ConfigProblem {
    int line = -1;
    QString field;
    QString reason;
};

// What a reading took from the text. Reading goes line by line and reports every line it cannot take:
//   - the poll interval (line 0) and the save period (line 1) when they are no number or out of range
//     (0..2147483647 ms, a 16-bit number of seconds); each is then left unset and reading goes on;
//   - a device or link line with too few fields or a field it cannot read (a 16-bit number out of range, a
//     TCP port outside 1..65535); that entry is marked unread and reading goes on with the next line;
//   - a count line that is missing, no number, negative, or larger than the lines the file has left (so
//     "32767" devices in a file of three lines is no device count); reading stops there, as the lines
//     behind it can no longer be placed.
// The lists hold one entry per line of the counts read, read or not; unread entries hold the defaults.
struct ConfigRead {
    // The file itself cannot be read (see readFileBytes): `failure` says why, and nothing else is read.
    bool fileUnreadable = false;
    ConfigFile file;
    std::optional<Integer> MachineMax; // the device count, once read
    std::optional<Integer> SerialCount;
    std::optional<Integer> UsbCount;
    std::optional<Integer> TcpCount;
    std::set<int> unreadDevices;       // indexes into file.Devices
    std::set<int> unreadSerial, unreadUsb, unreadTcp;
    std::vector<ConfigProblem> problems; // in line order
    bool stopped = false;                // the last problem ended the reading
    // The first problem as an error, for readers that take the file whole or not at all; with it the
    // line (from 0) and the field's name.
    std::optional<LvError> failure;
    int failedLine = -1;
    QString failedField;
    bool intervalRead = false;
    bool timeSpendRead = false;
    // The lines as they stand in the text; filled only when every list was read to its end.
    ConfigLines lines;
};

// Reads the text of a Config.qcf: lines separated by CR LF, or by LF alone as Linux editors save them (the
// lines as read, and the tail, have CR LF line ends, so a writer writes CR LF whatever it read).
ConfigRead readConfigText(const QString& text);
// The lines of a file with these values, every value written anew; the counts are the list lengths.
ConfigLines configLines(const ConfigFile& file);
// The text of a Config.qcf: the lines joined by CR LF, then the tail.
QString configText(const ConfigLines& lines);
// The text of a file with these values, as the settings editor writes it: each line followed by CR LF,
// then one empty line.
QString configText(const ConfigFile& file);

// "\Config.qcf" of the program folder: read (as ReadTextFile reads it, in the code page of the current
// language or of `languageIndex` when it is no UTF-8; a file that cannot be read gives fileUnreadable and a
// failure) and written atomically with exactly the text of the lines. SaveConfigFile returns whether the
// file was written.
ConfigRead ReadConfigFileText();
ConfigRead ReadConfigFileText(int languageIndex);
bool SaveConfigFile(const ConfigLines& lines);
bool SaveConfigFile(const ConfigFile& file);

} // namespace lv
