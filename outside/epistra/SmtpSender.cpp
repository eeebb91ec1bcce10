// SMTP transfer through libcurl's easy interface.
#include "outside/epistra/SmtpSender.h"

#include <QDateTime>
#include <curl/curl.h>
#include <cstring>
#include <memory>

namespace lv {

namespace {

// The message and how many of its bytes libcurl has taken so far. sent never passes bytes.size(),
// so the subtraction in readUpload cannot go below zero.
struct Upload {
    QByteArray bytes;
    qsizetype sent = 0;
};

// libcurl calls this again and again during curl_easy_perform until it returns 0, which ends the
// upload. A message of 100 bytes with room for 64 gives 64, then 36, then 0. The final line with
// the single dot is added by libcurl, not here.
size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = size_t(upload->bytes.size() - upload->sent);
    const size_t n = std::min(room, left);
    std::memcpy(buffer, upload->bytes.constData() + upload->sent, n);
    upload->sent += qsizetype(n);
    return n;
}

} // namespace

int SmtpSender::port()
{
    // ok stays false when the variable is unset or no integer; 0 and 70000 fail the range test,
    // and all of these give kDefaultPort.
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("LUMIVOLTA_SMTP_PORT", &ok);
    return ok && value > 0 && value < 65536 ? value : kDefaultPort;
}

// problem must point to a string here, unlike in MailMessage::fromArgument, and is written only on
// failure.
bool SmtpSender::send(const MailMessage& message, QString* problem)
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        *problem = QStringLiteral("libcurl could not be initialised");
        return false;
    }
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        *problem = QStringLiteral("libcurl could not be initialised");
        return false;
    }
    // The server and the addresses were checked when the argument was read, so they cannot change the URL
    // or add SMTP commands.
    const QByteArray url = "smtp://" + message.server.toLatin1() + ':' + QByteArray::number(port());
    const QByteArray from = '<' + message.senderAddress.toLatin1() + '>';
    const QByteArray to = '<' + message.receiverAddress.toLatin1() + '>';
    // libcurl keeps only the pointer to this list, so the list has to outlive curl_easy_perform;
    // the same holds for upload and error.
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(curl_slist_append(nullptr, to.constData()),
                                                                                   curl_slist_free_all);
    Upload upload{message.toInternetMessage(QDateTime::currentDateTime()), 0};
    char error[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.bytes.size()));
    // At most 30 seconds to connect and 120 for the whole transfer, connecting included, so a
    // silent server cannot hold the program forever.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode result = curl_easy_perform(c);
    // The buffer stays empty when libcurl has no details to give; the general text of the result
    // code is used then.
    if (result != CURLE_OK) {
        *problem = QStringLiteral("%1: %2").arg(QString::fromLatin1(url),
                                                 QString::fromUtf8(*error ? error : curl_easy_strerror(result)));
        return false;
    }
    return true;
}

} // namespace lv
