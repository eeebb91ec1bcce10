// Form1: the operator's monitor window. A painted top band with the logo and a centred toolbar of nine
// picture buttons, the tab bar under it, and one display area showing exactly one of the plant-total
// board, a device's single or hybrid board, or the array map, refreshed every second from the live
// devices. The toolbar opens the other windows through the window registry and starts the settings editor
// and the trend viewer.
//
// The window is built (loaded) afresh at each opening: it reads the array map's layout from `panel.qcf`
// (a default layout when it cannot be read), builds the tab bar, selects the plant tab and starts Timer1.
// Closing it writes the map's layout back to `panel.qcf`; monitoring goes on without it.
//
// Entry points Qt calls (timer, mouse, the map's AddButton) catch everything. The window may be unloaded
// by one of its own handlers (the settings button shuts the program down); code after a call that can do
// that or that lets events run checks that the window still exists.
#pragma once

#include "monitor/MonitorDevice.h"
#include "monitor/MonitorRefresh.h"
#include "monitor/TabBar.h"
#include "monitor/Toolbar.h"
#include "platform/LvTimer.h"
#include "platform/gui/PictureBox.h"

#include <QLabel>
#include <array>

namespace lv {

class Area;
class HybridObj;
class NewSingle;
class TotalObj;

// What the monitor window needs of the main program.
class MonitorHost {
public:
    virtual ~MonitorHost() = default;
    // The device list, element 0 first (the main program's list always holds element 0).
    virtual MonitorDeviceList devices() const = 0;
    // The number of devices Config.qcf configures.
    virtual Integer MachineMax() const = 0;
    virtual QString ProgramName() const = 0;
    // The edition word compiled into the program.
    virtual QString edition() const = 0;
    // Closes the main program (the shutdown unloads this window too).
    virtual void CloseProgram_Click() = 0;
};

class Form1 : public PictureBox, private MonitorDisplays {
    Q_OBJECT
public:
    static constexpr int kFormNumber = 1;
    static constexpr int kBandHeight = 65;
    static constexpr int kDisplayTop = 90;
    static constexpr int kBottomStrip = 20;
    static constexpr int kMinimumHeight = 200; // 3000 twips

    // Loads the window: layout, toolbar, fonts, texts, tab bar, first refresh, Timer1.
    explicit Form1(MonitorHost& host, QWidget* parent = nullptr);
    ~Form1() override;

    // Paints the top band with its line and the tab band with its line.
    void ReNewForm();
    // Redraws every tab with its health mark (after an alarm event).
    void ReNewBar();
    // Builds the tab bar: plant, one tab per device, array map.
    void InitBar(QString& Tmpstr);
    // Saves the layout to panel.qcf and takes the tab bar and the map down.
    void UnloadME();
    // The current language's texts into the map and the boards.
    void InitLanguage();
    void SetFont(const QString& FontString);
    // A change of language while the window is open: the new language's font and texts everywhere, laid
    // out again as the window's load lays them out.
    void followLanguage();

    // Selects tab i: the matching display shows and one refresh runs at once.
    void selectTab(int i);
    // The tick of Timer1: one refresh of the selected display.
    void Timer1_Timer();
    // The toolbar's action on a release over button i.
    void toolbarRelease(int i);
    // The pointer over button i: hover picture and hint box.
    void toolbarHover(int i);
    // The pointer over the window's own surface: no hover, no hint.
    void surfaceHover();
    // The map asked to add a display component to panel `Index`.
    void AddButton(Integer Index, Integer MachineMun, const QString& MahcineName);

    Integer SelectedMachineIndex() const { return bar_->model().SelectedMachineIndex; }
    int HotButton() const { return HotButton_; }
    TabBar& tabBar() { return *bar_; }
    TotalObj& totalBoard() { return *TotalObj1; }
    NewSingle& singleBoard() { return *NewSingle1; }
    HybridObj& hybridBoard() { return *HybridObj1; }
    Area& arrayMap() { return *Area1; }
    PictureBox& toolbarButton(int i) { return *Picture4[size_t(i)]; }
    QWidget& hintBox() { return *Picture5; }
    QLabel& hintLabel() { return *Label1; }
    LvTimer& timer() { return Timer1; }

    // The layout text when panel.qcf cannot be read: devices 0..MachineMax - 1 over rows 0, 1, 2, then
    // the plant panel in row 2.
    static QString defaultLayout(const MonitorDeviceList& devices, Integer MachineMax, const QString& plantCaption);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MonitorDisplays: the four displays as the refresh calls them.
    void totalInitMachine(const QString& MyName, const QString& Title1, const QString& Title2, bool InHaveSencer) override;
    void totalInData(const QStringList& TxtData, const QList<bool>& ErrorOut, bool InIsConnect) override;
    void singleInitMachine(const QString& MyName, const QString& Title1, const QString& Title2, bool InHaveSencer) override;
    void singleInData(const QStringList& TxtData, const QList<bool>& ErrorOut, bool InIsConnect) override;
    void hybridInitMachine(const QString& MyName, Integer ZebeeMun) override;
    void hybridInData(const QStringList& TxtData, const QList<bool>& ErrorOut, const QList<bool>& UPSError,
                      bool InIsConnect) override;
    void areaInData(Integer Index, const QList<Single>& MunData, const QStringList& TxtData, Long Inlong,
                    const QList<bool>& ErrorOut) override;

    void load();
    void layoutWindow();
    void showDisplay(Integer machineIndex);
    void openWindow(const QString& name);
    void openModal(const QString& name);
    QString text(int number) const;

    MonitorHost& host_;
    QImage band_;
    PictureBox* Picture7 = nullptr;
    std::array<PictureBox*, kToolbarButtons> Picture4{};
    std::array<QImage, kToolbarButtons> Picture6;
    std::array<bool, kToolbarButtons> shown_{};
    QWidget* Picture5 = nullptr;
    QLabel* Label1 = nullptr;
    TotalObj* TotalObj1 = nullptr;
    NewSingle* NewSingle1 = nullptr;
    HybridObj* HybridObj1 = nullptr;
    Area* Area1 = nullptr;
    TabBar* bar_ = nullptr;
    MonitorRefresh refresh_;
    LvTimer Timer1;
    int HotButton_ = -1;
    bool unloaded_ = false;
};

} // namespace lv
