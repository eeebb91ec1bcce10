// The PV array map: a scrollable light-green surface on which panels of devices and of the plant total
// stand in ten rows (0..9 from the top). The user drags panels within and between rows; the others glide
// aside on a 30 ms timer. The layout is a text of lines (see PanelLayout.h) that the monitor window loads
// from and saves to `panel.qcf`.
//
// Every panel has a control-array index (used by its events, `AddButton` and `AddObjAndRelSize`) and a
// serial (what the row lists hold); `AddPanel` advances both together, so they are equal. A panel removed
// from its row stays loaded and hidden until `UnloadMe`.
//
// Positions are pixels. Content coordinates have row g at y = `RowStep` x g and every row starting at
// x = 0; the view shows content point (x, y) at (x - horizontal offset, y - vertical offset), the offsets
// being the scroll bars' `ValueLeft`.
//
// Host calls (the monitor window): `Initobj` once, `SetFont` and `InitLanguage`, `InData` each second for
// each machine and then -1, `AddPanel` and `AddObjAndRelSize` from the add-component dialog,
// `GetSetupString` and `UnloadMe` on closing. Operations report failures by throwing LvError.
#pragma once

#include "boards/ArrayList/ArrayList.h"
#include "boards/slidebar/HSlideBar.h"
#include "shared/LanguageTexts.h"
#include "platform/LvTimer.h"
#include "boards/ArrayMap/PanelLayout.h"
#include "cards/panel/TilePanel.h"
#include "boards/slidebar/VSlideBar.h"

#include <QList>
#include <array>
#include <vector>

namespace lv {

class Area : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarThickness = 18;
    static constexpr int kGlideIntervalMs = 30;
    // The most panels the map holds, those taken out of their rows included. Every panel is a widget
    // with its own pictures (a few hundred KB), so a layout of thousands of lines would take gigabytes.
    // The largest plant the suite is measured with, 1 000 devices, lays out 1 001 panels by default
    // (one per device and the plant's), with room left for panels added by hand.
    static constexpr int kMaxPanels = 1024;

    explicit Area(QWidget* parent = nullptr);

    // Hands a card setup string to the panel of control-array index `Index`, which adds the card (and,
    // widening, has the rows laid out again). Error 9 for an index without a panel.
    void AddObjAndRelSize(Integer Index, const QString& Component);
    // Creates a panel for every line of the layout text that carries one, in order, then places all
    // panels. Lines without a comma (empty lines included) are skipped; so are lines whose row lies
    // outside 0..9 or whose panel refuses its line: the panels of the other lines are still created.
    // Panel lines beyond kMaxPanels panels are refused, with one log line.
    void Initobj(const QString& Config);
    // Passes the language table to every panel, those in no row included.
    void InitLanguage(const LangTextArray& Language);
    // Passes the font name to every panel; a panel that fails is passed over.
    void SetFont(const QString& FontString);
    // Lets waiting events run, then creates one panel from `Config` (a whole layout line) as the leftmost
    // of row `Index` and places all panels. Error 9, before anything happens, for a row outside 0..9,
    // and after the waiting events when the map holds kMaxPanels panels; a panel that refuses its line
    // is not kept and its error is raised.
    void AddPanel(Integer Index, const QString& Config);
    // The layout text: rows 0..9, each row's panels from the rightmost to the leftmost, each line the row,
    // a comma and the panel's line, ending in CR LF. Empty without panels in rows.
    QString GetSetupString() const;
    // Hands the arrays to every panel in a row whose machine number is `Index` (-1: the plant total).
    void InData(Integer Index, const QList<Single>& MunData, const QStringList& TxtData, Long Inlong,
                const QList<bool>& ErrorOut);
    // Ends all panels: releases them and unloads every element but the first. Errors are passed over.
    void UnloadMe();

    // The height of a row: 3000 twips in pixels.
    Integer rowStep() const { return RowStep; }
    const ArrayList& row(int g) const { return RowList.at(size_t(g)); }
    // The panel of control-array index `index` (error 9 when there is none).
    TilePanel& panel(Integer index) const;
    int panelCount() const { return PanelCount; }
    Long contentWidth() const { return ContentWidth; }
    Long contentHeight() const { return ContentHeight; }
    Integer dragSerial() const { return DragSerial; }
    VSlideBar& verticalBar() { return *VSlideBar1; }
    HSlideBar& horizontalBar() { return *HSlideBar1; }

    // The glide timer's work: every panel but the dragged one steps up to 20 px towards its target along
    // each axis, snapping when nearer than 30 px; the timer stops in the first tick in which none stepped.
    void glideStep();
    bool isGliding() const { return Timer1.enabled(); }

signals:
    // A panel asked for a new display component: its index, machine number and title.
    void AddButton(lv::Integer Index, lv::Integer MachineMun, const QString& MahcineName);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TilePanel* loadPanel();
    TilePanel& panelOfSerial(Integer serial) const;
    template <typename F> void forListedPanels(F&& f) const;

    void LayoutPanels();
    void PlacePanels();
    void ChangePanelOrder(Integer serial, Single X, Single Y);
    Single AreaToScreenX(Single x) const { return x - Single(HSlideBar1->ValueLeft); }
    Single AreaToScreenY(Single y) const { return y - Single(VSlideBar1->ValueLeft); }
    void moveToTarget(TilePanel& p);
    void startGlide() { Timer1.setEnabled(true); }

    void panelMouseDown(Integer index, Single X, Single Y);
    void panelMouseMove(Integer index, Integer Button, Single X, Single Y);
    void panelMouseUp();
    void panelKill(Integer index);
    void panelAddButton(Integer index);
    void scrolled();
    void placeBars();

    VSlideBar* VSlideBar1 = nullptr;
    HSlideBar* HSlideBar1 = nullptr;
    LvTimer Timer1;
    std::vector<TilePanel*> Panel; // the control array; element 0 exists from the start

    std::array<ArrayList, kRowCount> RowList;
    QList<TilePanel*> PanelBySerial;
    Integer NextPanelIndex = 0;
    Integer PanelCount = 0;
    Integer RowStep = 0;
    Long ContentWidth = 0;
    Long ContentHeight = 0;
    Long GrabX = 0;
    Long GrabY = 0;
    Integer DragSerial = -1;
};

} // namespace lv
