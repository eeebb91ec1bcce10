// The window registry's definitions of the event log and notification settings windows, for the program
// that hosts them: "Form6" the event log (FormOpen 6; its day grid belongs to it), "Form5" the e-mail
// settings (FormOpen 5) and "Form9" the SMS settings; and the language-change handlers of Form6 and Form5.
#pragma once

namespace lv {

void defineEventWindows();

} // namespace lv
