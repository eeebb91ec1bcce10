// The general text of a number, as the data board and the alarm mail write device values and numbers:
// the platform's one formatting helper (platform/Values.h).
#pragma once

#include "platform/Values.h"
