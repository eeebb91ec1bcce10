// The request line of GET, HEAD and POST requests.
#include "web/WebRequest.h"

#include "platform/LvError.h"

#include <QString>

namespace lv {

namespace {

// The path starts right behind "GET ", "HEAD " or "POST " and ends at the first blank from one character further
// on, so a path of one character followed by the protocol still reads. Only the request line is searched:
// a path never runs into the header fields.
QByteArray pathOf(QByteArrayView line, qsizetype start)
{
    const qsizetype blank = line.indexOf(' ', start + 1);
    if (blank < 0)
        throw LvError(InvalidCall, QStringLiteral("request line without a blank after the path"));
    // A file name ends at a NUL byte: "/index.htm%00.gif" sent raw would name one file and be answered
    // as another kind.
    const qsizetype nul = line.indexOf('\0', start);
    if (nul >= 0 && nul < blank)
        throw LvError(InvalidCall, QStringLiteral("request path with a NUL byte"));
    return line.sliced(start, blank - start).toByteArray();
}

bool sameLetters(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the request keeps its connection: the tokens of its Connection field (any letter case), looked
// for among the header fields only, and the protocol at the end of the request line.
bool keepsConnection(QByteArrayView request, QByteArrayView line)
{
    bool close = false;
    bool keep = false;
    qsizetype from = request.indexOf('\n');
    while (from >= 0) {
        const qsizetype next = request.indexOf('\n', from + 1);
        const QByteArrayView field = request.sliced(from + 1, (next < 0 ? request.size() : next) - from - 1).trimmed();
        if (field.isEmpty())
            break; // the empty line: the body follows
        if (field.size() >= 11 && sameLetters(field.first(11), "connection:")) {
            QByteArrayView tokens = field.sliced(11);
            while (!tokens.isEmpty()) {
                const qsizetype comma = tokens.indexOf(',');
                const QByteArrayView token = (comma < 0 ? tokens : tokens.first(comma)).trimmed();
                close = close || sameLetters(token, "close");
                keep = keep || sameLetters(token, "keep-alive");
                tokens = comma < 0 ? QByteArrayView() : tokens.sliced(comma + 1);
            }
        }
        from = next;
    }
    if (close)
        return false;
    return line.endsWith(" HTTP/1.1") || keep;
}

} // namespace

WebRequest WebRequest::read(QByteArrayView request)
{
    WebRequest result;
    const qsizetype end = request.indexOf('\n');
    QByteArrayView line = end < 0 ? request : request.first(end);
    if (line.endsWith('\r'))
        line.chop(1);
    if (request.startsWith("GET")) {
        result.method = Method::Get;
        result.path = pathOf(line, 4);
    } else if (request.startsWith("HEAD")) {
        result.method = Method::Head;
        result.path = pathOf(line, 5);
    } else if (request.startsWith("POST")) {
        result.method = Method::Post;
        result.path = pathOf(line, 5);
    }
    result.keepAlive = keepsConnection(request, line);
    return result;
}

} // namespace lv
