// One device row of the settings editor: the display name, model and machine number of one inverter, its
// main link (serial port, USB or TCP address), its sensors (thermometer and illuminance-meter numbers on a
// sensor link) and its UPS number, held in the row's boxes. The host gives the edition word and the stored
// values (`InitObj`) and reads them back through the get accessors; the row shows only the boxes that fit
// the chosen link type, sensor state and model, relays mouse presses on its background and labels to the
// host (to drag rows) and asks to be removed with `KillMe`.
//
// The reactions to a choice run when the user picks an entry from a list (the boxes take no typed text)
// and when `InitObj` selects one. Hidden boxes keep their contents and the accessors still read them.
#pragma once

#include "platform/gui/PictureBox.h"
#include "platform/Values.h"
#include "shared/LanguageTexts.h"

#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace lv {

class SetClass : public PictureBox {
    Q_OBJECT
public:
    // Design size in pixels (8295 x 2055 twips).
    static constexpr int kDesignWidth = 553;
    static constexpr int kDesignHeight = 137;

    explicit SetClass(QWidget* parent = nullptr);

    Integer FatherMun = 0; // the host's slot number of the row
    Single ToX = 0;        // places the host keeps for the row; the row never reads them
    Single ToY = 0;
    QString TableName;     // the device's table name in Data1.mdb

    // Fills the row for one device. Steps in order: table name; all lists emptied; model and number lists
    // for the edition (an unknown edition shows "Not find Setting.OEMVersion in Setting Obj" and leaves
    // both empty); number `MachineIndex` (above the edition's top: the first; 0: none); the fixed lists;
    // sensors box; UPS number (32 or less: "33"); first link and port entries; sensor numbers; name (a "&",
    // ",", CR or LF in it becomes a blank); link type and its string; sensor link type and its string;
    // model (one not in the list: the first). The TCP port of an "RJ45" string is kept for writing back. Fails with error 5 at the first value that is no valid
    // entry (`MachineIndex` below 0, `UpsNum` above 64, a sensor number outside -1..255, an "RJ45" string
    // without "&" or with fewer than four address parts, no model list); the steps before it stay done.
    void InitObj(Integer MachineIndex, const QString& InTableName, const QString& Name, const QString& MachineType,
                 const QString& ConnectType, const QString& ConnectConfig, const QString& HaveSensor,
                 Integer TempatureNum, Integer illuminationNum, const QString& SensorConnectType,
                 const QString& SensorConnectSet, Integer UpsNum);
    // The edition word used by the next `InitObj`.
    void SetOEMVersion(const QString& InOEMVersion) { MyOEMVersion = InOEMVersion; }
    // Captions of the labels from the texts by number (348..355, 487, 488).
    void InitLanguage(const LangTextArray& InName);
    // The font name of the labels and the name box; the other boxes keep theirs.
    void SetFont(const QString& FontString);
    // The row's place, counted from 1, in its (hidden) row-number label.
    void SetIndex(Integer Index);

    QString getTableName() const { return TableName; }
    Integer getMachineNum() const;       // selected number; 0 when none
    bool getHaveSensor() const;
    Integer getTempatureNum() const;     // -1 when none is selected
    Integer getIlluminationNum() const;  // -1 when none is selected
    QString getSensorConnectType() const;
    QString getSensorConnectConfig() const;
    QString getMachineType() const;
    Integer GetUpsNum() const;
    QString getConnectType() const;
    QString getConnectConfig() const;
    QString getMachineName() const;

    // The controls by their design names, for the host's tests and the gallery.
    QLabel& Label1(int index) { return *labels_[size_t(index)]; }
    QLineEdit& Text1() { return *name_; }
    QLineEdit& Text2(int index) { return *octets_[size_t(index)]; }
    QComboBox& Combo1() { return *model_; }
    QComboBox& Combo2() { return *link_; }
    QComboBox& Combo3() { return *port_; }
    QComboBox& Combo4(int index) { return *sensorNumbers_[size_t(index)]; }
    QComboBox& Combo5() { return *sensorLink_; }
    QComboBox& Combo6() { return *sensorPort_; }
    QComboBox& Combo7() { return *number_; }
    QComboBox& Combo8() { return *ups_; }
    QCheckBox& Check1() { return *sensors_; }
    PictureBox& KillPic() { return *kill_; }

signals:
    // Button: 1 left, 2 right, 4 middle (held buttons for MouseMove); Shift: 1 shift, 2 control, 4 alt.
    // X and Y in the row's pixels.
    void MouseDown(lv::Integer Button, lv::Integer Shift, lv::Single X, lv::Single Y);
    void MouseUp(lv::Integer Button, lv::Integer Shift, lv::Single X, lv::Single Y);
    void MouseMove(lv::Integer Button, lv::Integer Shift, lv::Single X, lv::Single Y);
    // The name changed, or another machine number than the one of the last `InitObj` was chosen.
    void ChangeName();
    // The delete picture was clicked; the host decides what happens (it must not delete the row inside
    // this signal: the picture's own handler is still running).
    void KillMe();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void linkReaction();
    void sensorLinkReaction();
    void ShowSensorControls();
    void DisableSensors();
    void modelReaction();
    void numberReaction();
    void DrawRowFrame(int X1, int Y1, int X2, int Y2);
    QColor stripColor(int row) const;

    std::array<QLabel*, 12> labels_{};
    QLineEdit* name_ = nullptr;
    std::array<QLineEdit*, 8> octets_{};
    QComboBox* model_ = nullptr;
    QComboBox* link_ = nullptr;
    QComboBox* port_ = nullptr;
    std::array<QComboBox*, 2> sensorNumbers_{};
    QComboBox* sensorLink_ = nullptr;
    QComboBox* sensorPort_ = nullptr;
    QComboBox* number_ = nullptr;
    QComboBox* ups_ = nullptr;
    QCheckBox* sensors_ = nullptr;
    PictureBox* kill_ = nullptr;
    QImage back_;
    QImage killPressed_;

    // The TCP ports of the main and sensor links: read from an "RJ45" link string (1..65535, as the main
    // program takes them), 1000 for a new row. The row has no box for them; a port other than 1000 that a
    // file holds is kept rather than lost.
    Long tcpPort_ = 1000;
    Long sensorTcpPort_ = 1000;

    Integer MyMachineIndex = 0;
    QString MyOEMVersion;
};

} // namespace lv
