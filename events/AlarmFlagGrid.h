// The alarm flag grid of the e-mail and SMS settings windows: a title row and a title column, and one row
// per alarm flag 0..63 whose second column holds "YES" when a message is to go out for that alarm. Rows
// and columns are numbered as on the classic grid: row 0 is the title row (shown as the table's fixed
// header, so it stays in view while the flags scroll), row i + 1 belongs to flag i. The
// grid is the only copy of the marks while its window is open; the flag set changes only when the window
// reads the grid back. Rows whose alarm text is "Reserve" are hidden; their marks are kept all the same.
#pragma once

#include "shared/LanguageTexts.h"
#include "shared/SettingsGlobals.h"

#include <QTableWidget>
#include <array>

namespace lv {

class AlarmFlagGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kRows = kAlarmFlagCount + 1; // the title row, then flags 0..63
    using Flags = std::array<bool, kAlarmFlagCount>;

    explicit AlarmFlagGrid(QWidget* parent = nullptr);

    // Titles: row 0 the two column titles, column 0 the raised-alarm texts 100..163 of `texts`; rows whose
    // text is exactly "Reserve" get height 0. Column 1 is left as it is, so a second run keeps the marks.
    // Columns split as the resize splits them (fitColumns).
    void setUpTitles(const std::array<QString, 2>& titles, const LangTextArray& texts, const QString& font);
    // Column 1 from the flag set: "YES" or empty.
    void fill(const Flags& flags);
    // The flag set from column 1: true exactly where the cell holds "YES". Hidden rows included.
    Flags readBack() const;
    // A click on (row, column): a cell of column 1 in rows 1..64 flips between "YES" and empty. The title
    // row and the title column change nothing.
    void toggle(int row, int column);
    // After a resize: columns split 85 to 15 of the width less 30 pixels.
    void fitColumns();

    QString mark(int flag) const;
    // The text of a cell, row 0 the title row.
    QString text(int row, int column) const;
    bool isTitleRowHidden(int row) const { return row > 0 && isRowHidden(row - 1); }
};

} // namespace lv
