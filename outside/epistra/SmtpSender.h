// Hands one message to a mail server over SMTP with libcurl: port 25 (or the port that LUMIVOLTA_SMTP_PORT
// names), STARTTLS when the server offers it (with the certificate checked), plain otherwise.
#pragma once

#include "outside/epistra/MailMessage.h"

#include <QString>

namespace lv {

class SmtpSender {
public:
    static constexpr int kDefaultPort = 25;

    // The port to use: LUMIVOLTA_SMTP_PORT when it holds a port number, else 25.
    static int port();

    // Sends the message; true when the server took it. The reason of a failure goes to `problem`.
    static bool send(const MailMessage& message, QString* problem);
};

} // namespace lv
