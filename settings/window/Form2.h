// The window of the settings editor `Setting` (caption "Config"): the device rows, the CO2 and money rates
// per kWh, the currency unit and the web-server switch. It reads Config.qcf and Set.qcf when it loads,
// writes Set.qcf, Config.qcf and (when devices were added, removed, renamed or renumbered) panel.qcf on
// OK, and on every close marks the monitor window to open at the next start and starts the launcher that
// brings the main program back. The device tables in Data1.mdb change at once as rows are added and
// removed (the row list does that).
#pragma once

#include "platform/Values.h"
#include "shared/LanguageTexts.h"

#include <QStringList>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lv {

class DeviceTables;
class OptSheetObj;

class Form2 : public QWidget {
    Q_OBJECT
public:
    // Inner size in pixels.
    static constexpr int kWidth = 553;
    static constexpr int kHeight = 380;

    explicit Form2(DeviceTables* tables, QWidget* parent = nullptr);
    ~Form2() override;

    // The start: font and edition for the rows, Config.qcf (into the rows and the rate boxes), Set.qcf,
    // the language texts, the web box. False when Config.qcf or Set.qcf could not be read; the message
    // ("Load Config.qcf Fail!" or "Load Set.qcf Fail!") has been shown and the caller ends the program
    // without writing anything. A language table that cannot be read shows "Load Language Error!" and the
    // start goes on.
    bool Form_Load(Integer languageIndex);

    // Gives the font name to the rows, then to every control of the window.
    void SetFont(const QString& FontString);

    // Add: a new default row with its tables.
    void Command1_Click();
    // OK: refused with text 489 when two or more rows use USB, with text 490 (each "0" replaced by the
    // number) when two rows share a machine number; otherwise Set.qcf and Config.qcf (and panel.qcf
    // when the devices changed) are written and the window closes. Config.qcf keeps as read whatever the
    // operator did not change, so OK without an edit writes it back byte for byte.
    void Command2_Click();

    // The closing steps, run once however the window closes: Set.qcf with line 17 "T", the rows released,
    // a wait of just over a second, then the launcher. `Form_Unload` does not end the program itself.
    void Form_Unload();

    // The wait before the launcher starts, in milliseconds (tests shorten it).
    void setClosingWait(int ms) { closingWaitMs_ = ms; }

    OptSheetObj& OptSheetObj1() { return *sheet_; }
    QLineEdit& Text1(int index) { return *texts_[size_t(index)]; }
    QLabel& Label1(int index) { return *labels_[size_t(index)]; }
    QLabel& Label2() { return *label2_; }
    QCheckBox& Check1() { return *web_; }
    QPushButton& Command1() { return *add_; }
    QPushButton& Command2() { return *ok_; }
    const LangTextArray& LangText() const { return LangText_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool ReadSettingFiles();
    void LoadLanguage();
    void takeRates();
    void SaveSetLines();
    void SaveConfigFile();

    OptSheetObj* sheet_ = nullptr;
    std::array<QLineEdit*, 3> texts_{};
    std::array<QLabel*, 3> labels_{};
    QLabel* label2_ = nullptr;
    QCheckBox* web_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* ok_ = nullptr;

    Integer LanguageIndex = 0;
    QString pollIntervalLine_; // lines 0 and 1 of Config.qcf as read
    QString savePeriodLine_;
    QStringList setLines_;
    LangTextArray LangText_;
    bool unloaded_ = false;
    int closingWaitMs_ = 1001;
};

// The language index of the command line: the number at the start of the one argument; 0 when it is
// missing, no number or outside 0..10.
Integer languageArgument(const QStringList& arguments);

// The program that brings the main program back: StartLumivolta of the program folder, no arguments.
void StartLumivolta();

} // namespace lv
