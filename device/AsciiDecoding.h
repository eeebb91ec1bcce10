// The ASCII reply of the ASCII machine types: a header, comma-separated decimal fields, an end byte and
// a check byte (the XOR of every byte but the first and the check byte itself).
#pragma once

#include "device/DeviceValues.h"
#include "platform/Values.h"

#include <QByteArray>
#include <QStringList>
#include <array>

namespace lv {

// True when the check byte matches. A reply too short to hold the two header characters the decoder tests
// and a check byte is never good.
bool isGoodAsciiReply(const QByteArray& reply);

// The header of a reply is STX, the two reply characters tested below and four bytes that nothing reads:
// devices put the device number and "Ra" there in either order ("00", "07Ra" or "07", "31Ra").

// True for the reply marked as noise: header characters "3" and "1".
bool isAsciiNoiseReply(const QByteArray& reply);
// True when the status field is to be read: the first header character is not "3".
bool asciiStatusPresent(const QByteArray& reply);

// The fields of the field text (bytes 7 to the byte before the end byte), split at every comma.
QStringList asciiFields(const QByteArray& reply);

// Sets the values of the fields in field order, then the battery charge power, then 0 for the values no
// field carries. Fails with error 9 at the first missing field (a reply needs 31) and with error 6 for an
// illuminance outside the 16-bit range; the values set before the failure keep their new numbers.
void decodeAsciiFields(const QStringList& fields, DeviceValues& values);

// The two flags of the status field, a byte in hexadecimal digits: [0] bit 2 (error flag 1),
// [1] bit 4 (alarm flag 15). Fails with error 6 when the field's value is outside 0..255.
std::array<bool, 2> HexToBits(const QString& hexText);

} // namespace lv
