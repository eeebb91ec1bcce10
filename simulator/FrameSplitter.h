// Cuts the byte stream of a line into request frames the way a slave on the line sees them. Frames whose
// length is known from their first bytes are cut at once: Modbus functions 1..6 (8 bytes), 15 and 16
// (9 bytes plus their byte count), and ASCII requests (STX and a digit, up to ETX and the check byte).
// Anything else ends where the line falls silent, so the port calls takeRest() after a short gap.
#pragma once

#include <QByteArray>
#include <optional>

namespace lv::sim {

class FrameSplitter {
public:
    void append(const QByteArray& bytes) { buffer_ += bytes; }
    // The next complete frame, if the buffer starts with one.
    std::optional<QByteArray> next();
    // Whatever is left after a silence, as one frame (empty when nothing is left).
    QByteArray takeRest();
    bool pending() const { return !buffer_.isEmpty(); }

private:
    QByteArray buffer_;
};

} // namespace lv::sim
