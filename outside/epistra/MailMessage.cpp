// Reading the Epistra argument and writing the Internet message.
#include "outside/epistra/MailMessage.h"

#include "shared/BracketedList.h"

#include <QRegularExpression>

namespace lv {

namespace {

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7E)
            return false;
    return true;
}

// A header text on one line: CR, LF and the other control characters become blanks.
QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return text;
}

// Encoded words (RFC 2047) of at most 75 characters, each holding whole characters, joined by folding.
QByteArray encodedWords(const QString& text)
{
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair stays in one word.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > 45) { // 45 bytes give 60 base64 characters
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
        i += length;
    }
    if (!chunk.isEmpty())
        words << chunk;
    QByteArrayList encoded;
    for (const QByteArray& word : words)
        encoded << "=?UTF-8?B?" + word.toBase64() + "?=";
    return encoded.join("\r\n ");
}

QByteArray headerText(const QString& text)
{
    const QString line = oneLine(text);
    return isAscii(line) ? line.toLatin1() : encodedWords(line);
}

// "Name <address>", or the address alone when there is no name.
QByteArray mailbox(const QString& name, const QString& address)
{
    const QString line = oneLine(name).trimmed();
    if (line.isEmpty())
        return '<' + address.toLatin1() + '>';
    QByteArray display;
    if (isAscii(line)) {
        QString quoted = line;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        display = '"' + quoted.toLatin1() + '"';
    } else {
        display = encodedWords(line);
    }
    return display + " <" + address.toLatin1() + '>';
}

// A host name or IPv4 address: letters, digits, dots, hyphens and underscores only.
bool isHost(const QString& host)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return pattern.match(host).hasMatch();
}

// An address for MAIL FROM and RCPT TO: printable ASCII without blanks or angle brackets, with an "@".
bool isAddress(const QString& address)
{
    static const QRegularExpression pattern(QStringLiteral("^[!-;=?-~]+@[!-;=?-~]+$"));
    return pattern.match(address).hasMatch();
}

QByteArray wrapBase64(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        lines += encoded.mid(i, 76) + "\r\n";
    return lines;
}

} // namespace

std::optional<MailMessage> MailMessage::fromArgument(const QString& argument, QString* problem)
{
    const auto fail = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const std::optional<QStringList> fields = splitBracketedList(argument, kFieldCount);
    if (!fields)
        return fail(QStringLiteral("the argument does not hold nine bracketed fields"));
    MailMessage m;
    m.server = fields->at(0).trimmed();
    m.senderName = fields->at(1);
    m.senderAddress = fields->at(2).trimmed();
    m.receiverName = fields->at(3);
    m.receiverAddress = fields->at(4).trimmed();
    m.subject = fields->at(5);
    m.body = fields->at(6);
    if (!isHost(m.server))
        return fail(QStringLiteral("mail server \"%1\" is no host name").arg(m.server));
    if (!isAddress(m.senderAddress))
        return fail(QStringLiteral("sender address \"%1\" is no mail address").arg(m.senderAddress));
    if (!isAddress(m.receiverAddress))
        return fail(QStringLiteral("receiver address \"%1\" is no mail address").arg(m.receiverAddress));
    return m;
}

QByteArray MailMessage::toInternetMessage(const QDateTime& date) const
{
    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (!text.endsWith(QLatin1String("\r\n")))
        text += QLatin1String("\r\n");

    QByteArray out;
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "From: " + mailbox(senderName, senderAddress) + "\r\n";
    out += "To: " + mailbox(receiverName, receiverAddress) + "\r\n";
    out += "Subject: " + headerText(subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    if (isAscii(text)) {
        out += "Content-Type: text/plain; charset=US-ASCII\r\n";
        out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
        out += text.toLatin1();
    } else {
        out += "Content-Type: text/plain; charset=UTF-8\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += wrapBase64(text.toUtf8());
    }
    return out;
}

} // namespace lv
