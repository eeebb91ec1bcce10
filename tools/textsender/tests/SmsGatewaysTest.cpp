/*
 * Checks the gateway code without a network: how message text is encoded, the exact request or URL
 * for each gateway, where the endpoints come from, and how replies are read. The requests are
 * built from one set of sample fields and compared as text. Reply bodies go straight to the
 * outcome functions, while HttpReply is fed in pieces as a socket would deliver them. The endpoint
 * test sets environment variables through scoped guards, so the order and extent of its blocks
 * matter.
 */
#include "tools/textsender/HttpReply.h"
#include "tools/textsender/SmsGateways.h"
#include "tests/support/ScopedEnvironment.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace lv;
using lv::test::ScopedEnvironment;

namespace {
// Only the number and the message vary between tests; the remaining values are fixed, so the
// expected requests can be written out in full.
SmsCommandLine fields(const char* phone, const char* msg)
{
    SmsCommandLine f;
    f.name = QStringLiteral("plant01");
    f.PASS = QStringLiteral("Pw42");
    f.PhoneMun = QString::fromUtf8(phone);
    f.msg = QString::fromUtf8(msg);
    f.ApiId = QStringLiteral("3311");
    return f;
}
} // namespace

TEST(SmsGateways, EncodesEveryCharacterThatCouldEndAParameterOrALine)
{
    // Each blank becomes its own "+", so two in a row give "++". Characters outside ASCII are
    // encoded byte by byte: the three characters of the last row take three bytes each and give
    // nine "%" groups.
    const std::pair<const char*, const char*> cases[] = {
        {"Inverter7alarm", "Inverter7alarm"}, // plain letters and digits stay
        {"Power low", "Power+low"},
        {"a & b", "a+%26+b"},                 // "&" encoded, never dropped
        {"100%", "100%25"},
        {"(1)", "%281%29"},
        {"a+b/c=d?e", "a%2Bb%2Fc%3Dd%3Fe"},
        {"back\\slash \"q\"", "back%5Cslash+%22q%22"},
        {"[x]{y}|~^`$#!:;<>,", "%5Bx%5D%7By%7D%7C%7E%5E%60%24%23%21%3A%3B%3C%3E%2C"},
        {"Name:Roof  Event:\tAlarm 3\r\n", "Name%3ARoof++Event%3A%09Alarm+3%0D%0A"},
        {"\xe9\x80\x86\xe8\xae\x8a\xe5\x99\xa8", "%E9%80%86%E8%AE%8A%E5%99%A8"}, // UTF-8 bytes
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(UrlEncodeText(QString::fromUtf8(text)), QString::fromUtf8(encoded)) << text;
}

TEST(SmsGateways, Gateway0RequestHasTheFixedLinesAndTheLengthOfTheBodyPlusTwo)
{
    SmsCommandLine f = fields("+886912345678", "Inverter alarm");
    // It starts as true, so the check below proves that gateway0Body() writes false and does not
    // merely leave the flag alone.
    bool needsCountryCode = true;
    const QByteArray body = gateway0Body(f, UrlEncodeText(f.msg), &needsCountryCode);
    EXPECT_FALSE(needsCountryCode);
    EXPECT_EQ(f.PhoneMun, QStringLiteral("886912345678")); // the "+" is dropped from the caller's copy
    // The body carries the "+" as "%2B" although the field has lost it; a bare "+" would be read
    // as a blank in form data.
    EXPECT_EQ(body, "WR=1&MT=0&UID=plant01&PW=Pw42&DA=%2B886912345678&SM=Inverter+alarm");
    const QByteArray request = gateway0Request(GatewayEndpoint{QStringLiteral("sms.example.net"), 5566}, body);
    // The request is compared byte for byte, so any change in the order, spelling or blanks of a
    // line fails here. The body is 66 bytes long, so the length line reads 68.
    EXPECT_EQ(request, "POST /EUMPS/SendMsg HTTP/1.1\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\n"
                       "Accept -encoding: gzip , deflate\r\n"
                       "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
                       "Host: sms.example.net:5566\r\n"
                       "Content-Length:" + QByteArray::number(body.size() + 2) + "\r\n"
                       "Connection: Keep -Alive\r\n"
                       "cache -Control: no -cache\r\n"
                       "\r\n"
                       "\r\n" + body + "\r\n");

    // The same number written without "+" gives the same body.
    SmsCommandLine same = fields("886912345678", "Inverter alarm");
    // A caller that does not need the flag may pass a null pointer.
    EXPECT_EQ(gateway0Body(same, UrlEncodeText(same.msg), nullptr), body);
}

TEST(SmsGateways, Gateway0NumbersNotBeginningWith8GetAnEmptyBody)
{
    SmsCommandLine local = fields("0912345678", "x");
    bool needsCountryCode = false;
    EXPECT_TRUE(gateway0Body(local, QStringLiteral("x"), &needsCountryCode).isEmpty());
    EXPECT_TRUE(needsCountryCode);
    // An empty body still counts two, which is why SendMsg() tests the body itself before it
    // builds a request.
    EXPECT_TRUE(gateway0Request(GatewayEndpoint{QStringLiteral("h"), 5566}, {}).contains("\r\nContent-Length:2\r\n"));
    SmsCommandLine other = fields("4412345", "x");
    // The flag is still true from the call before, so the next check shows that it is reset for a
    // number that begins with neither "8" nor "0".
    EXPECT_TRUE(gateway0Body(other, QStringLiteral("x"), &needsCountryCode).isEmpty());
    EXPECT_FALSE(needsCountryCode);
    // A ten-byte body counts twelve.
    EXPECT_TRUE(gateway0Request(GatewayEndpoint{QStringLiteral("h"), 5566}, "0123456789").contains("\r\nContent-Length:12\r\n"));
}

TEST(SmsGateways, Gateway1AndGateway2EncodeEveryField)
{
    SmsCommandLine f = fields("+44 7700&x", "Alarm\tcleared\r\n");
    f.PASS = QStringLiteral("p&w=\"1\"\\");
    // The message is encoded once here and handed to both builders, which must not encode it
    // again: its tab has to appear as "%09", not "%2509".
    const QString encoded = UrlEncodeText(f.msg);
    const QByteArray request = gateway1Request(GatewayEndpoint{QStringLiteral("api.example.net"), 80}, f, encoded);
    EXPECT_TRUE(request.startsWith("GET /http/sendmsg?api_id=3311&user=plant01&password=p%26w%3D%221%22%5C"
                                   "&to=%2B44+7700%26x&text=Alarm%09cleared%0D%0A HTTP/1.1\r\n"
                                   "Host: api.example.net\r\n"))
        << request.constData();
    EXPECT_TRUE(request.endsWith("Keep-Alive: 300\r\nConnection: keep -alive\r\n\r\n"));
    // The count covers the request line, the header lines and the closing blank line. The line
    // break in the message must not add to it, since it travels as "%0D%0A".
    EXPECT_EQ(request.count("\r\n"), 10);

    // The base ends in "/", and the result must join its path and the script's with a single
    // slash.
    const QUrl url = gateway2Url(QUrl(QStringLiteral("https://gw.example.net/base/")), f, encoded);
    // The encoded form is compared, because QUrl's other forms may decode parts and hide a
    // difference such as "%26" against "&".
    EXPECT_EQ(url.toEncoded(), "https://gw.example.net/base/clx/sendsms.php?username=plant01&password=p%26w%3D%221%22%5C"
                               "&from=plant01&to=%2B44+7700%26x&text=Alarm%09cleared%0D%0A");
}

TEST(SmsGateways, EndpointsComeFromTheEnvironmentAndAreChecked)
{
    {
        // The guards live only inside this block, so their values are gone before the next block
        // sets its own.
        const ScopedEnvironment gw0("LUMIVOLTA_SMS_GATEWAY0", "127.0.0.1:2600");
        const ScopedEnvironment gw2("LUMIVOLTA_SMS_GATEWAY2", "https://127.0.0.1:2601");
        ASSERT_TRUE(socketGateway(0));
        EXPECT_EQ(socketGateway(0)->host, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(socketGateway(0)->port, 2600);
        ASSERT_TRUE(httpsGateway());
        EXPECT_EQ(httpsGateway()->port(), 2601);
    }
    {
        // A line break in the host would split the request's Host line in two, so the whole
        // endpoint is refused even though a port follows.
        const ScopedEnvironment gw1("LUMIVOLTA_SMS_GATEWAY1", "evil.example\r\nX-Injected: 1:80");
        const ScopedEnvironment gw2("LUMIVOLTA_SMS_GATEWAY2", "http://plain.example.net");
        EXPECT_FALSE(socketGateway(1));
        EXPECT_FALSE(httpsGateway()); // never without TLS
    }
    // An empty variable counts as not set, and gateway 1 falls back to an endpoint on port 80.
    const ScopedEnvironment none("LUMIVOLTA_SMS_GATEWAY1", QByteArray());
    ASSERT_TRUE(socketGateway(1));
    EXPECT_EQ(socketGateway(1)->port, 80);
    // Gateway 2 is reached over HTTPS only and has no socket endpoint.
    EXPECT_FALSE(socketGateway(2));
}

TEST(SmsGateways, RepliesMapToTheirTexts)
{
    using K = ReplyOutcome;
    // The text column is an index into the table named beside it. The list "12.00,1,1.00,0,-101"
    // must be judged by its -101, not by the number at its front. Leading zeros count for gateway
    // 1: "ERR: 001" is known, "ERR: 1" is not. Gateway 2's word is matched with its case, so
    // "SUCCESS" is a rejection.
    struct Case {
        int gateway;
        const char* body;
        K::Kind kind;
        K::Table table;
        int text;
    } cases[] = {
        {0, "0", K::Success, K::Results, 0},
        {0, "12.00,1,1.00,0,-101", K::Rejected, K::Results, 7},
        {0, "-1\r\n", K::Rejected, K::Results, 1},
        {0, "-203", K::Rejected, K::Results, 10},
        {0, "-5", K::Rejected, K::Results, 4},
        {0, "4567", K::Unknown, K::None, 0},       // a code the table does not know
        {0, "send", K::NoAnswer, K::None, 0},      // no number: never success
        {0, "<html>Not Found</html>", K::NoAnswer, K::None, 0},
        {0, "", K::NoAnswer, K::None, 0},
        {1, "ID: 5e8f3a", K::Success, K::Results, 0},
        {1, "ERR: 114, Cannot route message", K::Rejected, K::Errors, 18},
        {1, "ERR: 001, Authentication failed (session ID: 9)", K::Rejected, K::Errors, 0}, // "ID:" inside an error
        {1, "Your ID: 5", K::NoAnswer, K::None, 0},
        {1, "ERR: 120", K::Rejected, K::Errors, 21},
        {1, "ERR: 302", K::Rejected, K::Errors, 25},
        {1, "ERR: 999, what", K::Unknown, K::None, 0},
        {1, "ERR: 1", K::Unknown, K::None, 0},
        {1, "OK", K::NoAnswer, K::None, 0},        // two characters or less
        {1, "<html><body>Bad gateway</body></html>", K::NoAnswer, K::None, 0},
        {2, "Message: success", K::Success, K::Results, 0},
        {2, "SUCCESS", K::Rejected, K::Status, 3},
    };
    for (const Case& c : cases) {
        const QString body = QString::fromUtf8(c.body);
        const ReplyOutcome o = c.gateway == 0 ? gateway0Outcome(body) : c.gateway == 1 ? gateway1Outcome(body) : gateway2Outcome(body);
        // The gateway and the body are printed with a mismatch, as the line number alone would not
        // tell which row failed.
        EXPECT_EQ(o.kind, c.kind) << c.gateway << " " << c.body;
        EXPECT_EQ(o.table, c.table) << c.gateway << " " << c.body;
        EXPECT_EQ(o.text, c.text) << c.gateway << " " << c.body;
    }
}

TEST(HttpReply, IsCompleteOnlyWhenItsBodyIsAllThere)
{
    HttpReply split;
    // Two of the four announced bytes are here. The part "-1" is itself a valid gateway 0 code
    // with text 1, so judging it too early would report the wrong reason for "-101", which has
    // text 7.
    split.append("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n-1");
    EXPECT_FALSE(split.complete());
    split.append("01");
    EXPECT_TRUE(split.complete());
    EXPECT_EQ(split.body(), "-101");
    EXPECT_EQ(split.status(), 200);

    HttpReply chunked;
    // The first chunk holds three bytes, "ID:", and the second four, " abc". Only the chunk of
    // size 0 ends the body, and the sizes must not show up in it.
    chunked.append("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nID:\r\n");
    EXPECT_FALSE(chunked.complete());
    chunked.append("4\r\n abc\r\n0\r\n\r\n");
    EXPECT_TRUE(chunked.complete());
    EXPECT_EQ(chunked.body(), "ID: abc");

    // Without a length the reply ends with the peer's close.
    HttpReply open;
    open.append("HTTP/1.0 200 OK\r\n\r\n-2");
    EXPECT_FALSE(open.complete());
    open.close();
    EXPECT_TRUE(open.complete());
    // An empty fault means that the close was a proper end: without a length there is nothing that
    // could be missing.
    EXPECT_EQ(open.fault(), QString());
    EXPECT_EQ(open.body(), "-2");
}
