// The tab bar's rules, drawing and widgets.
#include "monitor/TabBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace lv {

// ---- rules ----

void TabBarModel::AddTab(const QString& Caption, Integer MachineIndex, int captionWidth)
{
    // Tabs, widths_ and lefts_ run parallel, so an add grows all three before LayoutTabs indexes
    // them. The 0 is a placeholder that the layout replaces.
    Tabs.push_back(TabEntry{MachineIndex, Caption, true});
    widths_.push_back(kEndWidth + captionWidth + kEndWidth);
    lefts_.push_back(0);
    LayoutTabs();
}

void TabBarModel::reset()
{
    Tabs.clear();
    widths_.clear();
    lefts_.clear();
    SelectedTab = 0;
    SelectedMachineIndex = 0;
    FirstTab = 0;
    LastPageTab = 0;
    DragStartX = 0;
}

// Walks outwards from FirstTab in both directions, so a visible FirstTab lands at 0. With widths
// 50, 60, 70, 40 and FirstTab 2, the left walk puts tab 1 at -60 and tab 0 at -110, the right walk
// tab 2 at 0 and tab 3 at 70. The old lefts are not read, so a drag offset is lost here. A hidden
// tab takes no room and keeps its old left.
void TabBarModel::LayoutTabs()
{
    int next = 0;
    // A FirstTab beyond the last tab is cut to the tab count, which keeps the walk inside the
    // vectors.
    for (int i = std::min(FirstTab, TabCount()) - 1; i >= 0; --i) {
        if (!Tabs[size_t(i)].Visible)
            continue;
        next -= widths_[size_t(i)];
        lefts_[size_t(i)] = next;
    }
    next = 0;
    for (int i = std::max(FirstTab, 0); i < TabCount(); ++i) {
        if (!Tabs[size_t(i)].Visible)
            continue;
        lefts_[size_t(i)] = next;
        next += widths_[size_t(i)];
    }
}

int TabBarModel::visibleWidthFrom(int first) const
{
    int sum = 0;
    for (int i = std::max(first, 0); i < TabCount(); ++i)
        if (Tabs[size_t(i)].Visible)
            sum += widths_[size_t(i)];
    return sum;
}

// Adds up widths from the last visible tab backwards and keeps the leftmost tab whose sum still
// fits. For clientWidth 478 the limit is 400: widths 100, 150, 200, 120 sum to 120, 320 and then
// 470, so the result is tab 2.
std::optional<int> TabBarModel::lastPageStart(int clientWidth) const
{
    std::optional<int> start;
    int sum = 0;
    for (int i = TabCount() - 1; i >= 0; --i) {
        if (!Tabs[size_t(i)].Visible)
            continue;
        sum += widths_[size_t(i)];
        if (sum > clientWidth - 78)
            break;
        start = i;
    }
    return start;
}

void TabBarModel::page(int k, int clientWidth)
{
    const int last = TabCount() - 1;
    switch (k) {
    case 0:
        FirstTab = 0;
        break;
    case 1:
        FirstTab = std::max(FirstTab - 1, 0);
        break;
    case 2:
        // Steps forward only while the tabs from FirstTab on are wider than the bar less its four
        // 12-pixel paging buttons (48). Once they fit, FirstTab stays.
        if (visibleWidthFrom(FirstTab) > clientWidth - 48)
            FirstTab = std::min(FirstTab + 1, std::max(last, 0));
        break;
    case 3:
        if (const auto start = lastPageStart(clientWidth))
            FirstTab = *start;
        break;
    default:
        // An unknown button skips the layout too, so a drag offset survives.
        return;
    }
    LayoutTabs();
}

void TabBarModel::dragStart(double x, int clientWidth)
{
    DragStartX = x;
    // When even the last tab does not fit, LastPageTab keeps its earlier value; dragTo clamps it
    // to the present tabs before using it.
    if (const auto start = lastPageStart(clientWidth))
        LastPageTab = *start;
}

