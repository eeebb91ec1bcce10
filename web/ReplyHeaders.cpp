// Reply header texts and the choice of header by file type.
#include "web/ReplyHeaders.h"

#include <QHash>
#include <QStringList>

namespace lv {

namespace {

// Every item gets its own CR LF, the last included, so the text stops right behind a header line
// and not behind an empty one. That lets appendHead() go on with further header lines.
QByteArray lines(std::initializer_list<const char*> items)
{
    QByteArray text;
    for (const char* line : items) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// `header` must end in CR LF, or "Content-Length" would run on from its last line. `length` is
// written as given and must equal the body bytes that follow.
void appendHead(QByteArray& out, const QByteArray& header, qint64 length, bool keepAlive)
{
    out += header;
    out += "Content-Length: ";
    out += QByteArray::number(length);
    out += keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
}

} // namespace

const QByteArray& ReplyHeaders::HtmlHeader()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QByteArray text =
        lines({"HTTP/1.1 200 OK", "Cache-Control: private", "Content-Type: text/html;", "Pragma: no -cache"});
    return text;
}

const QByteArray& ReplyHeaders::GifHeader()
{
    static const QByteArray text = lines({"HTTP/1.0 200 OK", "Server: Web Server 1.0", "Date: Thu, 10 May 2001",
                                          "23:28:00 +0800 (CST)", "media-type: image/gif", "MIME-Version: 1.0"});
    return text;
}

const QByteArray& ReplyHeaders::JpegHeader()
{
    static const QByteArray text = lines({"HTTP/1.0 200 OK", "Server: Web Server 1.0", "Date: Thu, 10 May 2001",
                                          "23:28:00 +0800 (CST)", "media-type: Image/jpeg", "MIME-Version: 1.0"});
    return text;
}

const QByteArray& ReplyHeaders::BmpHeader()
{
    static const QByteArray text =
        lines({"HTTP/1.1 200 OK", "Date: Sat, 10 Jun 2006", "11:01:58 GMT", "Server:", "KelvaneWebServer/1.1.5",
               "Expires: Sat, 10 Jun 2006", "11:01:58 GMT", "Pragma: no -cache", "media-type: image/x-MS-bmp",
               "Pragma: no -cache", "MIME-Version: 1.0"});
    return text;
}

const QByteArray& ReplyHeaders::BadRequest()
{
    // The CR LF added at the end is the empty line, so this text is already a whole reply. Passed
    // through reply() or head(), it would get a second Content-Length behind the end of its
    // header.
    static const QByteArray text = lines({"HTTP/1.1 400 Bad Request", "Date: Wed, 14 Jun 2006 09:45:28 GMT",
                                          "Connection:Close", "Content-Type: text/html", "Content-Length: 0"}) +
                                    "\r\n";
    return text;
}

ReplyHeaders::Kind ReplyHeaders::kindOf(const QString& path)
{
    // The ends are compared without a dot: "/x/page.shtml" counts as Html, and so does a file
    // named just "html".
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String("gif")))
        return Kind::Gif;
    if (lower.endsWith(QLatin1String("htm")) || lower.endsWith(QLatin1String("html")))
        return Kind::Html;
    if (lower.endsWith(QLatin1String("jpg")) || lower.endsWith(QLatin1String("jpeg")))
        return Kind::Jpeg;
    if (lower.endsWith(QLatin1String("bmp")))
        return Kind::Bmp;
    return Kind::Other;
}

QByteArray ReplyHeaders::otherHeader(const QString& path)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("js"), "text/javascript"},   {QStringLiteral("css"), "text/css"},
        {QStringLiteral("png"), "image/png"},        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("ico"), "image/x-icon"},     {QStringLiteral("txt"), "text/plain"},
        {QStringLiteral("json"), "application/json"}, {QStringLiteral("xml"), "application/xml"},
    };
    // Only the part behind the last slash is searched for a dot: "/v1.2/readme" has no extension
    // and becomes application/octet-stream, while "/a/lib.min.JS" yields "js".
    const QString name = path.section(QLatin1Char('/'), -1);
    const QString extension = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), -1).toLower() : QString();
    const QByteArray type = types.value(extension, "application/octet-stream");
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\n";
}

QByteArray ReplyHeaders::reply(const QByteArray& header, const QByteArray& body, bool keepAlive)
{
    QByteArray out;
    // The added lines take at most 44 bytes besides the number, and a qint64 at most 20
    // characters, so 64 bytes spare a second allocation.
    out.reserve(header.size() + body.size() + 64);
    appendHead(out, header, body.size(), keepAlive);
    out += body;
    return out;
}

QByteArray ReplyHeaders::head(const QByteArray& header, qint64 length, bool keepAlive)
{
    QByteArray out;
    out.reserve(header.size() + 64);
    appendHead(out, header, length, keepAlive);
    return out;
}

} // namespace lv
