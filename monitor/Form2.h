// Form2: the CSV export window. Two date buttons pick the first and the last day on the calendar Form3;
// the export button asks for a file name (Qt's save dialog, which asks before it replaces a file) and
// writes every device's hourly rows of those days into it, then the window closes. A cancelled dialog
// writes nothing and keeps the window open; so does a file that cannot be written, which is said.
#pragma once

#include "monitor/CsvExport.h"
#include "platform/gui/PictureBox.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>

namespace lv {

class Form3;

class Form2 : public PictureBox {
    Q_OBJECT
public:
    using DeviceList = std::function<std::vector<CsvDevice>()>;
    // `calendar` gives the calendar window to show modal (nullptr when there is none).
    Form2(DeviceList devices, std::function<Form3*()> calendar, QWidget* parent = nullptr);

    void SetFont(const QString& FontString);
    // Command1(i): the calendar for the start (0) or end (1) day.
    void dateClicked(int i);
    // Command2: the export.
    void exportClicked();

    QDate StartDate;
    QDate EndDate;
    QDate GetDate;

    QPushButton& dateButton(int i) { return *Command1[size_t(i)]; }
    QLabel& dateLabel(int i) { return *Label1[size_t(i)]; }
    QPushButton& exportButton() { return *Command2; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitLanguage();
    void ShowDates();
    void paintBackground();

    DeviceList devices_;
    std::function<Form3*()> calendar_;
    std::array<QPushButton*, 2> Command1{};
    std::array<QLabel*, 2> Label1{};
    QPushButton* Command2 = nullptr;
    QImage BackPic;
};

} // namespace lv
