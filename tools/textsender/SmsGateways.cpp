// Requests and replies of the three SMS gateways.
#include "tools/textsender/SmsGateways.h"

#include <QUrlQuery>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace lv {

namespace {

// Built-in endpoints; the environment overrides them (see the header).
const char* const kDefaultHost0 = "api.every8d.com";
constexpr quint16 kDefaultPort0 = 5566;
const char* const kDefaultHost1 = "api.clickatell.com";
constexpr quint16 kDefaultPort1 = 80;
const char* const kDefaultUrl2 = "https://www.voipcheap.com";

// The host is written into the request's Host line without encoding, so everything up to 0x20,
// which includes tab, CR and LF, is refused, as is 0x7F.
bool safeHost(const QString& host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host)
        if (c.unicode() <= 0x20 || c == QChar(0x7F))
            return false;
    return true;
}

QByteArray crlf(const QByteArray& line)
{
    return line + "\r\n";
}

// The port is left out only where 80 is both the gateway's usual port and the one in use. Gateway
// 0 therefore always names its port, even when an override sets it to 80.
QString hostHeader(const GatewayEndpoint& endpoint, quint16 usualPort)
{
    return endpoint.port == usualPort && usualPort == 80 ? endpoint.host : endpoint.host + QLatin1Char(':') + QString::number(endpoint.port);
}

} // namespace

std::optional<GatewayEndpoint> socketGateway(int gateway)
{
    if (gateway != 0 && gateway != 1)
        return std::nullopt;
    const char* variable = gateway == 0 ? "LUMIVOLTA_SMS_GATEWAY0" : "LUMIVOLTA_SMS_GATEWAY1";
    const QString value = qEnvironmentVariable(variable);
    // An empty variable counts as unset here and gives the built-in endpoint.
    if (value.isEmpty())
        return gateway == 0 ? GatewayEndpoint{QString::fromLatin1(kDefaultHost0), kDefaultPort0}
                            : GatewayEndpoint{QString::fromLatin1(kDefaultHost1), kDefaultPort1};
    // The last colon separates the port: "localhost:8080" gives host "localhost" and port 8080.
    // Without a colon, or with one in first place, `ok` stays false and the value is refused.
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint port = colon > 0 ? value.mid(colon + 1).toUInt(&ok) : 0;
    const QString host = colon > 0 ? value.left(colon) : QString();
    // The range has to be checked before the cast to quint16, which would turn 70000 into 4464.
    if (!ok || port == 0 || port > 65535 || !safeHost(host)) {
        qWarning("%s=%s is not host:port; nothing is sent", variable, qPrintable(value));
        return std::nullopt;
    }
    return GatewayEndpoint{host, quint16(port)};
}

std::optional<QUrl> httpsGateway()
{
    // The default applies only when the variable does not exist; one that is set but empty ends as
    // an invalid URL and nothing is sent.
    const QString value = qEnvironmentVariable("LUMIVOLTA_SMS_GATEWAY2", QString::fromLatin1(kDefaultUrl2));
    const QUrl url(value, QUrl::StrictMode);
    // A query in the base is refused because `gateway2Url` sets its own and would replace it.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !safeHost(url.host()) || url.hasQuery()) {
        qWarning("LUMIVOLTA_SMS_GATEWAY2=%s is not an https URL; nothing is sent", qPrintable(value));
        return std::nullopt;
    }
    return url;
}

