// What the simulator is told to simulate: ports (pseudo-terminals and TCP listeners), the devices on each,
// and each device's chosen misbehaviours and flags. The configuration is a stream of words, the same on the
// command line and in a configuration file (where "#" starts a comment); see README.md for the grammar.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace lv::sim {

// Chosen misbehaviours and flags of one device; all off by default.
struct Behaviour {
    int slowMs = 0;          // reply this many milliseconds late, or at least this many
    int slowMaxMs = 0;       // and at most this many, each reply its own delay (0: always slowMs)
    bool silent = false;     // never reply
    int loseEvery = 0;       // lose every n-th reply (the frame never reaches the line); 0 loses none
    bool garble = false;     // spoil the CRC (Modbus) or the check byte (ASCII)
    int answerAs = -1;       // reply with this address (Modbus) or number (ASCII header) instead of its own
    bool noise = false;      // ASCII only: reply with the "31" header that marks a noise reply
    uint32_t alarmBits = 0;  // alarm flags 0..31 (flag numbers 0..31)
    uint32_t errorBits = 0;  // error flags 32..63 (flag numbers 32..63, bit = number - 32)
    uint32_t upsStatusBits = 0;
    uint32_t upsAlarmBits = 0;
};

enum class DeviceKind { Inverter, Hybrid, Ascii, AsciiBattery, Sensor };

// Where an ASCII reply's header puts the device number. Only bytes 1 and 2 have a meaning for the suite;
// devices in the field fill the header either way.
enum class AsciiHeader {
    Code,    // STX, reply code "00", number, "Ra"
    Request, // STX, number, "31Ra", as the request
};

struct DeviceSpec {
    DeviceKind kind = DeviceKind::Inverter;
    int address = 1;        // Modbus address, or the ASCII device number
    int upsAddress = 33;    // hybrid: address of the UPS part on the same port
    double ratedKw = 5.0;   // peak AC power of an inverter
    double energyKwh = -1;  // energy counter at start; -1 picks one from the address
    QString model;          // model text in the register image; empty picks one from the kind
    AsciiHeader header = AsciiHeader::Code;
    Behaviour behaviour;
};

struct PortSpec {
    enum Kind { Serial, Tcp };
    Kind kind = Serial;
    QString where; // serial: COM number or link path; tcp: port or host:port
    std::vector<DeviceSpec> devices;
};

struct PlantConfig {
    std::vector<PortSpec> ports;

    // Builds a configuration from words; false with a message naming the offending word.
    static bool parse(const QStringList& words, PlantConfig& out, QString& error);
    // Splits a configuration text into words, dropping "#" comments.
    static QStringList words(const QString& text);
    // Applies one device option word ("kw=10", "silent", "flags=3,33", ...); false with a message when
    // the word is not a device option.
    static bool applyOption(const QString& word, DeviceSpec& device, QString& error);
};

// The configuration word of a device kind ("inverter", "ascii-battery", ...).
QString kindName(DeviceKind kind);

} // namespace lv::sim
