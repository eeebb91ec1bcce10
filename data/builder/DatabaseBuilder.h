// Builds a shipped database file from its schema (SQL) and optional tab-separated row sources, for the
// build step that stages database/Data1.mdb, Event.mdb and LangData.mdb in the program folder.
//
// A row source is UTF-8 text: the first line names the columns, every other line is one row with exactly
// as many tab-separated cells as the table has columns, taken in column order; an empty cell is Null; a
// CR before the line end is dropped. Cells are taken literally (no escapes). When the table's first column
// is an INTEGER PRIMARY KEY, the rows must number 0, 1, 2, ... in order, since readers take such tables'
// rows by position.
#pragma once

#include <QList>
#include <QString>

namespace lv::build {

struct RowSource {
    QString table;
    QString file;
};

// Writes a new database file at `target` (replacing one that is there only once the whole build has
// succeeded). Returns an empty text on success, else what failed (file, line, reason).
QString buildDatabase(const QString& target, const QString& schemaFile, const QList<RowSource>& sources);

} // namespace lv::build
