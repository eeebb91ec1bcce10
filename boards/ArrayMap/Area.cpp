// The array map: panels, the layout text, rows, dragging, gliding and scrolling.
#include "boards/ArrayMap/Area.h"

#include "platform/LvError.h"
#include "platform/gui/Twips.h"
#include "platform/WaitingEvents.h"

#include <QtGlobal>
#include <cmath>

namespace lv {

namespace {

const QColor kBackground(192, 255, 192);

// The glide: a step of 20 px per tick, a snap when nearer than 30 px.
constexpr int kGlideStep = 20;
// Must stay larger than the step, or a panel could jump past its target and swing back and forth.
// From 65 px away the ticks leave 45, then 25, and the next one snaps to the target.
constexpr int kSnapDistance = 30;

// Whole pixels of a position or width, halves to even.
Long roundPixels(double value)
{
    return toLong(value);
}

} // namespace

Area::Area(QWidget* parent)
    : QWidget(parent), Timer1(this, kGlideIntervalMs, false)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    RowStep = toInteger(3000.0 / kTwipsPerPixel);
    VSlideBar1 = new VSlideBar(this);
    HSlideBar1 = new HSlideBar(this);
    connect(VSlideBar1, &SlideBar::ChangValue, this, [this] { guardBoundary("Area scroll", [this] { scrolled(); }); });
    connect(HSlideBar1, &SlideBar::ChangValue, this, [this] { guardBoundary("Area scroll", [this] { scrolled(); }); });
    connect(&Timer1, &LvTimer::tick, this, [this] { guardBoundary("Area glide", [this] { glideStep(); }); });

    // Element 0 of `Panel` exists, hidden, from the start. `AddPanel` uses it for the first layout
    // line and `UnloadMe` keeps it, so `Panel.front()` can be relied on.
    loadPanel()->hide();
    placeBars();
}

// Creates a hidden panel and wires its events. The handlers capture the panel's position in
// `Panel` by value, so elements may only be taken off the end; removing one from the middle would
// make later panels report a wrong index.
TilePanel* Area::loadPanel()
{
    const auto index = Integer(Panel.size());
    auto* p = new TilePanel(this);
    p->hide();
    // Each event arrives with the control-array index of the raising panel in front.
    connect(p, &TilePanel::PanelMouseDown, this, [this, index](Integer, Integer, Single X, Single Y) {
        guardBoundary("Area panel press", [&] { panelMouseDown(index, X, Y); });
    });
    connect(p, &TilePanel::PanelMouseMove, this, [this, index](Integer Button, Integer, Single X, Single Y) {
        guardBoundary("Area panel move", [&] { panelMouseMove(index, Button, X, Y); });
    });
    connect(p, &TilePanel::PanelMouseUp, this, [this](Integer, Integer, Single, Single) {
        guardBoundary("Area panel release", [&] { panelMouseUp(); });
    });
    connect(p, &TilePanel::PanelKill, this, [this, index] {
        guardBoundary("Area panel kill", [&] { panelKill(index); });
    });
    connect(p, &TilePanel::PanelResize, this, [this] {
        // A new width shifts every panel to the right of this one, so the targets are worked out
        // again and the neighbours glide there.
        guardBoundary("Area panel resize", [&] {
            LayoutPanels();
            startGlide();
        });
    });
    connect(p, &TilePanel::PanelAddButton, this, [this, index] {
        guardBoundary("Area add button", [&] { panelAddButton(index); });
    });
    Panel.push_back(p);
    return p;
}

// Looks up by position in `Panel`, the index the event handlers carry. The row lists hold serials
// instead, which go through `panelOfSerial`.
TilePanel& Area::panel(Integer index) const
{
    if (index < 0 || size_t(index) >= Panel.size())
        throw LvError(SubscriptOutOfRange, QStringLiteral("panel %1").arg(index));
    return *Panel[size_t(index)];
}

