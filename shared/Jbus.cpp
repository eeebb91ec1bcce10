// Table-driven Modbus CRC-16. The table is built at compile time from the bitwise definition.
#include "shared/Jbus.h"

#include <array>

namespace lv {

namespace {
// Computes the checksum from one step function, which shifts a 16-bit value through eight bits.
// makeTable stores that step's result for the 256 byte values, so the table form and the bitwise
// form give the same CRC. The array functions use the table form to append or check the two
// trailing bytes.
constexpr uint16_t crcStep(uint16_t crc)
{
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    return crc;
}

constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = crcStep(uint16_t(i));
    return table;
}

constexpr auto kTable = makeTable();
} // namespace

uint16_t JbusCrc16(const uint8_t* data, size_t size)
{
    uint16_t crc = 0xFFFF;
    // Only the low byte of crc meets the data; the high byte moves down unchanged.
    for (size_t i = 0; i < size; ++i)
        crc = uint16_t((crc >> 8) ^ kTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}

uint16_t JbusCrc16Bitwise(const uint8_t* data, size_t size)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i)
        crc = crcStep(uint16_t(crc ^ data[i]));
    return crc;
}

int32_t JbusCrc16(const QByteArray& array)
{
    return JbusCrc16(reinterpret_cast<const uint8_t*>(array.constData()), size_t(array.size()));
}

void JbusAppendCrc(QByteArray& array)
{
    const int32_t crc = JbusCrc16(array);
    array.append(char(crc & 0xFF));
    array.append(char(crc >> 8));
}

bool JbusCheckCrc(const QByteArray& array)
{
    if (array.size() < 3)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(array.constData());
    const size_t body = size_t(array.size()) - 2;
    // Trailing bytes 0x34 0x12 give 0x12 * 256 + 0x34 = 0x1234.
    const int32_t stored = bytes[body + 1] * 256 + bytes[body];
    return stored == JbusCrc16(bytes, body);
}

} // namespace lv
