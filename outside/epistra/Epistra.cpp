// Epistra: the least stand-in of the outside e-mail program that the main program and the mail settings
// window start. It takes the same single argument, nine fields in the bracketed list (mail server, sender
// name and address, receiver name and address, subject, body, window flag, language), and hands the
// message to the mail server of field 1 over SMTP. Exit status: 0 sent, 1 the server did not take it,
// 2 an argument that names no message.
#include "outside/epistra/MailMessage.h"
#include "outside/epistra/SmtpSender.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: Epistra [server][sender name][sender address][receiver name]"
                             "[receiver address][subject][body][window T/F][language]\n");
        return 2;
    }
    QString problem;
    const std::optional<lv::MailMessage> message = lv::MailMessage::fromArgument(QString::fromLocal8Bit(argv[1]), &problem);
    if (!message) {
        std::fprintf(stderr, "Epistra: %s; nothing sent\n", qPrintable(problem));
        return 2;
    }
    if (!lv::SmtpSender::send(*message, &problem)) {
        std::fprintf(stderr, "Epistra: %s\n", qPrintable(problem));
        return 1;
    }
    return 0;
}
