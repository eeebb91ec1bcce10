// USB report framing.
#include "links/UsbReport.h"

namespace lv::usbreport {

namespace {

QByteArray wrap(char kind, const QByteArray& frame, int reportLength)
{
    QByteArray report;
    // Three bytes precede the frame, so an 8-byte request fills 11 bytes of a 47-byte report and
    // 36 zeros follow.
    report.append('\0').append(kind).append(char(frame.size())).append(frame);
    if (report.size() < reportLength)
        report.append(QByteArray(reportLength - report.size(), '\0'));
    return report;
}

bool framed(bool inReport, int reportLength) { return inReport && reportLength > 0; }

} // namespace

QByteArray WrapRequest(const QByteArray& frame, int reportLength) { return wrap('\0', frame, reportLength); }
QByteArray WrapSetup(const QByteArray& frame, int reportLength) { return wrap('\1', frame, reportLength); }

QByteArray Unwrap(const QByteArray& report)
{
    if (report.isEmpty())
        return report;
    QByteArray body = report.mid(1);
    // The zero makes up for the dropped report number, so the body is as long as the report was.
    body.append('\0');
    if (body.size() < 3)
        return body;
    // Bytes 1 and 2 exist from here on. The exception bit is tested first because an exception's
    // third byte is an error code, not a count. A read reply with count 4 gives 3 + 4 + 2 = 9.
    const auto function = uint8_t(body[1]);
    qsizetype length = 0;
    if (function & 0x80)
        length = 5;
    else if (function == 6)
        length = 8;
    else
        length = 3 + uint8_t(body[2]) + 2;
    // A count of FF claims 260 bytes; a shorter body stays uncut.
    if (length < body.size())
        body.truncate(length);
    return body;
}

QByteArray RequestOnLink(bool inReport, int reportLength, const QByteArray& frame)
{
    return framed(inReport, reportLength) ? WrapRequest(frame, reportLength) : frame;
}

QByteArray ReplyFromLink(bool inReport, int reportLength, const QByteArray& received)
{
    return framed(inReport, reportLength) ? Unwrap(received) : received;
}

} // namespace lv::usbreport