// Serials index `PanelBySerial`; an entry cleared by `UnloadMe` is refused just like one out of
// range.
TilePanel& Area::panelOfSerial(Integer serial) const
{
    if (serial < 0 || serial >= PanelBySerial.size() || !PanelBySerial[serial])
        throw LvError(SubscriptOutOfRange, QStringLiteral("panel serial %1").arg(serial));
    return *PanelBySerial[serial];
}

// Every panel in a row, rows 0..9, each row from its last list position down to the first.
template <typename F>
void Area::forListedPanels(F&& f) const
{
    for (Integer g = 0; g < kRowCount; ++g) {
        const ArrayList& list = RowList[size_t(g)];
        for (Integer j = list.UBoundA(); j >= 0; --j)
            f(g, panelOfSerial(list.X(j)));
    }
}

// Loads what it can: a line that fails is reported and skipped, and the lines after it are still
// tried.
void Area::Initobj(const QString& Config)
{
    const QStringList lines = layoutLines(Config);
    qsizetype refused = 0, firstRefused = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        try {
            const std::optional<Integer> row = layoutRow(lines[i]);
            if (!row)
                continue;
            // Checked here as well as in `AddPanel`, so that surplus lines are counted and
            // reported in one warning instead of one each.
            if (PanelCount >= kMaxPanels) {
                if (refused++ == 0)
                    firstRefused = i + 1;
                continue;
            }
            AddPanel(*row, lines[i]);
        } catch (const LvError& e) {
            qWarning("panel layout: line %lld skipped: %s", qlonglong(i + 1), e.what());
        }
    }
    if (refused > 0)
        qWarning("panel layout: the map holds at most %d panels; %lld panel lines from line %lld on are not loaded",
                 kMaxPanels, qlonglong(refused), qlonglong(firstRefused));
    PlacePanels();
}

void Area::AddPanel(Integer Index, const QString& Config)
{
    if (Index < 0 || Index >= kRowCount)
        throw LvError(SubscriptOutOfRange, QStringLiteral("row %1").arg(Index));
    // Comes before any state is touched, so an event handled here never meets a half-added panel.
    letWaitingEventsRun();

    // Waiting events may have run anything; the counters are read afresh.
    if (PanelCount >= kMaxPanels)
        throw LvError(SubscriptOutOfRange, QStringLiteral("the map holds at most %1 panels").arg(kMaxPanels));
    // The first panel ever added takes over element 0. If its line fails, `NextPanelIndex` is
    // still 0 and the next line tries the same element again.
    const bool fresh = NextPanelIndex != 0;
    TilePanel* p = fresh ? loadPanel() : Panel.front();
    try {
        // The only step here that reads the layout text, done before serial, row list and counters
        // change, so a bad line leaves all of them as they were.
        p->LoadPanelLine(Config);
    } catch (...) {
        if (fresh) { // no half-made panel stays behind
            Panel.pop_back();
            delete p;
        }
        throw;
    }
    p->PanelSerial = PanelCount;
    p->show();
    // Panels come up above the scroll bars; the bars stay on top.
    VSlideBar1->raise();
    HSlideBar1->raise();
    PanelBySerial.resize(PanelCount + 1);
    PanelBySerial[PanelCount] = p;
    // Inserting at the front mirrors `GetSetupString`, which writes each row from right to left. A
    // row A, B, C is saved as C, B, A and loads as C, then B C, then A B C. Appending here would
    // reverse every row on each save and load.
    RowList[size_t(Index)].AddB(PanelCount, 0);
    ++PanelCount;
    ++NextPanelIndex;
    PlacePanels();
}

// Only panels in a row list are written, so a panel closed by the user is gone from the saved
// layout although its widget still exists.
QString Area::GetSetupString() const
{
    QString text;
    forListedPanels([&text](Integer g, const TilePanel& p) {
        text += QString::number(g) + QLatin1Char(',') + p.GetSetupString() + layoutLineEnd();
    });
    return text;
}

