// The day grid window: one row per event of the day the event log's calendar was clicked on (time,
// machine number, machine name, event text), under a title row; captioned with the date.
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

class QTableWidget;

namespace lv {

class DayGridWindow : public QWidget {
    Q_OBJECT
public:
    explicit DayGridWindow(QWidget* parent = nullptr);

    void SetFont(const QString& FontString);
    // Empties the grid and fills it: the title row, then `rows` in order.
    void fill(const std::array<QString, 4>& titles, const std::vector<QStringList>& rows);

    QTableWidget* grid() const { return grid_; }

signals:
    // The grid was filled (tests and the real-process check read it from here).
    void filled();

private:
    QTableWidget* grid_;
};

} // namespace lv
