// The simulator's own frame checks: the Modbus RTU CRC-16 and the ASCII protocol's check byte, written
// bit by bit here and sharing nothing with the suite's checking code, so a fault there cannot hide behind
// the simulator agreeing with it.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace lv::sim {

// CRC-16 of the bytes (initial 0xFFFF, reflected polynomial 0xA001).
uint16_t modbusCrc(const QByteArray& bytes);
// Appends the CRC, low byte first.
void appendModbusCrc(QByteArray& frame);
// True when the frame ends in the CRC of the bytes before it; false for fewer than three bytes.
bool modbusCrcOk(const QByteArray& frame);
// Exclusive-or of the bytes from first to last, both included; 0 for an empty or out-of-range span.
uint8_t asciiCheckByte(const QByteArray& bytes, qsizetype first, qsizetype last);

} // namespace lv::sim
