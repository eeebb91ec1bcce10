// One request per connection, assembled across network reads under the size caps.
#include "web/HttpRequestReader.h"

#include <algorithm>

namespace lv {

HttpRequestReader::Status HttpRequestReader::add(QByteArrayView bytes)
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
        if (headerLength_ > limits_.headerBytes || !readHeaderFields() || bodyLength_ > limits_.bodyBytes) {
            status_ = Status::Refused;
            return status_;
        }
    }
    if (buffer_.size() >= headerLength_ + bodyLength_)
        status_ = Status::Complete;
    return status_;
}

HttpRequestReader::Status HttpRequestReader::next()
{
    // Removing from the front keeps the buffer's room, where a new buffer would be allocated.
    buffer_.remove(0, status_ == Status::Complete ? headerLength_ + bodyLength_ : buffer_.size());
    return restart();
}

void HttpRequestReader::addBehind(QByteArrayView bytes)
{
    if (status_ == Status::Complete)
        buffer_.append(bytes);
}

bool HttpRequestReader::nextIsWhole() const
{
    if (status_ != Status::Complete)
        return false;
    HttpRequestReader behind(limits_);
    return behind.add(QByteArrayView(buffer_).sliced(headerLength_ + bodyLength_)) == Status::Complete;
}

void HttpRequestReader::clear()
{
    buffer_.remove(0, buffer_.size());
    restart();
}

HttpRequestReader::Status HttpRequestReader::restart()
{
    status_ = Status::Incomplete;
    headerLength_ = -1;
    searched_ = 0;
    bodyLength_ = 0;
    // Room taken by an unusually large request is given back; the usual few hundred bytes stay.
    if (buffer_.capacity() > kKeptRoom && buffer_.size() <= kKeptRoom)
        buffer_.squeeze();
    return buffer_.isEmpty() ? status_ : add({});
}

bool HttpRequestReader::findHeaderEnd()
{
    // Only the bytes that are new are searched (with three before them, where a marker may have begun), so
    // a request dripping in byte by byte costs one scan in all. A header past the cap is refused by the
    // caller, so the buffer never grows beyond the cap and one read.
    const qsizetype from = std::max(0, searched_ - 3);
    searched_ = int(buffer_.size());
    const qsizetype crlf = buffer_.indexOf("\r\n\r\n", from);
    const qsizetype lf = buffer_.indexOf("\n\n", from);
    if (crlf < 0 && lf < 0)
        return false;
    // The earlier of the two ends wins.
    const qsizetype crlfEnd = crlf < 0 ? buffer_.size() + 4 : crlf + 4;
    const qsizetype lfEnd = lf < 0 ? buffer_.size() + 4 : lf + 2;
    headerLength_ = int(std::min(crlfEnd, lfEnd));
    return true;
}

bool HttpRequestReader::readHeaderFields()
{
    bodyLength_ = 0;
    bool seen = false;
    // The header is read in place, line by line: a request costs no allocation here.
    const QByteArrayView header = QByteArrayView(buffer_).first(headerLength_);
    qsizetype from = header.indexOf('\n');
    while (from >= 0) {
        const qsizetype next = header.indexOf('\n', from + 1);
        QByteArrayView line = header.sliced(from + 1, (next < 0 ? header.size() : next) - from - 1);
        from = next;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue; // the empty line that ends the header
        // A line folded onto the one before, or a name with a blank before its colon: read one way here and
        // another by a proxy in front, such a field could smuggle a second request, so HTTP/1.1 refuses both.
        if (line.front() == ' ' || line.front() == '\t')
            return false;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView name = line.first(colon);
        if (name.back() == ' ' || name.back() == '\t')
            return false;
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0)
            return false;
        if (name.compare("content-length", Qt::CaseInsensitive) != 0)
            continue;
        // Digits only: no sign, no blanks inside, nothing that a lenient number reader would half-take.
        if (value.isEmpty() || value.size() > 9)
            return false;
        int length = 0;
        for (char c : value) {
            if (c < '0' || c > '9')
                return false;
            length = length * 10 + (c - '0');
        }
        if (seen && length != bodyLength_)
            return false;
        bodyLength_ = length;
        seen = true;
    }
    return true;
}

} // namespace lv
