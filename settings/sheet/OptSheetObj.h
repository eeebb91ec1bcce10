// The settings editor's list of device rows: a vertical stack of `SetClass` rows that scrolls with a drawn
// scroll bar and that the operator reorders by dragging a row by its background or captions. The list owns
// the rows and their display order, the two rates written into every device line, the change flag that
// tells the window to rewrite panel.qcf, and the reading and writing of the device part of Config.qcf.
//
// Rows are kept by row id (0, 1, 2, ... in the order they were added; an id is never reused) and shown in
// the order of `RowOrder`. Every row has a target place (`ToX`, `ToY` in content pixels); rows jump to it
// when placed or scrolled, and glide towards it, 20 pixels per 30 ms tick, after a drag or a removal.
#pragma once

#include "boards/ArrayList/ArrayList.h"
#include "platform/LvTimer.h"
#include "platform/Values.h"
#include "shared/ConfigFile.h"
#include "shared/LanguageTexts.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace lv {

class SetClass;
class VSlideBar;

// Where a device's logging tables are made and dropped (Data1.mdb in the program; a fake in tests).
class DeviceTables {
public:
    virtual ~DeviceTables() = default;
    // Makes the three tables of a new device under a name that is free in the database and not in
    // `namesInUse` (the table names of the rows, whose tables may not exist yet), and returns the name;
    // fails (LvError) with nothing made.
    virtual QString createMachineTables(const QStringList& namesInUse) = 0;
    // Drops those of the tables of `tableName` that exist.
    virtual void dropMachineTables(const QString& tableName) = 0;
};

class OptSheetObj : public QWidget {
    Q_OBJECT
public:
    // Design size in pixels (8385 x 5700 twips) and the height of one row (2070 twips).
    static constexpr int kDesignWidth = 559;
    static constexpr int kDesignHeight = 380;
    static constexpr int kRowHeight = 138;
    static constexpr int kBarWidth = 18;

    explicit OptSheetObj(QWidget* parent = nullptr);
    ~OptSheetObj() override;

    double Co2Rate = 0;      // written into field 9 of every device line
    double MoneyRate = 0;    // written into field 8
    bool HaveChange = false; // rows added or removed, or renamed or renumbered, since the last LoadSet

    // The tables of new and removed devices; without them a removal drops nothing.
    void setDeviceTables(DeviceTables* tables) { tables_ = tables; }

    // Add: a default row ("Machine", "VR1020" on COM1, no sensors, UPS 33) with the smallest free machine
    // number and new tables. When the tables cannot be made, text 356 is shown and no row is added.
    void MAkePanel();

    // Keeps a copy of the texts, gives them to every row in display order and keeps text 425.
    void InitLanguage(const LangTextArray& Language);
    // Keeps the font name and gives it to every row in display order; a row that fails is passed over.
    void SetFont(const QString& FontString);
    // The edition word for rows added later.
    void SetOEMVersion(const QString& InOEMVersion) { oemVersion_ = InOEMVersion; }

    // Adds one row at the bottom. First lets waiting events other than user input run once (so a glide
    // tick may run, but no second click can start another Add inside this one); then loads the row, fills
    // it (`SetOEMVersion`, `InitObj` with the twelve arguments; its failure reaches the caller), shows it
    // and places every row.
    void AddPanel(Integer MachineIndex, const QString& TabName, const QString& Name, const QString& MachineType,
                  const QString& ConnectType, const QString& ConnectConfig, const QString& HaveSensor,
                  Integer TempatureNum, Integer IlluminationNum, const QString& SensorConnectType,
                  const QString& SensorConnectConfig, Integer UPSNum);

