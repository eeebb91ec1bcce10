// The alarm flag grid.
#include "events/AlarmFlagGrid.h"

#include "platform/gui/ClassicFont.h"

#include <QHeaderView>
#include <cmath>

namespace lv {

namespace {
// The mark of a set flag: a fixed text, the same in every language (the read-back compares it exactly).
const QString kYes = QStringLiteral("YES");

// Makes a cell that can be neither edited nor selected. The caller hands it to setItem, which
// takes ownership.
QTableWidgetItem* titleItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setBackground(QColor(255, 255, 192));
    item->setForeground(Qt::black);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}
} // namespace

// The table has one row per flag and no row for the titles, so table row r is grid row r + 1. The
// constructor leaves the titles empty; setUpTitles supplies them.
AlarmFlagGrid::AlarmFlagGrid(QWidget* parent)
    : QTableWidget(kAlarmFlagCount, 2, parent)
{
    setObjectName(QStringLiteral("MSFlexGrid1"));
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setGridStyle(Qt::SolidLine);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Window, QColor(225, 248, 253)); // beyond the last row and column
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    setStyleSheet(QStringLiteral("QTableWidget { gridline-color: black; background-color: rgb(225,248,253); }"
                                 "QHeaderView::section { background-color: rgb(255,255,192); color: black;"
                                 " border: 0px; border-right: 1px solid black; border-bottom: 1px solid black; padding-left: 3px; }"));
    // Every mark cell gets its item here, because fill, readBack, toggle and mark use item(i, 1)
    // without a null check. Enabled is the one flag set: without it the view would not report
    // clicks on the cell.
    for (int flag = 0; flag < kAlarmFlagCount; ++flag) {
        auto* item = new QTableWidgetItem();
        item->setBackground(Qt::white);
        item->setFlags(Qt::ItemIsEnabled);
        setItem(flag, 1, item);
    }
    // setUpTitles and text use the header items unchecked, so they must exist from the start.
    for (int column = 0; column < 2; ++column)
        setHorizontalHeaderItem(column, new QTableWidgetItem());
    // Only the flag rows report clicks; the title row is the header, which takes none.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) { toggle(row + 1, column); });
}

void AlarmFlagGrid::setUpTitles(const std::array<QString, 2>& titles, const LangTextArray& texts, const QString& font)
{
    // A fifteenth of the present height, so the grid needs its final size before this runs: 300
    // pixels give rows of 20.
    const int rowHeight = int(std::nearbyint(height() / 15.0));
    // The header will not make rows smaller than its minimum section size, which would otherwise
    // override a small computed height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(std::max(rowHeight, 1));
    // The split of the resize, so that a change of language leaves the columns where they stand.
    fitColumns();
    QFont f = this->font();
    setFontName(f, font);
    auto titled = [&](const QString& text) {
        QTableWidgetItem* item = titleItem(text);
        item->setFont(f);
        return item;
    };
    for (int column : {1, 0}) {
        horizontalHeaderItem(column)->setText(titles[size_t(column)]);
        horizontalHeaderItem(column)->setFont(f);
    }
    // The title row grows beyond the common row height when the font needs more room.
    horizontalHeader()->setFixedHeight(std::max(rowHeight, horizontalHeader()->sizeHint().height()));
    for (int i = 0; i < kAlarmFlagCount; ++i) {
        const QString& text = texts[size_t(100 + i)];
        // setItem deletes the cell's previous item, so running this again for another language
        // leaks nothing.
        setItem(i, 0, titled(text));
        if (text == QLatin1String("Reserve"))
            setRowHidden(i, true);
    }
}

void AlarmFlagGrid::fill(const Flags& flags)
{
    for (int i = 0; i < kAlarmFlagCount; ++i)
        item(i, 1)->setText(flags[size_t(i)] ? kYes : QString());
}

// Any text other than the exact mark reads as false, so fill and toggle must write kYes itself.
AlarmFlagGrid::Flags AlarmFlagGrid::readBack() const
{
    Flags flags{};
    for (int i = 0; i < kAlarmFlagCount; ++i)
        flags[size_t(i)] = item(i, 1)->text() == kYes;
    return flags;
}

// Takes grid rows, not table rows: a click on table row 4 arrives as row 5 and flips flag 4.
void AlarmFlagGrid::toggle(int row, int column)
{
    if (column != 1 || row < 1 || row >= kRows)
        return;
    QTableWidgetItem* cell = item(row - 1, 1);
    cell->setText(cell->text().isEmpty() ? kYes : QString());
}

// A width of 330 leaves 300 to share, giving 255 and 45. At 30 pixels or less the columns keep
// their widths.
void AlarmFlagGrid::fitColumns()
{
    const double w = width() - 30;
    if (w <= 0)
        return;
    setColumnWidth(0, int(std::nearbyint(w * 85 / 100)));
    setColumnWidth(1, int(std::nearbyint(w * 15 / 100)));
}

// Takes the flag number 0..63, one less than the row number that text and toggle use.
QString AlarmFlagGrid::mark(int flag) const
{
    return item(flag, 1)->text();
}

QString AlarmFlagGrid::text(int row, int column) const
{
    if (row == 0)
        return horizontalHeaderItem(column)->text();
    // Column 0 has no items until setUpTitles has run, hence the null check.
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell ? cell->text() : QString();
}

} // namespace lv
