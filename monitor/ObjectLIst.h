// ObjectLIst: the dialog in which the operator adds one display card to a panel of the array map, or a
// new panel carrying that card. The map's add button opens it through the monitor window (open()); it
// offers five sections for the panel's device: text rows (at most seven values), dial gauge, chart,
// thermometer and illumination, the last two only when the device has those sensors. An add builds the
// section's card setup string, hands it to the map, gives the map the current font and texts, and closes.
//
// The dialog closes when the monitor window unloads; an add whose map is gone does nothing. Adding a new
// panel lets waiting events run, so the dialog checks afterwards that it and the map are still there.
#pragma once

#include "monitor/AddComponentRules.h"
#include "platform/gui/PictureBox.h"

#include <QPointer>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace lv {

class Area;

// What the opener hands the dialog: the public variables MyMachineIndex, MyMachineMun and MyIndex, the
// caption (the panel's name) and the map.
struct AddComponentRequest {
    Integer MyMachineIndex = 0; // the panel's device in the device list; 0 when no device has its number
    Integer MyMachineMun = 0;   // the panel's machine number, -1 for the plant panel
    Integer MyIndex = 0;        // the panel's index in the map
    QString caption;
    QPointer<Area> map;
};

class ObjectLIst : public QWidget {
    Q_OBJECT
public:
    // The window registry's name of the dialog.
    static QString registryName() { return QStringLiteral("ObjectLIst"); }
    static constexpr int kDesignWidth = 656;  // 9840 twips
    static constexpr int kSectionHeight = 65; // 975 twips
    static constexpr int kRowSectionHeight = 257;
    static constexpr int kBandHeight = 57;

    // Opens the dialog for one panel (the monitor window's answer to the map's AddButton). A dialog still
    // open for a panel is closed first, so the lists always belong to the panel's own device.
    static void open(const AddComponentRequest& request);
    // The request of the latest open(), for the registry's factory.
    static AddComponentRequest pendingRequest();

    // Loads the dialog for the request's panel and its device's values.
    ObjectLIst(const AddComponentRequest& request, const ComponentDevice& device, QWidget* parent = nullptr);

    Integer MyMachineIndex = 0;
    Integer MyMachineMun = 0;
    Integer MyIndex = 0;

    // Sets the font name of every control.
    void SetFont(const QString& FontString);
    // Hands a card string to the map: to a new panel when the new-panel button was pressed, else to the
    // panel `Index`.
    void AddObj(Integer Index, const QString& component);

    // The operator's actions.
    void selectSection(int i);
    // Adds the card of section i (add button: the selected section; a double click: the clicked one),
    // then finishes: the map's font and texts, and the dialog closes.
    void addCard(int section);
    // The new-panel button: the selected section's card on a new panel.
    void addCardOnNewPanel();
    void checkBoxClicked(int k, bool checked);
    void rowLabelClicked(int k);

    // The card string of section i with the current choices; nothing when they make none.
    std::optional<QString> cardString(int section) const;

    int SelectedSection() const { return SelectedSection_; }
    QWidget& section(int i) { return *Picture1.at(size_t(i)); }
    QLabel& sectionTitle(int i) { return *Label1.at(size_t(i)); }
    QCheckBox& rowBox(int k) { return *Check1.at(size_t(k)); }
    QLabel& rowLabel(int k) { return *Label2.at(size_t(k)); }
    // Combo1(0) time base, (1) gauge, (2) illumination, (3) thermometer, (4) chart line 1, (5) line 2.
    QComboBox& list(int i) { return *Combo1.at(size_t(i)); }
    QPushButton& addButton() { return *Command1; }
    QPushButton& closeButton() { return *Command2; }
    QPushButton& newPanelButton() { return *Command3; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void layoutControls();
    void fillList(QComboBox& list, const QList<Integer>& values);
    void finish();
    QString text(int number) const;

    ComponentDevice device_;
    QPointer<Area> map_;
    int SelectedSection_ = 0;
    bool NewPanel = false;
    bool adding_ = false;   // an add has begun: the dialog is finishing
    bool unloaded_ = false; // closed: nothing reaches the map any more
    TextRowChoice rows_;

    QImage Picture3; // the selection picture
    std::array<PictureBox*, kComponentSections> Picture1{};
    std::array<PictureBox*, kComponentSections> Picture2{};
    std::array<QLabel*, kComponentSections> Label1{};
    std::array<QCheckBox*, kTextRowBoxes> Check1{};
    std::array<QLabel*, kTextRowBoxes> Label2{};
    std::array<QComboBox*, 6> Combo1{};
    std::array<QWidget*, 2> Shape1{};
    QLabel* Label3 = nullptr;
    PictureBox* Picture4 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
};

} // namespace lv
