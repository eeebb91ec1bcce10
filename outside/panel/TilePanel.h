// Least stand-in for the outside panel control `TileObj.Panel` that the array map's panels are made of.
// A panel shows one machine (or the plant total) under a title strip with an add button ("+") and a close
// button ("x"), and holds one or more display cards given by their card setup strings.
//
// Until the cards exist here, each card stands as an empty placeholder frame of the card's width: the
// value card's and the chart's width come from their setup strings, the other kinds have their cards'
// fixed widths. The panel keeps every card string exactly as given and writes it back unchanged.
//
// Panel line (what `LoadPanelLine` takes behind a row field and `GetSetupString` gives back): machine
// number, title, flag, then the card setup strings one after another; each card string is its kind, its
// field count n and n fields, so the strings need no separator of their own.
#pragma once

#include "shared/LanguageTexts.h"
#include "platform/gui/PictureBox.h"
#include "platform/Values.h"

#include <QLabel>
#include <QList>
#include <QStringList>
#include <QToolButton>

namespace lv {

class TilePanel : public PictureBox {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 22;
    static constexpr int kCardHeight = 167;
    static constexpr int kMargin = 2;

    explicit TilePanel(QWidget* parent = nullptr);

    // Takes title, machine number, flag and cards from a whole layout line, row field included; a CR or LF
    // in the line becomes a blank. Fails with error 6, leaving the panel as it was, when the machine number
    // leaves the 16-bit range.
    void LoadPanelLine(const QString& line);
    // Adds one card (a CR or LF in it becomes a blank); the panel widens by the card's width and raises `PanelResize`.
    void AddComponent(const QString& Component);
    // The panel line without the row field.
    QString GetSetupString() const;
    // The values of the panel's machine, for its cards. The placeholders show none of them.
    void InData(const QList<Single>& MunData, const QStringList& TxtData, Long Inlong, const QList<bool>& ErrorOut);
    // The language table, for the cards.
    void InitLanguage(const LangTextArray& Language);
    // The font name of the title and the buttons.
    void SetFont(const QString& FontString);
    // Ends the panel's work before it is unloaded: from here on it raises no events.
    void ReleasePanel();

    // The machine number of the panel's line; -1 for the plant-total panel.
    Integer MachineMun() const { return machine_; }
    Integer PanelMachine() const { return machine_; }
    QString PanelTitle() const { return title_; }

    Integer PanelSerial = 0; // written by the host, read back by it in the panel's events
    Integer PanelState = 0;  // 0: the panel may be dragged (the stand-in is never in another state)
    Long ToX = 0;            // target left and top, kept for the host's layout
    Integer ToY = 0;

    // The card setup strings in order, and the width each placeholder takes.
    QStringList cards() const { return cards_; }
    static int cardWidth(const QString& card);
    // The values and texts last handed over, as the cards would have shown them.
    const QStringList& fedTexts() const { return fedTexts_; }
    int feedCount() const { return feedCount_; }
    bool hasLanguage() const { return hasLanguage_; }

    QToolButton& addButton() { return add_; }
    QToolButton& closeButton() { return close_; }

signals:
    // Classic pointer events in pixels of the panel: `Button` 1 left, 2 right, 4 middle (for a move, the
    // buttons held); `Shift` 1 shift, 2 control, 4 alt.
    void PanelMouseDown(lv::Integer Button, lv::Integer Shift, lv::Single X, lv::Single Y);
    void PanelMouseUp(lv::Integer Button, lv::Integer Shift, lv::Single X, lv::Single Y);
    void PanelMouseMove(lv::Integer Button, lv::Integer Shift, lv::Single X, lv::Single Y);
    void PanelKill();
    void PanelResize();
    void PanelAddButton();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitToCards();
    void drawFace();

    QStringList head_; // machine number, title, flag, as given
    QStringList cards_;
    Integer machine_ = 0;
    QString title_;
    QLabel titleLabel_;
    QToolButton add_;
    QToolButton close_;
    QStringList fedTexts_;
    int feedCount_ = 0;
    bool hasLanguage_ = false;
};

} // namespace lv
