// The starts of the two sending programs, as the alarm handling and the test sends of the notification
// settings windows make them. Epistra gets its nine fields as its one argument:
//   [mail server][sender name][sender address][receiver name][receiver address][subject][body][F or T][language]
// TextSender gets its eight fields on standard input, never on the command line, so the SMS password does
// not show in the process list:
//   [gateway index][account][password][phone number][text][api_id][F or T][language]
// Fields go in as they stand, but a "]" inside one becomes ")" (it would end the field early and shift
// every later field). "T" asks the program to show its window.
#pragma once

#include "platform/system/Processes.h"
#include "shared/SettingsGlobals.h"
#include "platform/Values.h"

#include <QString>
#include <array>

namespace lv {

ProcessStart epistraStart(const std::array<QString, 6>& MailFields, const QString& body, bool showWindow, Integer LanguageIndex);

ProcessStart textSenderStart(const SmsSettings& SmsFields, const QString& text, bool showWindow, Integer LanguageIndex);

} // namespace lv
