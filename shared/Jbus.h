// Modbus RTU CRC-16 (initial 0xFFFF, reflected polynomial 0xA001), low byte first in the frame.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace lv {

// CRC-16 of every byte of the array, 0..65535.
int32_t JbusCrc16(const QByteArray& array);
// The same over a raw range; used by the decoders and the benchmark.
uint16_t JbusCrc16(const uint8_t* data, size_t size);
// Bit-by-bit reference form of the CRC, kept for the benchmark and the tests that check the table.
uint16_t JbusCrc16Bitwise(const uint8_t* data, size_t size);
// Appends the CRC of the array: low byte, then high byte.
void JbusAppendCrc(QByteArray& array);
// True when the last two bytes are the CRC of all bytes before them (high byte last); false for fewer
// than three bytes.
bool JbusCheckCrc(const QByteArray& array);

} // namespace lv
