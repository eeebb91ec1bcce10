// Frame lengths by protocol; an ASCII request never holds ETX before its end, since the number is digits.
#include "simulator/FrameSplitter.h"

namespace lv::sim {

std::optional<QByteArray> FrameSplitter::next()
{
    if (buffer_.size() < 2)
        return std::nullopt;
    const uint8_t first = uint8_t(buffer_[0]);
    const uint8_t second = uint8_t(buffer_[1]);
    qsizetype length = 0;
    if (first == 0x02 && second >= '0' && second <= '9') {
        const qsizetype etx = buffer_.indexOf(char(0x03), 2);
        if (etx < 0)
            return std::nullopt;
        length = etx + 2;
    } else if (second >= 1 && second <= 6) {
        length = 8;
    } else if (second == 15 || second == 16) {
        if (buffer_.size() < 7)
            return std::nullopt;
        length = 9 + uint8_t(buffer_[6]);
    } else {
        return std::nullopt;
    }
    if (buffer_.size() < length)
        return std::nullopt;
    QByteArray frame = buffer_.left(length);
    buffer_.remove(0, length);
    return frame;
}

QByteArray FrameSplitter::takeRest()
{
    return std::exchange(buffer_, QByteArray());
}

} // namespace lv::sim
