// The request line of GET and POST requests.
#include "web/WebRequest.h"

#include "platform/LvError.h"

namespace lv {

namespace {

// The path starts right behind "GET " or "POST " and ends at the first blank from one character further
// on, so a path of one character followed by the protocol still reads. Only the request line is searched:
// a path never runs into the header fields.
QString pathOf(const QString& line, int start)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '), start + 1);
    if (blank < 0)
        throw LvError(InvalidCall, QStringLiteral("request line without a blank after the path"));
    return line.mid(start, blank - start);
}

} // namespace

WebRequest WebRequest::read(const QString& text)
{
    WebRequest request;
    QString line = text.section(QLatin1Char('\n'), 0, 0);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (text.startsWith(QLatin1String("GET"))) {
        request.method = Method::Get;
        request.path = pathOf(line, 4);
    } else if (text.startsWith(QLatin1String("POST"))) {
        request.method = Method::Post;
        request.path = pathOf(line, 5);
    }
    return request;
}

} // namespace lv
