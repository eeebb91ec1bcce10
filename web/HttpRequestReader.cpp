// One request per connection, assembled across network reads under the size caps.
#include "HttpRequestReader.h"

#include <QList>
#include <algorithm>

namespace lv {

HttpRequestReader::Status HttpRequestReader::add(const QByteArray& bytes)
{
    if (status_ != Status::Incomplete)
        return status_;
    buffer_.append(bytes);
    if (headerLength_ < 0) {
        if (!findHeaderEnd()) {
            if (buffer_.size() > limits_.headerBytes)
                status_ = Status::Refused;
            return status_;
        }
        if (headerLength_ > limits_.headerBytes || !readBodyLength() || bodyLength_ > limits_.bodyBytes) {
            status_ = Status::Refused;
            return status_;
        }
    }
    if (buffer_.size() >= headerLength_ + bodyLength_)
        status_ = Status::Complete;
    return status_;
}

bool HttpRequestReader::findHeaderEnd()
{
    // Search only as far as the cap allows, plus the length of the marker, so a flood of header bytes
    // costs no more than one capped scan.
    const QByteArray window = buffer_.left(limits_.headerBytes + 4);
    const qsizetype crlf = window.indexOf("\r\n\r\n");
    const qsizetype lf = window.indexOf("\n\n");
    if (crlf < 0 && lf < 0)
        return false;
    // The earlier of the two ends wins.
    const qsizetype crlfEnd = crlf < 0 ? window.size() + 4 : crlf + 4;
    const qsizetype lfEnd = lf < 0 ? window.size() + 4 : lf + 2;
    headerLength_ = int(std::min(crlfEnd, lfEnd));
    return true;
}

bool HttpRequestReader::readBodyLength()
{
    bodyLength_ = 0;
    bool seen = false;
    const QList<QByteArray> lines = buffer_.left(headerLength_).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding")
            return false;
        if (name != "content-length")
            continue;
        // Digits only: no sign, no blanks inside, nothing that a lenient number reader would half-take.
        if (value.isEmpty() || value.size() > 9)
            return false;
        for (char c : value)
            if (c < '0' || c > '9')
                return false;
        const int length = value.toInt();
        if (seen && length != bodyLength_)
            return false;
        bodyLength_ = length;
        seen = true;
    }
    return true;
}

} // namespace lv
