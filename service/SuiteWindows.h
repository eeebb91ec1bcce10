// The one place where every window of the main program is named in the window registry, with how it is
// built and its FormOpen number: Form1 the monitor window, Form2 the CSV export, Form3 its calendar,
// Form4 the schedule, Form5 the mail settings, Form6 the event log, Form7 its day grid, Form9 the SMS
// settings, LanguageForm the language picker, ObjectLIst the add-component dialog, Form16 the About box.
// A window this build does not hold is not defined; asking for it does nothing (the caller logs it).
#pragma once

namespace lv {

class Main;
class Shell;

// Defines the windows over the running program's main window and shell (both outlive the windows) and
// wires what reaches into them from outside: the alarm handling's ReNewBar and the language change.
void defineSuiteWindows(Main& main, Shell& shell);

} // namespace lv
