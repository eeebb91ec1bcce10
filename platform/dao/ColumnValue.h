// How values of the suite's column types are stored in SQLite and read back: the declared type of a column
// decides the conversion in both directions. Storage forms are null, qlonglong, double and QString; dates
// are stored as the sortable text "YYYY-MM-DD HH:MM:SS" so that they compare, order and index as times.
#pragma once

#include "platform/DateTime.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <optional>

namespace lv::dao {

struct ColumnType {
    enum Kind { Unknown, Integer, Long, Single, Double, Boolean, Text, DateTime, Date };
    Kind kind = Unknown;
    int width = 0; // VARCHAR(n): the most characters the column takes; 0 for no limit

    // SMALLINT, INTEGER, FLOAT, DOUBLE, BOOLEAN, TEXT, VARCHAR(n), DATETIME, DATE (any letter case);
    // anything else, or no declared type, is Unknown.
    static ColumnType fromDeclared(const QString& declared);
};

// "2024-03-05 08:07:09", and back; nothing when the text is not of that exact form.
QString storageText(const lv::DateTime& t);
std::optional<lv::DateTime> fromStorageText(const QString& text);
// The same from the engine's UTF-8 text, without a QString in between.
std::optional<lv::DateTime> fromStorageText(QByteArrayView utf8);

// Converts a value assigned to a field into the column's storage form. Errors: 6 out of range,
// 3421 not convertible, 3163 text longer than the column's width.
QVariant toStorage(const QVariant& value, const ColumnType& type);

// Converts a stored value to what readers get (see Recordset.h).
QVariant fromStorage(const QVariant& stored, const ColumnType& type);

// The text form of a value read from a column of this type (see Field::Text).
QString textForm(const QVariant& value, const ColumnType& type);

// Makes QVariant convert lv::DateTime to QString (the database timestamp text) and QDateTime. Idempotent.
void registerDateConversions();

} // namespace lv::dao
