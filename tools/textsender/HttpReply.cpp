// The socket gateways' reply reader.
#include "tools/textsender/HttpReply.h"

#include <QList>

namespace lv {

// Collects a reply piece by piece and works out from the collected bytes whether it is whole, why
// it is unusable and what its body is. Nothing parsed is stored: each question searches `data_`
// again, with `headerEnd` as the common starting point. A caller appends until `complete` holds or
// the peer closes, then asks `fault` before using `body`, which also returns partial data. The
// buffer stops at MaxBytes, so `room` never goes negative; exactly MaxBytes still fits, and one
// byte more sets the flag.
void HttpReply::append(const QByteArray& bytes)
{
    const qsizetype room = MaxBytes - data_.size();
    if (bytes.size() > room) {
        tooLarge_ = true;
        data_ += bytes.left(room);
    } else {
        data_ += bytes;
    }
}

qsizetype HttpReply::headerEnd() const
{
    if (!data_.startsWith("HTTP/"))
        return -1;
    const qsizetype at = data_.indexOf("\r\n\r\n");
    return at < 0 ? -1 : at + 4;
}

QByteArray HttpReply::header() const
{
    const qsizetype end = headerEnd();
    return end < 0 ? QByteArray() : data_.left(end);
}

int HttpReply::status() const
{
    if (!data_.startsWith("HTTP/"))
        return 0;
    const qsizetype lineEnd = data_.indexOf("\r\n");
    // "HTTP/1.1 200 OK" splits into three parts and the second gives 200; a part that is no number
    // gives 0.
    const QList<QByteArray> parts = data_.left(lineEnd < 0 ? data_.size() : lineEnd).split(' ');
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

namespace {
// The value of a header field, empty when missing. Field names are compared without regard to case.
QByteArray field(const QByteArray& header, const QByteArray& name)
{
    const QList<QByteArray> lines = header.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
} // namespace

bool HttpReply::chunked() const
{
    return field(header(), "Transfer-Encoding").toLower().contains("chunked");
}

qsizetype HttpReply::contentLength() const
{
    const QByteArray value = field(header(), "Content-Length");
    bool ok = false;
    const qlonglong length = value.toLongLong(&ok);
    return ok && length >= 0 ? qsizetype(length) : -1;
}

QByteArray HttpReply::dechunk(bool* finished) const
{
    *finished = false;
    QByteArray out;
    qsizetype at = headerEnd();
    while (at >= 0 && at < data_.size()) {
        const qsizetype lineEnd = data_.indexOf("\r\n", at);
        if (lineEnd < 0)
            break;
        bool ok = false;
        // Anything after ";" is a chunk extension and not part of the hexadecimal size.
        const QByteArray sizeText = data_.mid(at, lineEnd - at).split(';').front().trimmed();
        const qlonglong size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0 || size > MaxBytes)
            break;
        if (size == 0) {
            *finished = true;
            break;
        }
        const qsizetype start = lineEnd + 2;
        if (data_.size() < start + size)
            break;
        out += data_.mid(start, qsizetype(size));
        // The 2 skips the line end behind the chunk's data. With "5\r\nhello\r\n0\r\n" counted
        // from 0, the data starts at 3 and the next size line at 3 + 5 + 2 = 10.
        at = start + qsizetype(size) + 2;
    }
    return out;
}

bool HttpReply::complete() const
{
    const qsizetype end = headerEnd();
    if (end < 0)
        return false;
    // 204 and 304 replies carry no body, so their header alone completes them.
    if (status() / 100 == 1 || status() == 204 || status() == 304)
        return status() / 100 != 1;
    // Chunking is asked before Content-Length, here and in `body`, so that both agree on where the
    // body ends.
    if (chunked()) {
        bool finished = false;
        dechunk(&finished);
        return finished;
    }
    const qsizetype length = contentLength();
    return length >= 0 ? data_.size() - end >= length : closed_;
}

QString HttpReply::fault() const
{
    if (data_.isEmpty())
        return QStringLiteral("no reply");
    if (!data_.startsWith("HTTP/"))
        return QStringLiteral("not an HTTP reply");
    // This comes before the completeness check because a reply cut at the limit would otherwise be
    // reported as merely unfinished.
    if (tooLarge_)
        return QStringLiteral("a reply of more than %1 bytes").arg(MaxBytes);
    const qsizetype end = headerEnd();
    if (end < 0)
        return QStringLiteral("the reply's header did not end");
    if (!complete()) {
        if (chunked())
            return QStringLiteral("the reply's last chunk did not come");
        const qsizetype length = contentLength();
        if (length >= 0)
            return QStringLiteral("only %1 of the reply's %2 body bytes came").arg(data_.size() - end).arg(length);
        return QStringLiteral("the reply did not end");
    }
    if (status() / 100 != 2)
        return QStringLiteral("status %1").arg(status());
    return {};
}

QByteArray HttpReply::body() const
{
    const qsizetype end = headerEnd();
    if (end < 0)
        return {};
    if (chunked()) {
        bool finished = false;
        return dechunk(&finished);
    }
    const qsizetype length = contentLength();
    // Bytes beyond the announced length are left out.
    return length >= 0 ? data_.mid(end, length) : data_.mid(end);
}

} // namespace lv
