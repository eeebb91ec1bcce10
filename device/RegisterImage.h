// The register image of one device (JbusMemory): 1536 bytes, registers high byte first. Bytes 0..511 hold
// the inverter's registers, 512..1023 the sensor readings, 1024..1535 the UPS part of a hybrid. Each
// register read lands at the offset its request's address code maps to; every good reply decodes the
// whole image again.
#pragma once

#include "platform/Values.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace lv {

class RegisterImage {
public:
    static constexpr int Size = 1536;

    // Image offset of the first data byte of a register read requested with this address code:
    // 0xC000.. inverter, 0x1000..0x11FF UPS part (from 1024), 0xD000.. sensors (from 512), else 0.
    static int offsetFor(Long address);

    // Copies `count` bytes from source[sourceStart] on to the image from imageStart on, stopping at the
    // first byte whose source or image index is out of range; the bytes copied before it stay.
    void copyIn(const QByteArray& source, Long sourceStart, Integer count, Long imageStart);
    // Copies image bytes point..point+count-1 into target[point..], stopping at the first index outside
    // the image or the target.
    void copyOut(Integer point, Integer count, QByteArray& target) const;

    // Signed 16-bit word at `point` (high byte first); `point` must leave room for both bytes.
    Integer word(int point) const;
    // Signed 32-bit value at point..point+3 (highest byte first); 0 when a byte lies outside the image.
    Long longWord(int point) const;
    // `length` bytes from `point` as 8-bit characters; NUL bytes stay in the text.
    QString text(int point, int length) const;
    // Sets `width` bytes from `point` to 0, e.g. the words of a link that was lost.
    void clear(int point, int width);

    uint8_t byte(int index) const { return bytes_.at(size_t(index)); }

private:
    std::array<uint8_t, Size> bytes_{};
};

} // namespace lv
