// The data-board file AUTOLED.txt of the program folder, read by an outside display: one inverter line per
// device, a total line, one event line per device, fields separated by "," and every line ending in
// CR LF. The file is written only while no file whose name begins with "AUTOLED" lies in the program
// folder; the outside reader takes it away when it has read it. Numbers always use "." and dates "/" and
// ":", whatever the locale, so the reader gets one form on every machine.
#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <vector>

namespace lv {

class Machine;

// The text of the board for the devices, in array order, at time `at` (each line with its CR LF; the
// empty last line comes from WriteTextFile). A value whose getter fails is written as 0, so one device
// can neither stop the board nor change its shape.
QString dataBoardText(const std::vector<Machine*>& machines, const DateTime& at);

// True when the program folder holds a file (not a folder, not a hidden file) whose name begins with the
// seven letters "AUTOLED", letter case included: "autoled.txt" does not count.
bool dataBoardPresent();

// WriteDataBoard: builds the board at the current time and puts it whole in place as AUTOLED.txt, by
// exactly that name. The text goes to a hidden file first, so a write that dies half way leaves no file
// whose name begins with "AUTOLED" to stop the next boards. False when the file could not be written; a
// folder of that name is said once until a board is written again.
bool WriteDataBoard(const std::vector<Machine*>& machines);

} // namespace lv
