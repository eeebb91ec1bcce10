// The row list: adding, placing, scrolling, dragging, gliding and removing rows, and the two checks.
#include "settings/sheet/OptSheetObj.h"

#include "boards/slidebar/VSlideBar.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "platform/WaitingEvents.h"
#include "settings/row/SetClass.h"

#include <QPainter>
#include <QSet>
#include <cmath>

namespace lv {

OptSheetObj::OptSheetObj(QWidget* parent) : QWidget(parent), Timer1(this, 30, true)
{
    bar_ = new VSlideBar(this);
    connect(bar_, &SlideBar::ChangValue, this, [this] { guardBoundary("OptSheetObj scroll", [this] { placeAtScreen(); }); });
    connect(&Timer1, &LvTimer::tick, this, [this] { guardBoundary("OptSheetObj glide", [this] { glideTick(); }); });
    resize(kDesignWidth, kDesignHeight);
}

// Rows are deleted here while RowTable and the other members still exist. Left to QWidget's
// destructor, they would go only after the list's own members had been destroyed.
OptSheetObj::~OptSheetObj() { UnloadMe(); }

SetClass* OptSheetObj::row(Integer id) const
{
    if (id < 0 || size_t(id) >= RowTable.size())
        return nullptr;
    return RowTable[size_t(id)].data();
}

std::vector<SetClass*> OptSheetObj::rowsInOrder() const
{
    std::vector<SetClass*> rows;
    // UBoundA is the last index, so it is 0 for a single row. An id whose row has gone gives
    // nullptr and is skipped.
    for (Integer i = 0; i <= RowOrder.UBoundA(); ++i)
        if (SetClass* r = row(RowOrder.X(i)))
            rows.push_back(r);
    return rows;
}

void OptSheetObj::InitLanguage(const LangTextArray& Language)
{
    language_ = Language;
    for (SetClass* r : rowsInOrder())
        r->InitLanguage(Language);
}

void OptSheetObj::SetFont(const QString& FontString)
{
    fontName_ = FontString;
    for (SetClass* r : rowsInOrder())
        passOver([&] { r->SetFont(FontString); });
}

void OptSheetObj::AddPanel(Integer MachineIndex, const QString& TabName, const QString& Name,
                           const QString& MachineType, const QString& ConnectType, const QString& ConnectConfig,
                           const QString& HaveSensor, Integer TempatureNum, Integer IlluminationNum,
                           const QString& SensorConnectType, const QString& SensorConnectConfig, Integer UPSNum)
{
    letWaitingEventsRunWithoutUserInput();
    // Read only after the waiting events have run, and counted up only once the row is in the
    // list, so a row that fails in InitObj uses up no id.
    const Integer id = NextRowMun;
    auto* panel = new SetClass(this);
    panel->setObjectName(QStringLiteral("Panel(%1)").arg(id));
    panel->resize(width() - kBarWidth, kRowHeight);
    try {
        panel->SetOEMVersion(oemVersion_);
        panel->InitObj(MachineIndex, TabName, Name, MachineType, ConnectType, ConnectConfig, HaveSensor,
                       TempatureNum, IlluminationNum, SensorConnectType, SensorConnectConfig, UPSNum);
    } catch (...) {
        // A row that refuses its values is not kept: the list stays as it was.
        delete panel;
        throw;
    }
    // The row carries its own id. The drag code compares it with DragMun and looks it up in
    // RowOrder.
    panel->FatherMun = id;
    panel->show();
    connect(panel, &SetClass::MouseDown, this, [this, panel](Integer, Integer, Single X, Single Y) {
        guardBoundary("OptSheetObj MouseDown", [&] { rowMouseDown(*panel, X, Y); });
    });
    connect(panel, &SetClass::MouseMove, this, [this, panel](Integer Button, Integer, Single, Single Y) {
        guardBoundary("OptSheetObj MouseMove", [&] { rowMouseMove(*panel, Button, Y); });
    });
    connect(panel, &SetClass::MouseUp, this, [this] { guardBoundary("OptSheetObj MouseUp", [this] { rowMouseUp(); }); });
    connect(panel, &SetClass::ChangeName, this, [this] { HaveChange = true; });
    // The handler keeps the id, not the pointer. If two requests for one row are queued, the
    // second finds no row under that id and removeRow returns.
    connect(panel, &SetClass::KillMe, this, [this, id] {
        // The delete picture's handler is still running: the row goes once control is back in the loop.
        QMetaObject::invokeMethod(this, [this, id] { guardBoundary("OptSheetObj KillMe", [&] { removeRow(id); }); },
                                  Qt::QueuedConnection);
    });

    RowTable.resize(size_t(id) + 1);
    RowTable[size_t(id)] = panel;
    RowOrder.Add(id);
    ++NextRowMun;
    PlaceRows();
}

// Sets target places only; the widgets stay where they are until placeAtScreen jumps them or
// glideTick moves them. Three rows of 138 pixels get ToY 0, 138 and 276, and ContentHeight becomes
// 414.
void OptSheetObj::LayoutRows()
{
    double y = 0;
    for (SetClass* r : rowsInOrder()) {
        r->ToY = Single(y);
        r->ToX = 0;
        y += r->height();
    }
    ContentHeight = Long(y);
    bar_->SetValue(ContentHeight, height());
    NumberRows();
}

void OptSheetObj::NumberRows()
{
    Integer place = 1;
    for (SetClass* r : rowsInOrder())
        r->SetIndex(place++);
}

// With the content scrolled by 34 pixels, a row whose ToY is 276 belongs at 242 on screen.
int OptSheetObj::ContentToScreenY(const SetClass& r) const { return int(std::lround(r.ToY - bar_->ValueLeft)); }

// The lower edge has a margin of 10 pixels: in a list 380 high a row with its top at 389 counts as
// visible, one at 390 does not. A row 138 high is hidden once its top reaches -138.
bool OptSheetObj::visibleAt(int top, int height) const { return top + height > 0 && top < this->height() + 10; }

void OptSheetObj::placeAtScreen()
{
    for (SetClass* r : rowsInOrder()) {
        const int y = ContentToScreenY(*r);
        r->setVisible(visibleAt(y, r->height()));
        r->move(int(std::lround(r->ToX)), y);
    }
    update();
}

void OptSheetObj::PlaceRows()
{
    LayoutRows();
    placeAtScreen();
}

void OptSheetObj::glideTick()
{
    bool moved = false;
    for (SetClass* r : rowsInOrder()) {
        // The dragged row follows the mouse, and a glide step would pull it away. With DragMun at
        // -1 no row is skipped.
        if (r->FatherMun == DragMun)
            continue;
        const int target = ContentToScreenY(*r);
        int top = r->y();
        // The snap distance is larger than the 20 pixel step, so a row can't overshoot and swing
        // around its target. A row 70 pixels off goes to 50, 30 and 10, then lands on the fourth
        // tick.
        if (std::abs(top - target) < 30) {
            top = target;
        } else {
            top += top > target ? -20 : 20;
            moved = true;
        }
        r->move(r->x(), top);
        r->setVisible(visibleAt(top, r->height()));
    }
    // Snapping doesn't count as moving, so the timer stops on the tick that brings the last rows
    // home. The dragged row doesn't keep it running; rowMouseUp starts it again.
    if (!moved)
        Timer1.setEnabled(false);
}

void OptSheetObj::rowMouseDown(SetClass& r, Single X, Single Y)
{
    PressX = toLong(X);
    PressY = toLong(Y);
    r.raise();
    DragMun = r.FatherMun;
}

void OptSheetObj::rowMouseMove(SetClass& r, Integer Button, Single Y)
{
    if (Button != 1)
        return;
    // Y is measured from the row's own top, so its distance from PressY is how far the pointer has
    // left the point where the row was gripped. A row at 138 gripped at 10, with the pointer now
    // at -60, moves to 68.
    const int top = r.y() + int(std::lround(Y - PressY));
    r.move(r.x(), top);
    DragReorder(double(top) + Y + bar_->ValueLeft);
}

void OptSheetObj::rowMouseUp()
{
    // rowMouseDown raised the row above its siblings, the scroll bar included.
    bar_->raise();
    // Must be cleared before the glide, or glideTick would skip the dropped row and leave it where
    // the mouse let go.
    DragMun = -1;
    LayoutRows();
    Timer1.setEnabled(true);
}

void OptSheetObj::DragReorder(double y)
{
    if (DragMun == -1)
        return;
    for (Integer i = 0; i <= RowOrder.UBoundA(); ++i) {
        SetClass* hit = row(RowOrder.X(i));
        // Hits are tested against target places, not against the widgets, so rows still gliding
        // don't disturb the order. A y exactly on a border hits no row and changes nothing.
        if (!hit || !(hit->ToY < y && y < hit->ToY + hit->height()))
            continue;
        if (hit->FatherMun == DragMun)
            return;
        // The dragged id comes out first because that shifts the ids behind it; the hit row's
        // place is looked up afterwards. With order 0, 1, 2 and row 0 over the lower half of row
        // 2, the rest is 1, 2, row 2 is at place 1, and row 0 goes to place 2.
        RowOrder.Remove(RowOrder.FindIndex(DragMun));
        Integer at = RowOrder.FindIndex(hit->FatherMun);
        if (y > hit->ToY + hit->height() / 2.0)
            ++at;
        RowOrder.AddB(DragMun, at);
        LayoutRows();
        Timer1.setEnabled(true);
        return;
    }
}

void OptSheetObj::MAkePanel()
{
    const Integer number = FirstFreeMachineNumber();
    QString table;
    try {
        if (!tables_)
            throw LvError(InvalidCall, QStringLiteral("no database for the device tables"));
        QStringList inUse;
        for (SetClass* r : rowsInOrder())
            inUse << r->TableName;
        table = tables_->createMachineTables(inUse);
    } catch (const LvError& e) {
        qWarning("Setting: the tables of a new device were not made: %s", qPrintable(e.detail()));
        Messages::show(text(356));
        return;
    }
    // The tables exist before the row does. If the row fails, they are dropped again and the row's
    // error goes on to the caller.
    try {
        AddPanel(number, table, QStringLiteral("Machine"), QStringLiteral("VR1020"), QStringLiteral("RS232"),
                 QStringLiteral("COM1"), QStringLiteral("F"), 0, 1, QStringLiteral("RS232"), QStringLiteral("COM1"), 33);
    } catch (...) {
        passOver([&] { tables_->dropMachineTables(table); });
        throw;
    }
    HaveChange = true;
    // AddPanel gives a new row neither font nor texts, so both are handed out again to the whole
    // list.
    SetFont(fontName_);
    if (language_)
        InitLanguage(*language_);
}

Integer OptSheetObj::FirstFreeMachineNumber() const
{
    QSet<Integer> used;
    for (SetClass* r : rowsInOrder())
        used.insert(r->getMachineNum());
    for (Integer n = 1; n <= 199; ++n)
        if (!used.contains(n))
            return n;
    return 200;
}

void OptSheetObj::removeRow(Integer id)
{
    SetClass* r = row(id);
    // Catches an id that was never used or whose row is already gone.
    if (!r || RowOrder.FindIndex(id) < 0)
        return;
    if (RowOrder.UBoundA() == 0) {
        Messages::show(text(425));
        return;
    }
    if (Messages::show(text(354), {}, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    const std::vector<SetClass*> rows = rowsInOrder();
    // Two rows may name the same tables; these then stay for the other row.
    const bool shared = std::any_of(rows.begin(), rows.end(), [r](SetClass* o) { return o != r && o->TableName == r->TableName; });
    if (tables_ && !shared) {
        try {
            tables_->dropMachineTables(r->TableName);
        } catch (const LvError& e) {
            qWarning("Setting: the tables of \"%s\" were not dropped: %s", qPrintable(r->TableName), qPrintable(e.detail()));
            Messages::show(text(347));
            return;
        }
    }
    // The list changes only after the tables are dropped, so a failed drop leaves the row in
    // place. The rows below then glide up into the gap.
    RowOrder.Remove(RowOrder.FindIndex(id));
    LayoutRows();
    Timer1.setEnabled(true);
    r->hide();
    // The entry is cleared at once, so row(id) no longer finds the row while deleteLater still has
    // it waiting for the event loop.
    RowTable[size_t(id)] = nullptr;
    r->deleteLater();
    HaveChange = true;
}

Integer OptSheetObj::CalConnectUSBAmount() const
{
    Integer count = 0;
    for (SetClass* r : rowsInOrder())
        if (r->getConnectType() == QLatin1String("USB"))
            ++count;
    return count;
}

void OptSheetObj::UnloadMe()
{
    for (QPointer<SetClass>& r : RowTable) {
        passOver([&] { delete r.data(); });
        r = nullptr;
    }
    // RowOrder keeps its ids, but each of them now finds a null entry or lies past the end, so
    // rowsInOrder gives an empty list.
    RowTable.assign(1, nullptr);
}

void OptSheetObj::resizeEvent(QResizeEvent*)
{
    bar_->setGeometry(width() - kBarWidth, 0, kBarWidth, height());
    // Only the width follows the window. Row heights stay, so ContentHeight still holds and the
    // bar needs just the new visible height.
    for (SetClass* r : rowsInOrder())
        r->resize(width() - kBarWidth, r->height());
    bar_->SetValue(ContentHeight, height());
}

void OptSheetObj::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 192));
}

} // namespace lv
