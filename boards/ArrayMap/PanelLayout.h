// The layout text of the array map (`panel.qcf`): lines separated by CR LF, each the row 0..9, a comma and
// a panel line (machine number, title, flag, card setup strings, all separated by commas, none quoted).
// This file holds what the readers and writers of that text share: reading a line's row field, the default
// layouts and the line of a panel made by the add-component dialog. Qt Core only, so the settings editor
// can write the text without the map.
#pragma once

#include "platform/Values.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lv {

// The rows of the map are 0..9.
constexpr Integer kRowCount = 10;

// The line end of the layout text.
inline QString layoutLineEnd() { return QStringLiteral("\r\n"); }

// The lines of a layout text, split at each CR LF.
QStringList layoutLines(const QString& text);

// The row of a layout line: the number at the start of its first field, rounded (halves to even), 0 when
// the field does not begin with one. Nothing for a line without a comma, which carries no panel. Fails with
// error 6 when the number leaves the 16-bit range.
std::optional<Integer> layoutRow(const QString& line);

// A device name as it may stand in a layout line: every comma, CR and LF becomes a blank, so the name can
// neither split its line into more fields nor into more lines.
QString layoutName(const QString& name);

// One machine of the machine list, as the default layouts name it.
struct LayoutMachine {
    Integer MachineMun = 0;
    QString HumanName;
};

// The card setup strings of the default layouts: a value card of a device (165 px, output power, energy,
// money, CO2) and of the plant total (350 px, the four plant sums).
inline QString deviceValueCard() { return QStringLiteral("3,5,165,0,17,33,34"); }
inline QString plantValueCard() { return QStringLiteral("3,5,350,46,47,48,49"); }

// The monitor window's layout when `panel.qcf` cannot be read: machine i in row i mod 3 with its name
// followed by a blank, each line ending in CR LF; then the plant-total panel titled `plantTitle` (language
// text 342) in row 2, without a line end.
QString defaultPanelLayout(const QList<LayoutMachine>& machines, const QString& plantTitle);

// The settings editor's layout after its device list changed: every device in row 0, each line ending in
// CR LF, then the plant-total panel in row 2 without a line end.
QString settingsPanelLayout(const QList<LayoutMachine>& machines, const QString& plantTitle);

// The line of a panel that the add-component dialog makes: row 0, the machine, flag 1 and the card.
QString addedPanelLine(Integer machineMun, const QString& name, const QString& card);

} // namespace lv