int TabBarModel::dragTo(double x)
{
    if (TabCount() == 0)
        return 0;
    // x is measured within the tab, and the tab follows the mouse, so the difference to DragStartX
    // is the step still to go, not the whole drag. DragStartX therefore stays fixed, and the
    // caller has to move the pictures after a non-zero result.
    int d = int(std::lround(x - DragStartX));
    // With tab 0 at -30, a step of 50 is cut to 30, so tab 0 stops at 0.
    if (d > 0 && lefts_[0] + d > 0)
        d = -lefts_[0];
    const int lastPage = std::clamp(LastPageTab, 0, TabCount() - 1);
    // When LastPageTab is 0 because all tabs fit, both stops hold tab 0 at 0 and the bar does not
    // drag.
    if (d < 0 && lefts_[size_t(lastPage)] + d < 0)
        d = -lefts_[size_t(lastPage)];
    for (int i = 0; i < TabCount(); ++i)
        if (Tabs[size_t(i)].Visible)
            lefts_[size_t(i)] += d;
    return d;
}

// ---- drawing ----

TabPictures TabPictures::builtIn()
{
    TabPictures p;
    p.band = QImage(QStringLiteral(":/monitor/monitor-band.png"));
    p.left = QImage(QStringLiteral(":/monitor/tab-left.png"));
    p.middle = QImage(QStringLiteral(":/monitor/tab-middle.png"));
    p.right = QImage(QStringLiteral(":/monitor/tab-right.png"));
    p.warning = QImage(QStringLiteral(":/monitor/tab-warning.png"));
    const char* pages[] = {"first", "back", "forward", "last"};
    for (int k = 0; k < 4; ++k)
        p.page[k] = QImage(QStringLiteral(":/monitor/tab-page-%1.png").arg(QLatin1String(pages[k])));
    return p;
}

namespace {

// The tab's caption font: drawn without antialiasing, so a red caption is pure red.
QFont captionFont(const QFont& font)
{
    QFont plain = font;
    plain.setStyleStrategy(QFont::NoAntialias);
    return plain;
}

} // namespace

int captionWidth(const QString& caption, const QFont& font)
{
    // Measured with the same font that drawTab prints in; otherwise the caption could miss the
    // space between the end pieces.
    return QFontMetrics(captionFont(font)).horizontalAdvance(caption);
}

void drawTab(PictureBox& tab, const TabPictures& pictures, const QString& caption, const QFont& font,
             bool selected, bool marked)
{
    const int textWidth = captionWidth(caption, font);
    // A caption 40 pixels wide gives a tab of 54, with the right piece starting at 47.
    const int width = TabBarModel::kEndWidth + textWidth + TabBarModel::kEndWidth;
    tab.resize(width, TabBar::kHeight);
    tab.clear();
    tab.setFont(captionFont(font));
    if (selected) {
        tab.paintPicture(pictures.left, QRectF(0, 0, TabBarModel::kEndWidth, TabBar::kHeight));
        tab.paintPicture(pictures.middle, QRectF(TabBarModel::kEndWidth, 0, textWidth, TabBar::kHeight));
        tab.paintPicture(pictures.right, QRectF(width - TabBarModel::kEndWidth, 0, TabBarModel::kEndWidth, TabBar::kHeight));
        tab.setForeColor(Qt::black);
        tab.print(TabBarModel::kEndWidth, 4, caption);
        // The OR comes after the caption is printed, so it tints the text as well as the
        // background.
        if (marked)
            tab.paintPicture(pictures.warning, QRectF(0, 0, width, TabBar::kHeight), PaintMode::Or);
    } else {
        tab.paintPicture(pictures.band, QRectF(0, 0, width, TabBar::kHeight));
        tab.setForeColor(marked ? QColor(255, 0, 0) : QColor(0, 0, 0));
        tab.print(TabBarModel::kEndWidth, 4, caption);
        tab.setForeColor(Qt::black);
    }
}

// ---- widgets ----

TabBar::TabBar(QWidget& window, std::function<Integer(int)> health)
    : QObject(&window), window_(window), health_(std::move(health)), pictures_(TabPictures::builtIn())
{
    for (int k = 0; k < 4; ++k) {
        auto* button = new PictureBox(&window);
        button->setObjectName(QStringLiteral("Picture2_%1").arg(k));
        button->resize(kPageWidth, kHeight);
        button->setPicture(pictures_.page[k]);
        connect(button, &PictureBox::mouseUp, this, [this, k](Qt::MouseButton, QPointF) {
            // The window's width is read at the click, so paging follows a resize. The model is
            // laid out by page(); LayoutTabs() then moves the pictures to match.
            model_.page(k, window_.width());
            LayoutTabs();
        });
        button->show();
        page_[k] = button;
    }
}

TabBar::~TabBar() = default;

