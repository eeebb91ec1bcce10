// The Jet dialect of SQL that the suite writes, read into a small statement model and written out as
// SQLite SQL with bound values. It accepts exactly these forms (keywords in any letter case):
//
//   SELECT * | column, ... | aggregate, ... FROM table [WHERE condition]
//                                                           aggregate: AVG(column) | MIN(column) | SUM(column)
//   SELECT * INTO table FROM table
//   CREATE INDEX name ON table (column [, column ...])
//   DELETE FROM table [WHERE condition]
//
//   condition: term [OR term ...]; term: test [AND test ...];
//   test: value op value (op = < > <= >= <>) | column BETWEEN value AND value | column IN (value, ...)
//   value: column | #y/m/d[ h:mm:ss]# | 'text' ('' inside for a quote) | number | True | False
//
// Names are [bracketed] or bare (an all-digit table name such as 00001 included) and must pass
// isValidIdentifier; they are written out double-quoted. Literals are never pasted into the SQL: they
// become bound values, date literals the sortable text "YYYY-MM-DD HH:MM:SS" under which date columns
// are stored. Text comparisons ignore letter case, as Jet's did. Anything else fails with 3131 (3125 for
// a name with other characters) instead of being guessed at.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lv::dao {

// A condition (WHERE clause or FindFirst criteria) in SQLite form with its bound values, "?" placeholders.
struct SqlCondition {
    QString sql;
    QVariantList params;
};

struct SelectItem {
    QString column;    // the column name as written (validated)
    QString aggregate; // "AVG", "MIN", "SUM", or empty for the column itself
};

struct JetStatement {
    enum class Kind { Select, SelectInto, CreateIndex, Delete };
    Kind kind = Kind::Select;
    QString table;            // FROM / ON / DELETE FROM table
    QString intoTable;        // SelectInto: the new table
    QString indexName;        // CreateIndex
    QStringList indexColumns; // CreateIndex
    bool selectAll = false;   // Select: "*"
    QList<SelectItem> items;  // Select: the items when not "*"
    SqlCondition where;       // empty sql when there is no WHERE
};

// Reads one statement of the dialect. Errors: 3131 anything outside it, 3125 an invalid name.
JetStatement parseJet(const QString& sql);

// Reads a condition alone (FindFirst criteria). Errors: 3131, 3125.
SqlCondition parseJetCondition(const QString& criteria);

// A name double-quoted for SQLite (a quote inside doubled).
QString quoteName(const QString& name);

} // namespace lv::dao
