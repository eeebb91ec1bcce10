// Function 3 and 6 handling, with the exception replies of the standard.
#include "simulator/ModbusDevice.h"
#include "simulator/FrameCheck.h"


namespace lv::sim {

// Turns a checked request frame into a reply frame: answer() decodes it, has the subclass refresh
// its registers, then reads or writes through the virtual methods. Each refusal is built by
// exceptionReply(), which sets the top bit of the function code.
QByteArray exceptionReply(uint8_t address, uint8_t function, uint8_t code)
{
    QByteArray reply;
    reply.append(char(address)).append(char(function | 0x80)).append(char(code));
    appendModbusCrc(reply);
    return reply;
}

bool ModbusDevice::writeRegister(int, uint16_t, uint16_t)
{
    return false;
}

QByteArray ModbusDevice::answer(const QByteArray& request, double t)
{
    const auto byte = [&](int i) { return uint8_t(request[i]); };
    const uint8_t address = byte(0);
    const uint8_t function = byte(1);
    if (request.size() != 8 || (function != 3 && function != 6))
        return exceptionReply(address, function, 1);
    const uint16_t reg = uint16_t(byte(2) << 8 | byte(3));
    const uint16_t second = uint16_t(byte(4) << 8 | byte(5));
    update(t);
    if (function == 6)
        return writeRegister(address, reg, second) ? request : exceptionReply(address, function, 2);

    if (second < 1 || second > 125)
        return exceptionReply(address, function, 3);
    QByteArray reply;
    // The byte count fits its single byte because 125 registers make 250.
    reply.append(char(address)).append(char(3)).append(char(second * 2));
    // The 32-bit counter keeps a read of two registers from 0xFFFF from wrapping to 0; it ends in
    // exception 2, and the values gathered so far are dropped.
    for (uint32_t r = reg; r < uint32_t(reg) + second; ++r) {
        uint16_t value = 0;
        if (r > 0xFFFF || !readRegister(address, uint16_t(r), value))
            return exceptionReply(address, function, 2);
        reply.append(char(value >> 8)).append(char(value & 0xFF));
    }
    appendModbusCrc(reply);
    return reply;
}

} // namespace lv::sim
