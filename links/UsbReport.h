// The one home of USB report framing. A USB adapter moves whole feature reports of a fixed length (the
// link's ReportLength). Frames that travel inside a report (the device's family says which do) look so:
//
//   request   00, 00 (a request) or 01 (the link's set-up), n, the n bytes of the Modbus frame, zeros to L
//   reply     the report number, then the Modbus reply, then padding
//
// Other frames go to a USB link as they are, and the link pads them to a whole report. A link that moves
// bytes (ReportLength 0) carries every frame as it is.
#pragma once

#include <QByteArray>

namespace lv::usbreport {

// The frame wrapped into a report of `reportLength` bytes (longer when the frame does not fit).
QByteArray WrapRequest(const QByteArray& frame, int reportLength);
QByteArray WrapSetup(const QByteArray& frame, int reportLength);

// The Modbus reply carried in a report: the report without its first byte (the report number), cut to the
// Modbus frame's own length (address, function, byte count, data, CRC; five bytes for an exception, eight
// for a write echo) so the decoder sees the reply and not the padding. A report too short to tell is
// handed on shifted but uncut.
QByteArray Unwrap(const QByteArray& report);

// A request as it goes out on a link of `reportLength` (0: a byte link), and the reply as the device's
// decoder is to see it; `inReport` when the device's frames travel inside reports.
QByteArray RequestOnLink(bool inReport, int reportLength, const QByteArray& frame);
QByteArray ReplyFromLink(bool inReport, int reportLength, const QByteArray& received);

} // namespace lv::usbreport
