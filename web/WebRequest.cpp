// The request line of GET and POST requests.
#include "web/WebRequest.h"

#include "platform/LvError.h"

#include <QList>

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
    // A file name ends at a NUL byte: "/index.htm%00.gif" sent raw would name one file and be answered
    // as another kind.
    const qsizetype nul = line.indexOf(QChar(0), start);
    if (nul >= 0 && nul < blank)
        throw LvError(InvalidCall, QStringLiteral("request path with a NUL byte"));
    return line.mid(start, blank - start);
}

// Whether the request keeps its connection: the tokens of its Connection field (any letter case), looked
// for among the header fields only, and the protocol at the end of the request line.
bool keepsConnection(const QString& text, const QString& line)
{
    bool close = false;
    bool keep = false;
    qsizetype from = text.indexOf(QLatin1Char('\n'));
    while (from >= 0) {
        const qsizetype next = text.indexOf(QLatin1Char('\n'), from + 1);
        const QStringView field = QStringView(text).mid(from + 1, (next < 0 ? text.size() : next) - from - 1).trimmed();
        if (field.isEmpty())
            break; // the empty line: the body follows
        if (field.startsWith(QLatin1String("connection:"), Qt::CaseInsensitive)) {
            for (QStringView token : field.mid(11).split(QLatin1Char(','))) {
                token = token.trimmed();
                close = close || token.compare(QLatin1String("close"), Qt::CaseInsensitive) == 0;
                keep = keep || token.compare(QLatin1String("keep-alive"), Qt::CaseInsensitive) == 0;
            }
        }
        from = next;
    }
    if (close)
        return false;
    return line.endsWith(QLatin1String(" HTTP/1.1")) || keep;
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
    request.keepAlive = keepsConnection(text, line);
    return request;
}

} // namespace lv
