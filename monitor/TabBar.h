// The tab bar of the monitor window: one tab for the plant total, one per device and one for the array
// map, in the 24-pixel band under the toolbar. TabBarModel holds the rules (tabs, paging, dragging, the
// layout of the tabs' left edges) without a screen; drawTab paints one tab picture; TabBar puts the tab
// pictures and the four paging buttons on the window and wires their clicks and drags.
//
// Tab width = 7 + caption width + 7. A device tab whose device's health is not 0 is marked: in the normal
// style its caption is red, in the selected style the whole tab is ORed with the red warning picture.
#pragma once

#include "monitor/MonitorDevice.h"
#include "platform/Values.h"
#include "platform/gui/PictureBox.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace lv {

struct TabEntry {
    Integer MachineIndex = 0; // -2 plant total, -1 array map, 0.. a device index
    QString Caption;
    bool Visible = true;
};

class TabBarModel {
public:
    static constexpr int kEndWidth = 7; // width of each end piece of a tab

    // Appends a tab whose caption is `captionWidth` pixels wide and lays the tabs out.
    void AddTab(const QString& Caption, Integer MachineIndex, int captionWidth);
    void reset();

    int TabCount() const { return int(Tabs.size()); }
    int width(int tab) const { return widths_.at(size_t(tab)); }
    int left(int tab) const { return lefts_.at(size_t(tab)); }

    // Lefts of every tab from FirstTab: the tabs before it abut to the left of the bar, out of view.
    void LayoutTabs();
    // A paging button k (0 first, 1 back, 2 forward, 3 last page) for a bar `clientWidth` wide, then
    // LayoutTabs.
    void page(int k, int clientWidth);
    // The first tab of the tail that fits into clientWidth - 78; nothing when the last tab alone does not.
    std::optional<int> lastPageStart(int clientWidth) const;

    // Mouse down at `x` within a tab: the drag starts there.
    void dragStart(double x, int clientWidth);
    // Mouse moved to `x` within a tab with the left button alone: every visible tab moves by the returned
    // distance, stopping tab 0 and tab LastPageTab at the bar's left edge.
    int dragTo(double x);

    std::vector<TabEntry> Tabs;
    int SelectedTab = 0;
    Integer SelectedMachineIndex = -1;
    int FirstTab = 0;
    int LastPageTab = 0;
    double DragStartX = 0;

private:
    int visibleWidthFrom(int first) const;

    std::vector<int> widths_;
    std::vector<int> lefts_;
};

// The pictures of the tab bar.
struct TabPictures {
    QImage band;     // Picture1(0): the band strip, for the normal style
    QImage left;     // Picture1(2)
    QImage middle;   // Picture1(3)
    QImage right;    // Picture1(5)
    QImage warning;  // Picture1(4)
    QImage page[4];  // Picture2(0..3)
    static TabPictures builtIn();
};

// Paints one tab onto `tab` (resized to its width x 24) in the normal or the selected style. `marked`:
// the tab's device is unhealthy. The caption is drawn without antialiasing so its colour stays pure.
void drawTab(PictureBox& tab, const TabPictures& pictures, const QString& caption, const QFont& font,
             bool selected, bool marked);
// The caption's width in `font`, as the tab measures it.
int captionWidth(const QString& caption, const QFont& font);

// The tab bar on the monitor window: tab pictures at top 66 and the paging buttons above them.
class TabBar : public QObject {
    Q_OBJECT
public:
    static constexpr int kTop = 66;
    static constexpr int kHeight = 24;
    static constexpr int kPageWidth = 12;

    // `health(i)` answers device i's GetHealth (a failure reads 0).
    TabBar(QWidget& window, std::function<Integer(int)> health);
    ~TabBar() override;

    void setFont(const QFont& font) { font_ = font; }
    const QFont& font() const { return font_; }

    void AddTab(const QString& Caption, Integer MachineIndex);
    // Redraws every tab in its style with its health mark.
    void ReNewBar();
    void DrawTab(const QString& Caption, int Index);
    void DrawTabSelected(const QString& Caption, int Index);
    // Places the tab pictures from the model (the paging buttons stay above them).
    void LayoutTabs();
    // The paging buttons at the right end of the band.
    void placePagingButtons(int clientWidth);
    // Drops the tab pictures and resets the state.
    void reset();

    TabBarModel& model() { return model_; }
    PictureBox* tabPicture(int i) const;
    PictureBox* pagingButton(int k) const { return page_[k]; }

signals:
    // A tab was clicked (released over it).
    void tabClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool marked(int index) const;
    void applyLefts();

    QWidget& window_;
    std::function<Integer(int)> health_;
    TabPictures pictures_;
    QFont font_;
    TabBarModel model_;
    std::vector<QPointer<PictureBox>> tabs_;
    PictureBox* page_[4] = {};
    int pressedTab_ = -1;
};

} // namespace lv
