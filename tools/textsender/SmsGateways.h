// What TextSender sends to its three SMS gateways and how it reads their replies. Gateways 0 (Every8d)
// and 1 (Clickatell) get a hand-built HTTP request on a plain TCP connection; gateway 2 (VoipCheap) one
// HTTPS GET.
//
// Every field goes into a request percent-encoded in UTF-8, so no character of a user name, password,
// phone number, api id or message can end a parameter, a line or the request early.
#pragma once

#include "tools/textsender/SmsCommandLine.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace lv {

// Where a socket gateway listens: the host to connect to (a name or an address) and its port. The Host
// header names the same host.
struct GatewayEndpoint {
    QString host;
    quint16 port = 0;
};

// The gateway endpoints: built-in defaults, overridden by the environment: LUMIVOLTA_SMS_GATEWAY0 and
// LUMIVOLTA_SMS_GATEWAY1 ("host:port"), LUMIVOLTA_SMS_GATEWAY2 (a base https URL such as
// "https://sms.example.net"). Nothing when an override cannot be read (or names a host with a blank, a
// CR or an LF, which could end the Host line); the run then fails without sending.
std::optional<GatewayEndpoint> socketGateway(int gateway);
std::optional<QUrl> httpsGateway();

// The message text as it goes into a request: a blank becomes "+", letters, digits and "-", "_", ".",
// "*" stay, every other character becomes "%" and two upper-case hexadecimal digits per UTF-8 byte.
QString UrlEncodeText(const QString& text);

// Gateway 0's body, "WR=1&MT=0&UID=..&PW=..&DA=%2B<number>&SM=<encodedMsg>", chosen by the number's first
// character: a "+" is removed from fields.PhoneMun and the body built; an "8" gets the body as it is; any
// other number, an empty one too, gets none (the message cannot go out). `needsCountryCode` tells whether
// the number began with "0" (the user is asked to write the country code).
QByteArray gateway0Body(SmsCommandLine& fields, const QString& encodedMsg, bool* needsCountryCode);

// The complete request texts. `encodedMsg` is the message already passed through UrlEncodeText; the other
// fields are encoded here.
QByteArray gateway0Request(const GatewayEndpoint& endpoint, const QByteArray& body);
QByteArray gateway1Request(const GatewayEndpoint& endpoint, const SmsCommandLine& fields, const QString& encodedMsg);
QUrl gateway2Url(const QUrl& base, const SmsCommandLine& fields, const QString& encodedMsg);

// What a gateway's reply says.
struct ReplyOutcome {
    enum Kind {
        Success,   // the message was taken: ResultTexts 0
        Rejected,  // the gateway named a reason: `text` picks it
        Unknown,   // a code the tables do not know: the status stays as it is
        NoAnswer   // the reply has not the expected form: the send failed
    } kind = NoAnswer;
    enum Table { None, Status, Results, Errors } table = None;
    int text = 0; // index into StatusTexts, ResultTexts or ErrorTexts
    QString code; // the gateway's code as it came ("-101", "114"), for the log
};

// Gateway 0: the number in the last four characters of the body (-1 .. -203 pick ResultTexts 1..10).
ReplyOutcome gateway0Outcome(const QString& body);
// Gateway 1: a body that begins with "ID:" is success; else "ERR:", one character, then a three-digit code
// picks ErrorTexts (an "ID:" later in such a body, as in "ERR: 001, ... (session ID: 9)", is no success).
ReplyOutcome gateway1Outcome(const QString& body);
// Gateway 2: the word "success", letter case included; without it the status is the failure text.
ReplyOutcome gateway2Outcome(const QString& body);

} // namespace lv
