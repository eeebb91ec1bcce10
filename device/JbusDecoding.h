// The Modbus (JBUS) reply test and the decoding of the register image into values and flag words.
#pragma once

#include <optional>

#include "device/DeviceValues.h"
#include "device/RegisterImage.h"
#include "platform/Values.h"

#include <QByteArray>
#include <array>

namespace lv {

using FlagBits = std::array<bool, 32>;

// Image offsets of the flag word pairs: bits 0..15 in the word at the offset, 16..31 in the next word.
namespace FlagWord {
constexpr int Alarm = 0;
constexpr int Error = 32;
constexpr int UpsStatus = 1088;
constexpr int UpsAlarm = 1152;
} // namespace FlagWord

// A reply is good when its CRC holds, its length is the count in byte 2 plus five (address, function,
// count, data, CRC) and the count is the one anticipated (-1 takes any). The standard eight-byte echo of
// a register write (function 6) is good whatever was anticipated: its byte 2 is a register address, not
// a count. A reply too short to hold address, function, count and CRC is never good.
bool isGoodJbusReply(const QByteArray& reply, Integer anticipateLong);

// Decodes every value from the image, in the order of the register table. An illuminance reading outside
// the 16-bit range is held at the nearest limit and the rest decoded as usual.
// Returns the raw illuminance when it did not fit 16 bits and was held at the nearest limit (daylight
// exceeds 32767 lux), so the caller can say so; nothing otherwise.
std::optional<Long> decodeImageValues(const RegisterImage& image, Integer sensorType, DeviceValues& values);

// bits[start + k] = bit k (0 the least significant) of the word at `point`, k = 0..15.
void WordToBits(const RegisterImage& image, int point, FlagBits& bits, int start);
// The 32 flags of a word pair.
void unpackFlagWords(const RegisterImage& image, int point, FlagBits& bits);

// Sets to 0 the image words from which the values of the group are decoded, so that a lost link's values
// stay 0 until it answers again instead of coming back from old bytes.
void clearImageOf(ValueGroup group, Integer sensorType, RegisterImage& image);

// Rounds a computed current to one decimal place, as formatting it with "0.0" and reading the text back.
Single roundToTenth(Single value);

} // namespace lv
