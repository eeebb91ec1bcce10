// RegSetup's work: the setup toolkit registers the suite's uninstall entry with its own uninstaller; this
// rewrites the entry so that removing the suite runs Uninstall from the program folder instead, with the
// same arguments.
//
// The entries are the keys "ST6UNST #1" .. "ST6UNST #20" under the machine's Uninstall key, with the
// values DisplayName and UninstallString (the registry stand-in's file on Linux).
#pragma once

#include "platform/system/Registry.h"

#include <QString>

namespace lv {

// The machine's Uninstall key.
QString uninstallKey();

// The key name ("ST6UNST #" and n) of the first entry whose DisplayName begins with `FindName` (letter case
// included); empty when none of the twenty has one.
QString FindMyReg(const QString& FindName);
// The UninstallString of entry `TestF` with environment names expanded; empty when it cannot be read or
// is no text.
QString GetOringVal(const QString& TestF);
// Writes `NewVal` as the UninstallString of entry `TestF`, as a text value.
void WriteNewUninstall(const QString& TestF, const QString& NewVal);
// `KXPath` without its last folder when that folder is named "QLN" exactly; else `KXPath` unchanged.
QString CalKXPath(const QString& KXPath);

// A value in readable form: "Type=String, Data=<text>" (types 1 and 2, names expanded), "Type=Byte Array,
// Data=<hex per byte>" (3), "Type=Long, Data=<decimal>" (4, 5), "Type=MultiString, Data=<each text and
// ', '>" (7); empty for any other type.
QString ValueOutput(const RegistryValue& value);
// Types 1 and 2 as text with environment names expanded; empty for every other type.
QString TurnString(const RegistryValue& value);

// The new UninstallString: the path of the program Uninstall in the program folder (CalKXPath applied),
// as it lies there, then the old value's arguments. The old value's program ends at its first blank, or,
// when it begins with a double quote, after its closing quote; a new path with blanks is written in double
// quotes.
QString newUninstallString(const QString& oldValue, const QString& programFolder);

// The whole run: finds the suite's entry ("Lumivolta") and points it to Uninstall. True when the entry
// was rewritten.
bool RunRegSetup(const QString& programFolder);

} // namespace lv