// Several panels may show the same device; each listed one whose machine number matches gets the
// data.
void Area::InData(Integer Index, const QList<Single>& MunData, const QStringList& TxtData, Long Inlong,
                  const QList<bool>& ErrorOut)
{
    forListedPanels([&](Integer, TilePanel& p) {
        if (p.MachineMun() == Index)
            p.InData(MunData, TxtData, Inlong, ErrorOut);
    });
}

void Area::InitLanguage(const LangTextArray& Language)
{
    // Goes by serial rather than by row, so panels taken out of their row are included.
    for (Integer s = 0; s < PanelCount; ++s)
        panelOfSerial(s).InitLanguage(Language);
}

void Area::SetFont(const QString& FontString)
{
    for (Integer s = 0; s < PanelCount; ++s)
        passOver([&] { panelOfSerial(s).SetFont(FontString); });
}

// `Index` is a position in `Panel`, the same number that the `AddButton` signal carries, not a
// panel serial.
void Area::AddObjAndRelSize(Integer Index, const QString& Component)
{
    panel(Index).AddComponent(Component);
}

void Area::UnloadMe()
{
    // Stopped first: a later tick would look up serials whose entries are cleared below.
    Timer1.setEnabled(false);
    passOver([this] {
        for (Integer g = 0; g < kRowCount; ++g) {
            const ArrayList& list = RowList[size_t(g)];
            for (Integer j = list.UBoundA(); j >= 0; --j) {
                const Integer serial = list.X(j);
                if (serial >= 0 && serial < PanelBySerial.size())
                    PanelBySerial[serial] = nullptr;
            }
        }
    });
    PanelBySerial = QList<TilePanel*>(1, nullptr);
    for (TilePanel* p : Panel)
        passOver([p] { p->ReleasePanel(); });
    // Unloading may be asked from inside a panel's own event: the panels go once control is back in the
    // event loop. Element 0 stays, as it came with the map.
    for (size_t i = 1; i < Panel.size(); ++i) {
        Panel[i]->hide();
        Panel[i]->deleteLater();
    }
    Panel.resize(1);
}

// Computes targets and scroll ranges but moves nothing. Callers follow it with a direct placement
// or with a glide. Targets are in content coordinates, independent of scrolling.
void Area::LayoutPanels()
{
    Long widest = 0;
    Integer lastUsedRow = -1;
    for (Integer g = 0; g < kRowCount; ++g) {
        const ArrayList& list = RowList[size_t(g)];
        Long x = 0;
        for (Integer j = 0; j <= list.UBoundA(); ++j) {
            TilePanel& p = panelOfSerial(list.X(j));
            // Panels stand edge to edge: widths 100, 150 and 80 give targets 0, 100 and 250, and a
            // row width of 330.
            p.ToX = x;
            p.ToY = toInteger(double(RowStep) * g);
            x += roundPixels(p.width());
        }
        widest = std::max(widest, x);
        if (list.UBoundA() >= 0)
            lastUsedRow = g;
    }
    ContentWidth = widest + kBarThickness;
    // Vertically the content reaches one row below the last row that holds panels (all ten rows at most),
    // so every row with panels can be scrolled to and there is always an empty row to drop a panel into.
    const int rows = std::min<int>(lastUsedRow + 2, kRowCount);
    ContentHeight = Long(RowStep) * rows + kBarThickness;
    VSlideBar1->SetValue(ContentHeight, height());
    HSlideBar1->SetValue(ContentWidth, width());
}

void Area::moveToTarget(TilePanel& p)
{
    p.move(roundPixels(AreaToScreenX(Single(p.ToX))), roundPixels(AreaToScreenY(Single(p.ToY))));
}

