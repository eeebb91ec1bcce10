// USB report framing.
#include "links/UsbReport.h"

namespace lv::usbreport {

namespace {

QByteArray wrap(char kind, const QByteArray& frame, int reportLength)
{
    QByteArray report;
    report.append('\0').append(kind).append(char(frame.size())).append(frame);
    if (report.size() < reportLength)
        report.append(QByteArray(reportLength - report.size(), '\0'));
    return report;
}

bool framed(int machineType, int reportLength) { return reportLength > 0 && TravelsInReport(machineType); }

} // namespace

bool TravelsInReport(int machineType) { return machineType == 0; }

QByteArray WrapRequest(const QByteArray& frame, int reportLength) { return wrap('\0', frame, reportLength); }
QByteArray WrapSetup(const QByteArray& frame, int reportLength) { return wrap('\1', frame, reportLength); }

QByteArray Unwrap(const QByteArray& report)
{
    if (report.isEmpty())
        return report;
    QByteArray body = report.mid(1);
    body.append('\0');
    if (body.size() < 3)
        return body;
    const auto function = uint8_t(body[1]);
    qsizetype length = 0;
    if (function & 0x80)
        length = 5;
    else if (function == 6)
        length = 8;
    else
        length = 3 + uint8_t(body[2]) + 2;
    if (length < body.size())
        body.truncate(length);
    return body;
}

QByteArray RequestOnLink(int machineType, int reportLength, const QByteArray& frame)
{
    return framed(machineType, reportLength) ? WrapRequest(frame, reportLength) : frame;
}

QByteArray ReplyFromLink(int machineType, int reportLength, const QByteArray& received)
{
    return framed(machineType, reportLength) ? Unwrap(received) : received;
}

} // namespace lv::usbreport