    // Rebuilds the rows from the whole text of a Config.qcf (lines 0 and 1 included), then clears
    // `HaveChange` and gives the kept font to every row. Fails (LvError) on a text the file's reader cannot
    // read to its end; any file the main program reads loads. A value that the row cannot show is handed
    // to it as the row's "none" or first entry: a machine number below 0, a sensor number outside 0..255,
    // a UPS number above 64, a TCP host that is no four-part address (empty address boxes), a link
    // reference that names no list entry or a link type that is none of "RS232", "USB" and "RJ45" (the
    // first serial port).
    void LoadSet(const QString& ConfigTxt);
    // Config.qcf as the rows write it, in display order. Every field of a loaded row is written as it was
    // read unless the operator changed what the row shows of it (a field the row cannot show stays as it
    // stands; the rates of every line stay while the list's rates are those it loaded with). The link lists
    // keep their entries as read, in their order; an entry that a loaded row named and no row names any
    // more goes, a link that no entry holds is added at the end. A list or device count that did not
    // change, the poll interval, the save period and whatever follows the lists stay as read. Rows added
    // since are written anew, and so is everything of a list never loaded.
    ConfigLines setupLines() const;
    // The text of Config.qcf from line 2 to the end of the TCP list, every line ending in CR LF.
    QString GetSetupString() const;

    // Rows whose link type is "USB".
    Integer CalConnectUSBAmount() const;
    // A machine number that two or more rows share (the first such number in display order), else -1;
    // the numbers as `setupLines` writes them.
    Integer MachineNumberOverlap() const;

    // Releases every row; the list is not used again.
    void UnloadMe();

    // State for the window, the tests and the gallery.
    const ArrayList& rowOrder() const { return RowOrder; }
    // The row of a row id; nullptr for a removed row or an id never used.
    SetClass* row(Integer id) const;
    // The rows in display order.
    std::vector<SetClass*> rowsInOrder() const;
    VSlideBar& slideBar() { return *bar_; }
    Integer dragMun() const { return DragMun; }
    bool isGliding() const { return Timer1.enabled(); }

    // One tick of the glide timer.
    void glideTick();
    // Removes a row as its delete picture asks (KillMe): refused with text 425 for the only row; otherwise
    // only after the operator confirms text 354 with OK. The row's tables are dropped unless another row
    // names them; when dropping fails, text 347 is shown and the row stays.
    void removeRow(Integer id);
    // The smallest machine number 1..199 no row uses; 200 when all are used.
    Integer FirstFreeMachineNumber() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayoutRows();
    void PlaceRows();
    void placeAtScreen();
    void NumberRows();
    bool visibleAt(int top, int height) const;
    int ContentToScreenY(const SetClass& row) const;
    void DragReorder(double y);

    // One device line as the editor makes it from a row: its eleven fields (the link reference, field 5,
    // is made with the lists) and its links as type word and link string (no sensor link: both empty).
    struct RowLine {
        QStringList fields;
        QString linkType, link, sensorType, sensorLink;
    };
    // A list entry: type word and position.
    using Slot = std::pair<QString, int>;
    // A row loaded from Config.qcf: its line's fields as read, what the row made of them, and the list
    // entries its link reference named (position -1: none).
    struct LoadedLine {
        QStringList fields;
        RowLine shown;
        Slot link, sensor;
    };
    struct PlacedRow;
    class WrittenLists;
    RowLine rowLine(const SetClass& row) const;
    const LoadedLine* loadedLine(const SetClass& row) const;
    // Field `k` (not 5) as written: as read when the row still makes of it what it made at loading.
    static QString writtenField(const LoadedLine* loaded, const RowLine& now, int k);

    void rowMouseDown(SetClass& row, Single X, Single Y);
    void rowMouseMove(SetClass& row, Integer Button, Single Y);
    void rowMouseUp();

    std::vector<QPointer<SetClass>> RowTable;
    ArrayList RowOrder;
    Integer NextRowMun = 0;
    Integer DragMun = -1;
    Long PressX = 0;
    Long PressY = 0;
    Long ContentHeight = 0;
    QString text(int number) const { return language_ ? (*language_)[size_t(number)] : QString(); }

    std::optional<LangTextArray> language_;
    QString fontName_;
    QString oemVersion_;
    VSlideBar* bar_ = nullptr;
    LvTimer Timer1;
    DeviceTables* tables_ = nullptr;

    ConfigLines read_;                   // the file as loaded
    std::map<Integer, LoadedLine> loaded_; // by row id
    std::set<Slot> namedAtLoad_;         // the list entries that loaded rows named
};

} // namespace lv
