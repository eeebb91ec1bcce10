// Frame checks of the simulated devices.
#include "simulator/FrameCheck.h"

namespace lv::sim {

// Modbus frames are signed and tested through modbusCrc(), so appendModbusCrc() and modbusCrcOk()
// agree on the value and on the low byte going first; asciiCheckByte() works alone on a span the
// caller picks.
uint16_t modbusCrc(const QByteArray& bytes)
{
    uint16_t crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

void appendModbusCrc(QByteArray& frame)
{
    const uint16_t crc = modbusCrc(frame);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
}

bool modbusCrcOk(const QByteArray& frame)
{
    if (frame.size() < 3)
        return false;
    const uint16_t crc = modbusCrc(frame.left(frame.size() - 2));
    // The casts matter where char is signed: a CRC byte of 0x80 or more would compare as negative
    // and never match.
    return uint8_t(frame[frame.size() - 2]) == (crc & 0xFF) && uint8_t(frame[frame.size() - 1]) == (crc >> 8);
}

uint8_t asciiCheckByte(const QByteArray& bytes, qsizetype first, qsizetype last)
{
    uint8_t check = 0;
    if (first < 0 || last >= bytes.size())
        return 0;
    for (qsizetype i = first; i <= last; ++i)
        check ^= uint8_t(bytes[i]);
    return check;
}

} // namespace lv::sim
