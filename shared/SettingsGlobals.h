// The settings that the user changes inside the main program, as one set of globals for the whole run:
// read from Set.qcf at start-up (ReadSetFile), written back whole whenever a setting changes (SaveSetFile).
// Before the file is read every text is empty, every flag False and every number 0.
#pragma once

#include "platform/Values.h"

#include <QString>
#include <array>

namespace lv {

constexpr int kAlarmFlagCount = 64; // AlarmWord numbering: 0..31 alarm flags, 32..63 error flags

struct SmsSettings {
    Integer SmsGatewayIndex = 0; // -1 none chosen, 0 Every8d, 1 Clickatell, 2 VoipCheap
    QString Account;
    QString Password; // clear text in memory; protected in the file
    QString PhoneNumber;
    QString ApiId;
};

struct SettingsGlobals {
    // Mail server, sender name, sender address, receiver name, receiver address, subject.
    std::array<QString, 6> MailFields;
    std::array<bool, kAlarmFlagCount> MailAlarmFlags{}; // send an e-mail when alarm flag i changes
    SmsSettings SmsFields;
    std::array<bool, kAlarmFlagCount> SmsAlarmFlags{}; // send an SMS when alarm flag i changes
    Integer LanguageIndex = 0;                          // the language column 0..10
    bool WebEnabled = false;                            // start the web server at start-up
    QString MoneyUnit;                                  // currency unit shown after money values
    bool FirstRun = false;                              // run the first-run steps at this start
    bool ShowOnStart = false;                           // open the monitor window at this start
};

// The settings of the running program.
SettingsGlobals& settings();

} // namespace lv