QString UrlEncodeText(const QString& text)
{
    QString out;
    const QByteArray bytes = text.toUtf8();
    // Three characters per byte is the worst case, as each byte becomes at most "%XX".
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would turn into large
        // numbers when widened for the hexadecimal form. "é" is C3 A9 in UTF-8 and becomes
        // "%C3%A9".
        const auto b = uchar(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_' || b == '.' || b == '*')
            out += QLatin1Char(char(b));
        else if (b == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(uint(b), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QByteArray gateway0Body(SmsCommandLine& fields, const QString& encodedMsg, bool* needsCountryCode)
{
    // The first character is looked at before the "+" is removed, since `fields` itself is
    // changed: "+8869" becomes "8869" for the caller as well. Both accepted forms lead to the same
    // body, "&DA=%2B8869".
    const bool plus = fields.PhoneMun.startsWith(QLatin1Char('+'));
    if (needsCountryCode)
        *needsCountryCode = fields.PhoneMun.startsWith(QLatin1Char('0'));
    if (plus)
        fields.PhoneMun.remove(0, 1);
    else if (!fields.PhoneMun.startsWith(QLatin1Char('8')))
        return {};
    return (QStringLiteral("WR=1&MT=0&UID=") + UrlEncodeText(fields.name) + QStringLiteral("&PW=") + UrlEncodeText(fields.PASS)
            + QStringLiteral("&DA=%2B") + UrlEncodeText(fields.PhoneMun) + QStringLiteral("&SM=") + encodedMsg)
        .toUtf8();
}

QByteArray gateway0Request(const GatewayEndpoint& endpoint, const QByteArray& body)
{
    // The length counts the empty line before the body and the body, not the body's own line end.
    QByteArray request;
    request += crlf("POST /EUMPS/SendMsg HTTP/1.1");
    request += crlf("Content-Type: application/x-www-form-urlencoded");
    request += crlf("Accept -encoding: gzip , deflate");
    request += crlf("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)");
    request += crlf("Host: " + hostHeader(endpoint, kDefaultPort0).toUtf8());
    // A body of 50 bytes is announced as 52. The first empty line below ends the header, so the
    // second already belongs to the counted part.
    request += crlf("Content-Length:" + QByteArray::number(body.size() + 2));
    request += crlf("Connection: Keep -Alive");
    request += crlf("cache -Control: no -cache");
    request += crlf("");
    request += crlf("");
    request += crlf(body);
    return request;
}

QByteArray gateway1Request(const GatewayEndpoint& endpoint, const SmsCommandLine& fields, const QString& encodedMsg)
{
    // `encodedMsg` is inserted as it is; encoding it again would turn each "%" into "%25".
    const QString target = QStringLiteral("/http/sendmsg?api_id=") + UrlEncodeText(fields.ApiId) + QStringLiteral("&user=")
                           + UrlEncodeText(fields.name) + QStringLiteral("&password=") + UrlEncodeText(fields.PASS)
                           + QStringLiteral("&to=") + UrlEncodeText(fields.PhoneMun) + QStringLiteral("&text=") + encodedMsg;
    QByteArray request;
    request += crlf("GET " + target.toUtf8() + " HTTP/1.1");
    request += crlf("Host: " + hostHeader(endpoint, kDefaultPort1).toUtf8());
    request += crlf("User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; rv:1.8.0.6) Gecko/20060728 Firefox/1.5.0.6");
    request += crlf("Accept: text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,image/png,*/*;q=0.5");
    request += crlf("Accept-Language: zh-tw,en-us;q=0.7,en;q=0.3");
    request += crlf("Accept -Encoding: gzip , deflate");
    request += crlf("Accept-Charset: utf-8;q=0.7,*;q=0.7");
    request += crlf("Keep-Alive: 300");
    request += crlf("Connection: keep -alive");
    request += crlf("");
    return request;
}

QUrl gateway2Url(const QUrl& base, const SmsCommandLine& fields, const QString& encodedMsg)
{
    QString path = base.path(QUrl::FullyEncoded);
    // Trailing slashes go so that the joined path has no double one: a base path of "/sms/" gives
    // "/sms/clx/sendsms.php", and "/" gives "/clx/sendsms.php".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString query = QStringLiteral("username=") + UrlEncodeText(fields.name) + QStringLiteral("&password=")
                          + UrlEncodeText(fields.PASS) + QStringLiteral("&from=") + UrlEncodeText(fields.name)
                          + QStringLiteral("&to=") + UrlEncodeText(fields.PhoneMun) + QStringLiteral("&text=") + encodedMsg;
    QUrl url = base;
    // Path and query are already percent-encoded. The strict mode reads them that way, whereas
    // setPath's default mode would take each "%" literally and encode it again.
    url.setPath(path + QStringLiteral("/clx/sendsms.php"), QUrl::StrictMode);
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

ReplyOutcome gateway0Outcome(const QString& body)
{
    // Line ends after the number are not part of it.
    QString text = body;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    // Four characters hold the longest code, such as "-101". The tail must itself begin with the
    // number, apart from blanks, or the reply counts as no answer.
    const QString tail = text.right(4);
    const std::optional<double> number = leadingDecimal(tail);
    if (!number)
        return {};
    // The position in this table is the index into ResultTexts, so the order must follow those
    // texts. "-101\r\n" loses its line end, matches position 7 and gives Rejected with text 7.
    static const int codes[] = {0, -1, -2, -3, -5, -7, -100, -101, -201, -202, -203};
    for (int i = 0; i < int(std::size(codes)); ++i)
        if (*number == codes[i])
            return {i == 0 ? ReplyOutcome::Success : ReplyOutcome::Rejected, ReplyOutcome::Results, i, QString::number(*number)};
    // A number outside the table, such as -4 or -1.5, is still handed back for the log.
    return {ReplyOutcome::Unknown, ReplyOutcome::None, 0, QString::number(*number)};
}

ReplyOutcome gateway1Outcome(const QString& body)
{
    if (body.size() <= 2)
        return {};
    if (body.trimmed().startsWith(QLatin1String("ID:")))
        return {ReplyOutcome::Success, ReplyOutcome::Results, 0, {}};
    const qsizetype at = body.indexOf(QLatin1String("ERR:"));
    if (at < 0)
        return {};
    qsizetype end = body.indexOf(QLatin1Char('\r'), at);
    if (end < 0)
        end = body.size();
    // The 5 skips "ERR:" and one separator: "ERR: 114, ..." gives "114". Cutting at the line end
    // first keeps characters of the next line out of a short code.
    const QString code = body.mid(at, end - at).mid(5, 3);
    // The code must be three digits: "+12" or " 12" name no code.
    const bool digits = code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!digits)
        return {ReplyOutcome::Unknown, ReplyOutcome::None, 0, {}};
    const int n = code.toInt();
    // The known codes map onto 26 texts without gaps: 1 to 5 give 0 to 4, 101 to 116 give 5 to 20,
    // and the five single codes give 21 to 25. Code 114 becomes 114 - 101 + 5 = 18. For others -1
    // remains, and the code is reported without a text.
    int text = -1;
    if (n >= 1 && n <= 5)
        text = n - 1;
    else if (n >= 101 && n <= 116)
        text = n - 101 + 5;
    else if (n == 120)
        text = 21;
    else if (n == 201)
        text = 22;
    else if (n == 202)
        text = 23;
    else if (n == 301)
        text = 24;
    else if (n == 302)
        text = 25;
    if (text < 0)
        return {ReplyOutcome::Unknown, ReplyOutcome::None, 0, code};
    return {ReplyOutcome::Rejected, ReplyOutcome::Errors, text, code};
}

ReplyOutcome gateway2Outcome(const QString& body)
{
    if (body.contains(QLatin1String("success")))
        return {ReplyOutcome::Success, ReplyOutcome::Results, 0, {}};
    // This gateway never yields NoAnswer or Unknown; an empty body is a rejection too.
    return {ReplyOutcome::Rejected, ReplyOutcome::Status, 3, {}};
}

} // namespace lv
