// The day grid window.
#include "events/DayGridWindow.h"

#include "controls/ControlFont.h"
#include "platform/gui/ClassicFont.h"
#include "platform/gui/Twips.h"

#include <QHeaderView>
#include <QTableWidget>
#include <cmath>

namespace lv {

namespace {
// Design sizes in twips.
constexpr int kWindowWidth = 11565;
constexpr int kWindowHeight = 5835;
constexpr int kGridLeft = 120;
constexpr int kGridTop = 120;
constexpr int kGridWidth = 11295;
constexpr int kGridHeight = 5535;

int px(double twips)
{
    return int(std::lround(twipsToPixels(twips)));
}
} // namespace

// The grid is a child of the window, so Qt deletes it along with the window. The fixed size means
// the grid's geometry is set just once, here.
DayGridWindow::DayGridWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , grid_(new QTableWidget(this))
{
    setObjectName(QStringLiteral("Form7"));
    setFixedSize(px(kWindowWidth), px(kWindowHeight));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(225, 248, 253));
    setPalette(p);
    grid_->setObjectName(QStringLiteral("MSFlexGrid2"));
    grid_->setGeometry(px(kGridLeft), px(kGridTop), px(kGridWidth), px(kGridHeight));
    // With both headers hidden, the titles live in ordinary cells of row 0 and events start at row
    // 1.
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setColumnCount(4);
}

void DayGridWindow::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
    // The cells made by fill carry no font of their own, so they follow the one set on the grid.
    QFont f = grid_->font();
    setFontName(f, FontString);
    grid_->setFont(f);
}

void DayGridWindow::fill(const std::array<QString, 4>& titles, const std::vector<QStringList>& rows)
{
    // The grid stays hidden while it is rebuilt, and filled goes out last, so a receiver finds the
    // complete content.
    grid_->hide();
    // Old items are removed first; otherwise a row with fewer than four texts would keep words
    // from the previous day.
    grid_->clearContents();
    grid_->setRowCount(1 + int(rows.size()));
    grid_->setColumnCount(4);
    // Columns of 20, 20, 20 and 36 per cent of the grid's width, in whole twips.
    const double width = pixelsToTwips(grid_->width());
    // The shares add up to 96 per cent: a grid 10000 twips wide gets columns of 2000, 2000, 2000
    // and 3600.
    const std::array<double, 4> shares = {0.20, 0.20, 0.20, 0.36};
    for (int c = 0; c < 4; ++c)
        grid_->setColumnWidth(c, int(std::lround(twipsToPixels(std::nearbyint(width * shares[size_t(c)])))));
    const QColor titleColour(255, 255, 192);
    for (int c = 0; c < 4; ++c) {
        auto* item = new QTableWidgetItem(titles[size_t(c)]);
        item->setBackground(titleColour);
        grid_->setItem(0, c, item);
    }
    // Texts beyond the fourth are dropped, and a shorter row leaves its last cells without an
    // item.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4 && c < rows[r].size(); ++c)
            grid_->setItem(int(r) + 1, c, new QTableWidgetItem(rows[r][c]));
    grid_->setCurrentCell(0, 0);
    grid_->show();
    emit filled();
}

} // namespace lv
