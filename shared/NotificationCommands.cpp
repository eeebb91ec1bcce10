// Start requests of Epistra and TextSender.
#include "shared/NotificationCommands.h"

#include "shared/BracketedList.h"
#include "platform/ProgramFolder.h"

namespace lv {

namespace {
// Builds the start requests of the two sending programs as bracketed lists whose last two fields
// are the window flag and the language number. One list travels as an argument, the other as UTF-8
// input.
QString windowFlag(bool show)
{
    return show ? QStringLiteral("T") : QStringLiteral("F");
}
} // namespace

ProcessStart epistraStart(const std::array<QString, 6>& MailFields, const QString& body, bool showWindow, Integer LanguageIndex)
{
    QStringList fields(MailFields.begin(), MailFields.end());
    fields << body << windowFlag(showWindow) << QString::number(LanguageIndex);
    return ProcessStart{ProgramFolder::program(QStringLiteral("\\Epistra.exe")), {joinBracketedList(fields)}, {}};
}

ProcessStart textSenderStart(const SmsSettings& SmsFields, const QString& text, bool showWindow, Integer LanguageIndex)
{
    // Position alone tells the fields apart. ApiId comes after the text here, although Set.qcf
    // keeps it right behind the phone number.
    const QStringList fields{QString::number(SmsFields.SmsGatewayIndex), SmsFields.Account, SmsFields.Password,
                             SmsFields.PhoneNumber, text, SmsFields.ApiId, windowFlag(showWindow),
                             QString::number(LanguageIndex)};
    return ProcessStart{ProgramFolder::program(QStringLiteral("\\TextSender.exe")), {}, joinBracketedList(fields).toUtf8()};
}

} // namespace lv
