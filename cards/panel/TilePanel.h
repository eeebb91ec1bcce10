// Least stand-in for the outside panel control `TileObj.Panel` that the array map's panels are made of.
// A panel shows one machine (or the plant total) under a title strip with an add button ("+") and a close
// button ("x"), and holds one or more display cards given by their card setup strings.
//
// The panel is the cards' host: it reads each card string, makes the card of its kind (CardFactory), gives
// it the current font and language, passes the machine's values on as `ShowData` at each `InData`, removes
// a card that raises `KillMe`, and writes back each card's own `GetSetupString`. The cards stand side by
// side under the title. A card string that cannot be read makes no card: it is logged and kept exactly as
// given, so saving the layout loses nothing. A card whose member fails is logged once and passed over; the
// other cards go on.
//
// Panel line (what `LoadPanelLine` takes behind a row field and `GetSetupString` gives back): machine
// number, title, flag, then the card setup strings one after another; each card string is its kind, its
// field count n and n fields, so the strings need no separator of their own.
#pragma once

#include "cards/frame/Card.h"
#include "shared/LanguageTexts.h"
#include "platform/gui/PictureBox.h"
#include "platform/Values.h"

#include <QLabel>
#include <QList>
#include <QStringList>
#include <QToolButton>
#include <functional>

namespace lv {

class TilePanel : public PictureBox {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 22;
    static constexpr int kCardHeight = 167;
    static constexpr int kMargin = 2;

    explicit TilePanel(QWidget* parent = nullptr);
    ~TilePanel() override;

    // Takes title, machine number, flag and cards from a whole layout line, row field included; a CR or LF
    // in the line becomes a blank. Fails with error 6, leaving the panel as it was, when the machine number
    // leaves the 16-bit range.
    void LoadPanelLine(const QString& line);
    // Adds one card (a CR or LF in it becomes a blank); the panel widens by the card's width and raises `PanelResize`.
    // A string that cannot be read is kept as text and makes no card.
    void AddComponent(const QString& Component);
    // The panel line without the row field.
    QString GetSetupString() const;
    // The values of the panel's machine, handed to every card as `ShowData`.
    void InData(const QList<Single>& MunData, const QStringList& TxtData, Long Inlong, const QList<bool>& ErrorOut);
    // The language table, for the cards (kept for cards added later).
    void InitLanguage(const LangTextArray& Language);
    // The font name of the title, the buttons and the cards' children (kept for cards added later).
    void SetFont(const QString& FontString);
    // Ends the panel's work before it is unloaded: from here on it raises no events.
    void ReleasePanel();

    // The machine number of the panel's line; -1 for the plant-total panel.
    Integer MachineMun() const { return machine_; }
    Integer PanelMachine() const { return machine_; }
    QString PanelTitle() const { return title_; }

    Integer PanelSerial = 0; // written by the host, read back by it in the panel's events
    Integer PanelState = 0;  // 0: the panel may be dragged; 2 while a chart card's width is dragged
    Long ToX = 0;            // target left and top, kept for the host's layout
    Integer ToY = 0;

    // The card setup strings in order, as they would be written now.
    QStringList cards() const;
    // The live card at position `i`; null for a string that made no card.
    Card* card(int i) const { return hosted_.value(i).card; }
    int cardCount() const { return int(hosted_.size()); }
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HostedCard {
        QString text;         // the string as given; written back while there is no card
        Card* card = nullptr; // null when the string made no card
        bool failing = false; // its last member failed (logged once until it works again)
    };

    HostedCard host(const QString& text);
    void removeCards();
    void removeCard(Card* card);
    // Runs one card member; a failure is logged the first time in a row and passed over.
    void runCardMember(HostedCard& hosted, const char* member, const std::function<void()>& call);
    void fitToCards();
    void drawFace();

    QStringList head_; // machine number, title, flag, as given
    QList<HostedCard> hosted_;
    QString font_;
    QStringList language_;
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