// Puts panels on their targets at once, without a glide. The panel being dragged is left out
// because its position follows the pointer.
void Area::PlacePanels()
{
    LayoutPanels();
    forListedPanels([this](Integer, TilePanel& p) {
        if (p.PanelSerial != DragSerial)
            moveToTarget(p);
    });
}

void Area::scrolled()
{
    forListedPanels([this](Integer, TilePanel& p) { moveToTarget(p); });
    update();
}

void Area::panelMouseDown(Integer index, Single X, Single Y)
{
    GrabX = roundPixels(X);
    GrabY = roundPixels(Y);
    TilePanel& p = panel(index);
    p.raise();
    // Marks the drag for the other methods: `glideStep` and `PlacePanels` leave this panel alone,
    // and `ChangePanelOrder` acts only while a serial is set.
    DragSerial = p.PanelSerial;
}

void Area::panelMouseMove(Integer index, Integer Button, Single X, Single Y)
{
    TilePanel& p = panel(index);
    if (p.PanelState != 0 || Button != 1)
        return;
    // `X` and `Y` are relative to the panel, so adding the distance from the grab point keeps that
    // point under the pointer. A panel at 200 grabbed at 30, with the pointer now at 45, moves to
    // 215.
    p.move(roundPixels(p.x() + (X - GrabX)), roundPixels(p.y() + (Y - GrabY)));
    ChangePanelOrder(p.PanelSerial, Single(p.x()) + X + Single(HSlideBar1->ValueLeft),
                     Single(p.y()) + Y + Single(VSlideBar1->ValueLeft));
}

void Area::panelMouseUp()
{
    // The press raised the panel above its siblings, the scroll bars included, so they are brought
    // back on top.
    VSlideBar1->raise();
    HSlideBar1->raise();
    // Cleared before the glide starts; otherwise `glideStep` would skip the released panel and it
    // would stay where it was dropped.
    DragSerial = -1;
    LayoutPanels();
    startGlide();
}

// Moves the dragged serial between or within the row lists while the drag goes on, so the other
// panels make room at once. `X` and `Y` are content coordinates, like the targets they are
// compared with.
void Area::ChangePanelOrder(Integer serial, Single X, Single Y)
{
    if (DragSerial == -1)
        return;
    // The row comes from the target, not from where the widget is now. With a `RowStep` of 200, a
    // `ToY` of 400 means row 2.
    const Integer fromRow = Integer(panelOfSerial(serial).ToY / RowStep);
    ArrayList& from = RowList[size_t(std::clamp<int>(fromRow, 0, kRowCount - 1))];
    // A dragged panel that is not where its target says (taken out of its row meanwhile) is left alone:
    // removing "position -1" would take another panel out of the layout.
    const Integer fromPosition = from.FindIndex(DragSerial);
    if (fromPosition < 0)
        return;
    // The rows are 0..9 only: a pointer above or below them counts as the nearest row.
    const Long pointerRow = roundPixels(Y) / RowStep;
    const auto toRow = Integer(std::clamp<Long>(pointerRow, 0, kRowCount - 1));
    ArrayList& to = RowList[size_t(toRow)];

    // The first panel of the row whose target slot holds X strictly inside.
    const auto hit = [this, X](const ArrayList& list) -> Integer {
        for (Integer j = 0; j <= list.UBoundA(); ++j) {
            // Slots are compared by target, not by the gliding widget's position, so the result
            // does not depend on how far a glide has come. An `X` exactly on the border of two
            // slots hits neither.
            const TilePanel& p = panelOfSerial(list.X(j));
            if (Single(p.ToX) < X && X < Single(p.ToX + p.width()))
                return j;
        }
        return -1;
    };
    const auto rightOfMiddle = [this, X](Integer serialHit) {
        const TilePanel& p = panelOfSerial(serialHit);
        // The middle of the slot: a target of 100 and a width of 150 give 175. An `X` of exactly
        // 175 still counts as the left half.
        return X > (double(p.ToX) + p.ToX + p.width()) / 2;
    };

    const Integer at = hit(to);
    if (&to == &from) {
        // Over its own slot or over no panel, the order within the row stays as it is.
        if (at < 0 || to.X(at) == DragSerial)
            return;
        // The neighbour is remembered by serial because removing the dragged panel may shift its
        // position. In 4, 7, 9 with 4 dragged to the right half of 9, removal leaves 7, 9; 9 is
        // now at 1, so 4 goes in at 2. The old position plus one would be 3, which `AddB` refuses.
        const Integer hitSerial = to.X(at);
        const bool after = rightOfMiddle(hitSerial);
        to.Remove(fromPosition);
        const Integer target = to.FindIndex(hitSerial);
        to.AddB(DragSerial, Integer(after ? target + 1 : target));
    } else {
        from.Remove(fromPosition);
        // With no panel under the pointer the dragged one goes to the end of the row; in an empty
        // row that is position 0.
        if (at < 0) {
            to.AddB(DragSerial, Integer(to.UBoundA() + 1));
        } else {
            const bool after = rightOfMiddle(to.X(at));
            // `at` is still valid here, since the removal was from another list.
            to.AddB(DragSerial, Integer(after ? at + 1 : at));
        }
    }
    LayoutPanels();
    startGlide();
}

