// The trend viewer's date picker: a small modal tool window with a month calendar for the day view, or a
// month or a year stepped with "<<" and ">>" and confirmed with "OK" for the month and year views. The
// caller hands it the start date, the language texts and the font, and reads the picked date back from the
// field it names; closing without a pick leaves the start date there.
#pragma once

#include "platform/DateTime.h"
#include "platform/Values.h"
#include "platform/gui/PictureBox.h"
#include "shared/LanguageTexts.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

namespace lv::trend {

class DatePicker : public QDialog {
    Q_OBJECT
public:
    // `getDate` receives the picked date (the caller's field); `DType` the period kind of the caller.
    DatePicker(DateTime& getDate, const QString& DType, QWidget* parent = nullptr);

    DateTime ForceDate;

    void InitLanguage(const LangTextArray& Language);
    void SetFont(const QString& FontString);
    // The load step of each opening: layout by period kind, the start date handed back, the first painting.
    void Load();
    void RepaintTable();

    // The user's actions.
    void CellClicked(int i);
    void OkClicked();
    void LastMonth();
    void NextMonth();

    Integer ShownYear = 0, ShownMonth = 1;
    std::array<Integer, 49> CellDay{};
    std::array<PictureBox*, 49> Picture11{};
    PictureBox Picture8;
    QLabel Label4;
    QPushButton Lastmonth, Nextmonth, Command1;

private:
    DateTime& getDate_;
    QString dtype_;
    std::array<QString, 7> WeekNames;
    std::array<QString, 12> MonthNames;
    QImage strip_;
};

} // namespace lv::trend
