// The header texts of the server's replies. The four templates and the bad-request reply are the server's
// own texts, kept byte for byte (their fixed dates, the date and time on two lines, "no -cache"); every reply
// adds its Content-Length and Connection lines behind them, so a client can tell the end of a reply from a
// dropped connection and may send its next request on the same connection. Files of other types get the
// least header a browser accepts: a status line and the Content-Type.
#pragma once

#include <QByteArray>
#include <QString>

namespace lv {

class ReplyHeaders {
public:
    // Each line of a template ends in CR LF; the reply adds one more CR LF before the body.
    static const QByteArray& HtmlHeader();
    static const QByteArray& GifHeader();
    static const QByteArray& JpegHeader();
    static const QByteArray& BmpHeader();

    // The whole bad-request reply: its four lines and "Content-Length: 0", the empty line, no body. The
    // connection closes behind it.
    static const QByteArray& BadRequest();

    enum class Kind { Html, Gif, Jpeg, Bmp, Other };
    // The kind of reply by the end of the mapped path, without regard to letter case: "gif"; "htm" or
    // "html"; "jpg" or "jpeg"; "bmp"; anything else.
    static Kind kindOf(const QString& path);

    // Status line and Content-Type, each ending in CR LF, for a file of kind Other: the type by the
    // file's extension, "application/octet-stream" for extensions without one.
    static QByteArray otherHeader(const QString& path);

    // The reply: `header` (lines ending in CR LF), the Content-Length of `body`, the Connection line
    // ("keep-alive" or "close"), the empty line and the body.
    static QByteArray reply(const QByteArray& header, const QByteArray& body, bool keepAlive);
    // The same without the body, for a body of `length` bytes sent apart from the head.
    static QByteArray head(const QByteArray& header, qint64 length, bool keepAlive);
};

} // namespace lv