// Takes the panel out of its row and hides it. The widget, its serial and `PanelCount` stay,
// because serials must go on matching positions in `PanelBySerial`, and because the call comes
// from the panel's own event. A second call finds no entry and does nothing.
void Area::panelKill(Integer index)
{
    TilePanel& p = panel(index);
    for (ArrayList& list : RowList) {
        const Integer at = list.FindIndex(p.PanelSerial);
        if (at >= 0) {
            list.Remove(at);
            p.hide();
            LayoutPanels();
            startGlide();
            return;
        }
    }
}

void Area::panelAddButton(Integer index)
{
    const TilePanel& p = panel(index);
    const Integer machine = p.PanelMachine();
    const QString title = p.PanelTitle();
    emit AddButton(index, machine, title);
}

// Moves each panel one step on both axes independently. A snap does not count as movement, so the
// timer stops on the first tick in which no panel had to take a full step.
void Area::glideStep()
{
    bool moved = false;
    // One axis: snap when near, then step towards the target.
    const auto step = [&moved](int now, Long target) {
        Long at = now;
        if (std::abs(target - at) < kSnapDistance)
            at = target;
        if (at > target) {
            at -= kGlideStep;
            moved = true;
        } else if (at < target) {
            at += kGlideStep;
            moved = true;
        }
        return int(at);
    };
    for (Integer s = 0; s < PanelCount; ++s) {
        // The dragged panel belongs to the pointer; gliding it as well would pull it away.
        if (s == DragSerial)
            continue;
        TilePanel& p = panelOfSerial(s);
        const int left = step(p.x(), roundPixels(AreaToScreenX(Single(p.ToX))));
        const int top = step(p.y(), roundPixels(AreaToScreenY(Single(p.ToY))));
        p.move(left, top);
    }
    if (!moved)
        Timer1.setEnabled(false);
}

void Area::placeBars()
{
    // Each bar ends one thickness short, leaving the corner free so the two do not overlap. The
    // lower limit of 0 covers a map smaller than a bar.
    VSlideBar1->setGeometry(width() - kBarThickness, 0, kBarThickness, std::max(0, height() - kBarThickness));
    HSlideBar1->setGeometry(0, height() - kBarThickness, std::max(0, width() - kBarThickness), kBarThickness);
    // The content is unchanged by a resize, but the visible part is not, so both bars get their
    // ranges again.
    VSlideBar1->SetValue(ContentHeight, height());
    HSlideBar1->SetValue(ContentWidth, width());
}

void Area::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    guardBoundary("Area resize", [this] { placeBars(); });
}

} // namespace lv
