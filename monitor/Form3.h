// Form3: the month calendar in which the CSV export's dates are picked. The export window sets ForceDate
// (through `start`), shows it modal and reads its own GetDate afterwards, which the calendar writes: at
// load (so a calendar closed without a choice returns the day it opened on) and on a day click, after which
// it closes. The texts come from the current language's schedule word lists.
#pragma once

#include "monitor/CalendarModel.h"
#include "platform/gui/PictureBox.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <functional>

namespace lv {

class Form3 : public QDialog {
    Q_OBJECT
public:
    explicit Form3(QWidget* parent = nullptr);

    // Load: fonts, `writeGetDate`(ForceDate), the month of `ForceDate` drawn. `writeGetDate` writes the
    // export window's GetDate; the caller makes it safe against that window going away.
    void start(const QDate& ForceDate, std::function<void(const QDate&)> writeGetDate);
    void RepaintTable();
    void SetFont(const QString& FontString);
    void cellClicked(int cell);
    void Lastmonth_Click();
    void Nextmonth_Click();

    const CalendarModel& model() const { return model_; }
    PictureBox& cell(int i) { return *Picture11[size_t(i)]; }
    QLabel& title() { return *Label4; }
    QPushButton& lastMonthButton() { return *Lastmonth; }
    QPushButton& nextMonthButton() { return *Nextmonth; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CalendarModel model_;
    std::function<void(const QDate&)> writeGetDate_;
    PictureBox* Picture8 = nullptr;
    std::array<PictureBox*, CalendarModel::kCells> Picture11{};
    QLabel* Label4 = nullptr;
    QPushButton* Lastmonth = nullptr;
    QPushButton* Nextmonth = nullptr;
    QImage BackPic;
};

} // namespace lv
