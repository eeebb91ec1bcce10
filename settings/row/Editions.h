// What each edition of the suite offers in a device row: its model list and its range of machine numbers,
// and what a model's class decides: whether the row offers sensors and a UPS number, and the serial
// settings of the device's main link.
#pragma once

#include "platform/Values.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lv {

struct EditionTable {
    QStringList models;   // in list order
    Integer topNumber = 0; // machine numbers run from 1 to this
};

// The table of an edition word (exact, case-sensitive); nothing for a word the rows do not know.
std::optional<EditionTable> editionTable(const QString& edition);

enum class ModelClass {
    PvWithSensors,    // sensors offered, no UPS part, 9600 baud
    PvWithoutSensors, // sensors removed, no UPS part, 19200 baud
    Hybrid,           // sensors offered and a UPS part, 9600 baud
    Unknown           // no model of the tables
};

// The class of a model by its family in the device model table (device/ModelTable.h).
ModelClass modelClass(const QString& model);

// The serial settings of a model's main link: "9600,n,8,1" or "19200,n,8,1"; empty for a text that is no
// model. The JD models of the Tovany edition have no rate of their own and take "9600,n,8,1", so their
// serial link line stays readable for the main program.
QString serialSettings(const QString& model);

// The settings of every sensor link on a serial port.
inline QString sensorSerialSettings() { return QStringLiteral("9600,n,8,1"); }

} // namespace lv
