// Register image access: the address-code windows, bounded copies and the word readers.
#include "device/RegisterImage.h"

#include <algorithm>

namespace lv {

// Keeps a device's register bytes in one fixed array: address codes become offsets, replies are
// copied in, and values are read back high byte first. Out-of-range handling differs: copies stop
// early, longWord gives 0, and the others rely on the checked at().
int RegisterImage::offsetFor(Long address)
{
    // The windows start at image bytes 0, 512 and 1024: 0xC010 gives 16, 0xD010 gives 528, 0x1010
    // gives 1040.
    if (address >= 0xC000 && address < 0xD000)
        return address - 0xC000;
    if (address >= 0x1000 && address < 0x1200)
        return address - 0x1000 + 1024;
    if (address >= 0xD000 && address < 0xE000)
        return address - 0xD000 + 512;
    return 0;
}

void RegisterImage::copyIn(const QByteArray& source, Long sourceStart, Integer count, Long imageStart)
{
    // The 64-bit sums cannot overflow near the limits of Long. Bytes copied before a stop remain.
    for (int64_t i = 0; i < count; ++i) {
        const int64_t from = int64_t(sourceStart) + i;
        const int64_t to = int64_t(imageStart) + i;
        if (from < 0 || from >= source.size() || to < 0 || to >= Size)
            return;
        bytes_[size_t(to)] = uint8_t(source[qsizetype(from)]);
    }
}

void RegisterImage::copyOut(Integer point, Integer count, QByteArray& target) const
{
    for (int i = 0; i < count; ++i) {
        const int index = point + i;
        if (index < 0 || index >= Size || index >= target.size())
            return;
        target[index] = char(bytes_[size_t(index)]);
    }
}

Integer RegisterImage::word(int point) const
{
    // Values from 0x8000 up turn negative in Integer: bytes FF FE give -2.
    return Integer(uint16_t(bytes_.at(size_t(point)) << 8 | bytes_.at(size_t(point) + 1)));
}

Long RegisterImage::longWord(int point) const
{
    if (point < 0 || point + 3 >= Size)
        return 0;
    const auto* p = &bytes_[size_t(point)];
    return Long(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}

QString RegisterImage::text(int point, int length) const
{
    // Trims text that would run past the image end.
    const int available = std::min(length, Size - point);
    return QString::fromLatin1(reinterpret_cast<const char*>(&bytes_.at(size_t(point))), available);
}

void RegisterImage::clear(int point, int width)
{
    for (int i = point; i < point + width; ++i)
        bytes_.at(size_t(i)) = 0;
}

} // namespace lv