PictureBox* TabBar::tabPicture(int i) const
{
    return i >= 0 && size_t(i) < tabs_.size() ? tabs_[size_t(i)].data() : nullptr;
}

bool TabBar::marked(int index) const
{
    // The plant total and the array map have negative indices and no device behind them, so
    // health_ is not asked for them.
    const Integer machine = model_.Tabs.at(size_t(index)).MachineIndex;
    if (machine < 0)
        return false;
    return readOr<Integer>([&] { return health_(machine); }) != 0;
}

void TabBar::AddTab(const QString& Caption, Integer MachineIndex)
{
    auto* tab = new PictureBox(&window_);
    // The picture's place in tabs_ must equal the tab's index in the model, since drawing, moving
    // and clicks use one index for both.
    const int index = int(tabs_.size());
    tab->setObjectName(QStringLiteral("Picture3_%1").arg(index));
    tab->installEventFilter(this);
    tabs_.emplace_back(tab);
    model_.AddTab(Caption, MachineIndex, captionWidth(Caption, font_));
    // Comes after the model's AddTab because marked() looks the tab up in the model and would
    // throw for an index not yet there.
    DrawTab(Caption, index);
    tab->show();
    LayoutTabs();
}

void TabBar::DrawTab(const QString& Caption, int Index)
{
    if (PictureBox* tab = tabPicture(Index))
        drawTab(*tab, pictures_, Caption, font_, false, marked(Index));
}

void TabBar::DrawTabSelected(const QString& Caption, int Index)
{
    if (PictureBox* tab = tabPicture(Index))
        drawTab(*tab, pictures_, Caption, font_, true, marked(Index));
}

void TabBar::ReNewBar()
{
    for (int i = 0; i < model_.TabCount(); ++i) {
        const QString caption = model_.Tabs[size_t(i)].Caption;
        if (i == model_.SelectedTab)
            DrawTabSelected(caption, i);
        else
            DrawTab(caption, i);
    }
}

void TabBar::applyLefts()
{
    // Only copies the model's lefts to the pictures. Dragging uses this instead of LayoutTabs,
    // which would compute the lefts afresh and undo the drag.
    for (int i = 0; i < model_.TabCount(); ++i)
        if (PictureBox* tab = tabPicture(i))
            tab->move(model_.left(i), kTop);
    // The paging buttons stay above the tabs, so they can always be clicked.
    for (PictureBox* button : page_)
        button->raise();
}

void TabBar::LayoutTabs()
{
    model_.LayoutTabs();
    applyLefts();
}

void TabBar::placePagingButtons(int clientWidth)
{
    // Indexed like the model's page(): in a window 800 wide the buttons stand at 752, 764, 776 and
    // 788, the last ending at the edge.
    const int offsets[] = {48, 36, 24, 12};
    for (int k = 0; k < 4; ++k) {
        page_[k]->move(clientWidth - offsets[k], kTop);
        page_[k]->raise();
    }
}

void TabBar::reset()
{
    for (auto& tab : tabs_)
        if (tab) {
            tab->hide(); // gone from the screen at once, destroyed once control is back in the event loop
            tab->deleteLater();
        }
    // From here on eventFilter no longer finds the old pictures, so events that still reach them
    // before their destruction cannot index the emptied model.
    tabs_.clear();
    model_.reset();
    pressedTab_ = -1;
}

bool TabBar::eventFilter(QObject* watched, QEvent* event)
{
    int index = -1;
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i] == watched)
            index = int(i);
    if (index < 0)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        pressedTab_ = index;
        model_.dragStart(mouse->position().x(), window_.width());
        break;
    case QEvent::MouseMove:
        // Only the left button held alone drags; with a second button down the tabs stay put.
        if (mouse->buttons() == Qt::LeftButton && model_.Tabs[size_t(index)].Visible) {
            if (model_.dragTo(mouse->position().x()) != 0) {
                applyLefts();
                window_.update();
            }
        }
        break;
    case QEvent::MouseButtonRelease: {
        // The pressed widget keeps receiving the mouse after the pointer leaves it, so the release
        // position has to be tested.
        const bool over = tabs_[size_t(index)]->rect().contains(mouse->position().toPoint());
        const bool click = over && pressedTab_ == index;
        // Cleared before the signal, because a handler may call reset() or rebuild the tabs. After
        // the signal nothing here touches the tab again.
        pressedTab_ = -1;
        if (click)
            emit tabClicked(index);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lv
