// One e-mail of the Epistra stand-in, read from the nine-field bracketed argument the main program and the
// mail settings window start it with, and written as an Internet message for the SMTP transfer.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace lv {

struct MailMessage {
    static constexpr int kFieldCount = 9;

    QString server;          // field 1: host name or address of the mail server
    QString senderName;      // field 2
    QString senderAddress;   // field 3
    QString receiverName;    // field 4
    QString receiverAddress; // field 5
    QString subject;         // field 6
    QString body;            // field 7: lines separated by CR LF (or LF)
    // Field 8 asks the original program for its window and field 9 gives the language of that window; the
    // stand-in has no window and sends the same message either way.

    // The message of a bracketed argument. Nothing when a field's closing "]" is missing, or when the
    // server or an address could change the SMTP conversation (the reason goes to `problem`).
    static std::optional<MailMessage> fromArgument(const QString& argument, QString* problem = nullptr);

    // The Internet message (RFC 5322) with the header fields Date, From, To, Subject and the MIME fields,
    // then the body; every line ends in CR LF. Header texts outside ASCII are encoded words; a body
    // outside ASCII travels in base64. Line ends inside the header texts become blanks, so no field can
    // add header lines of its own.
    QByteArray toInternetMessage(const QDateTime& date) const;
};

} // namespace lv
