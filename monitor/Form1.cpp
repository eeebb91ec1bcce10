// The monitor window: load, layout, toolbar, displays and unload.
#include "monitor/Form1.h"

#include "boards/ArrayMap/Area.h"
#include "boards/ArrayMap/PanelLayout.h"
#include "boards/hybrid/HybridObj.h"
#include "boards/plant/NewSingle.h"
#include "boards/plant/TotalObj.h"
#include "controls/ControlFont.h"
#include "monitor/ObjectLIst.h"
#include "platform/FormOpen.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/ClassicFont.h"
#include "platform/gui/WindowRegistry.h"
#include "platform/system/Processes.h"
#include "shared/Language.h"
#include "shared/SettingsGlobals.h"
#include "shared/Tools.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QResizeEvent>

namespace lv {

namespace {

// Runs the monitor window: a toolbar, a tab bar and four displays of which one is visible at a
// time. The constructor creates the children and ends in load, which reads the saved layout, sets
// fonts and texts, builds the tabs, selects the first and starts the timer. A tab click and the
// timer both end in Timer1_Timer, which hands the selected machine index to refresh_. UnloadME
// saves the layout and sets unloaded_, after which ticks do nothing. Most steps run inside
// guarded, so one failure does not stop the rest.
constexpr int kLayoutUnreadable = 50;
constexpr int kTabsFailed = 51;
constexpr int kSettingNotStarted = 52;
constexpr int kArrayMapCaption = 60;
constexpr int kPlantCaption = 342;
constexpr int kCloseForSettings = 424;
constexpr double kTabFontPoints = 9;

// Runs one step of an event handler: nothing may leave it towards the event loop.
template <typename F>
void guarded(const char* what, F&& step)
{
    // A step that throws is abandoned at that point and logged, and the caller goes on with its
    // next statement. Work that must happen regardless of an earlier failure therefore needs a
    // guarded call of its own.
    try {
        step();
    } catch (const std::exception& e) {
        qInfo("Monitor window, %s: %s", what, e.what());
    } catch (...) {
        qInfo("Monitor window, %s failed", what);
    }
}

// The position is the button number used by Picture4, Picture6, shown_ and the cases of
// toolbarRelease (1 tools, 3 trend, 8 schedule), so reordering the names means changing those too.
const char* const kButtonPictures[kToolbarButtons] = {"globe", "tools", "eventlog", "trend", "sms",
                                                       "mail", "about", "csv", "schedule"};

} // namespace

// refresh_ receives functions rather than values, so each call fetches the current device list and
// the caption in the current language.
Form1::Form1(MonitorHost& host, QWidget* parent)
    : PictureBox(parent),
      host_(host),
      refresh_(*this, [this] { return host_.devices(); }, [this] { return text(kPlantCaption); }),
      Timer1(this, 1000, false)
{
    setObjectName(QStringLiteral("Form1"));
    // Closing only hides the window. The object lives on until its owner deletes it, which is why
    // later calls must check unloaded_.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without tracking, Qt reports moves only while a mouse button is held, and the hover effects
    // would not work. Each child that takes part needs it set as well.
    setMouseTracking(true);
    band_ = QImage(QStringLiteral(":/monitor/monitor-band.png"));

    Picture7 = new PictureBox(this);
    Picture7->setObjectName(QStringLiteral("Picture7"));
    Picture7->setPicture(QImage(QStringLiteral(":/monitor/monitor-logo.png")));
    Picture7->setGeometry(16, 0, 223, kBandHeight);
    Picture7->setMouseTracking(true);
    Picture7->installEventFilter(this);

    for (int i = 0; i < kToolbarButtons; ++i) {
        auto* button = new PictureBox(this);
        button->setObjectName(QStringLiteral("Picture4_%1").arg(i));
        button->setPicture(QImage(QStringLiteral(":/monitor/toolbar-%1.png").arg(QLatin1String(kButtonPictures[i]))));
        button->resize(kToolbarButtonWidth, kToolbarButtonHeight);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        Picture6[size_t(i)] = QImage(QStringLiteral(":/monitor/toolbar-%1-hover.png").arg(QLatin1String(kButtonPictures[i])));
        connect(button, &PictureBox::mouseMove, this, [this, i](Qt::MouseButtons, QPointF) {
            guarded("hover", [&] { toolbarHover(i); });
        });
        connect(button, &PictureBox::mouseUp, this, [this, i](Qt::MouseButton, QPointF) {
            guarded("toolbar", [&] { toolbarRelease(i); });
        });
        Picture4[size_t(i)] = button;
    }
    // All buttons count as shown until load learns the edition's set; for an unknown edition this
    // stays so.
    shown_.fill(true);

    Picture5 = new QWidget(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setAutoFillBackground(true);
    QPalette hint = Picture5->palette();
    hint.setColor(QPalette::Window, QColor(255, 255, 128));
    Picture5->setPalette(hint);
    Picture5->resize(40, 17);
    Picture5->hide();
    Label1 = new QLabel(Picture5);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(10, 1);
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);

    TotalObj1 = new TotalObj(this);
    NewSingle1 = new NewSingle(this);
    HybridObj1 = new HybridObj(this);
    Area1 = new Area(this);
    // All displays start hidden; showDisplay makes the chosen one visible.
    for (QWidget* display : std::initializer_list<QWidget*>{TotalObj1, NewSingle1, HybridObj1, Area1})
        display->hide();
    connect(Area1, &Area::AddButton, this, [this](Integer Index, Integer MachineMun, const QString& name) {
        guarded("AddButton", [&] { AddButton(Index, MachineMun, name); });
    });

    bar_ = new TabBar(*this, [this](int machine) -> Integer {
        // The list is fetched afresh and may be shorter than the row of tabs; an index past its
        // end counts as health 0.
        const MonitorDeviceList devices = host_.devices();
        return machine < int(devices.size()) ? devices[size_t(machine)]->GetHealth() : 0;
    });
    connect(bar_, &TabBar::tabClicked, this, [this](int i) { guarded("tab", [&] { selectTab(i); }); });
    connect(&Timer1, &LvTimer::tick, this, [this] { Timer1_Timer(); });
    connect(this, &PictureBox::mouseMove, this, [this](Qt::MouseButtons, QPointF) { surfaceHover(); });

    setWindowState(Qt::WindowMaximized);
    resize(1024, 768);
    // Must stay last, since it uses the children, the tab bar and the timer connection made above.
    load();
}

Form1::~Form1() = default;

QString Form1::text(int number) const
{
    return language().LangText.at(size_t(number));
}

void Form1::load()
{
    bar_->model().SelectedMachineIndex = -1;
    QString layout = ReadTextFile(ProgramFolder::file(QStringLiteral("\\panel.qcf")));
    // The text "N" stands for a layout that could not be read. The user is told, and a default is
    // built from the device list; UnloadME later writes the map's layout to the same file.
    if (layout == QLatin1String("N")) {
        layout.clear();
        Messages::show(text(kLayoutUnreadable));
        layout = defaultLayout(host_.devices(), host_.MachineMax(), text(kPlantCaption));
    }
    TrimLineEnds(layout);
    guarded("layout", [&] { Area1->Initobj(layout); });

    bool anyHybrid = false;
    for (const auto& device : host_.devices()) {
        if (MonitorRefresh::showsHybridBoard(*device)) {
            anyHybrid = true;
            break;
        }
    }
    if (const auto visibility = toolbarVisibility(host_.edition(), anyHybrid))
        shown_ = *visibility;
    else
        Messages::show(QStringLiteral("Not find Setting.OEMVersion in Form1"));
    for (int i = 0; i < kToolbarButtons; ++i)
        Picture4[size_t(i)]->setVisible(shown_[size_t(i)]);

    // The order matters: captions are measured in the font set here, so the tabs come after it,
    // and selectTab ignores a number that has no tab yet.
    SetFont(language().LanguageFont);
    InitLanguage();
    InitBar(layout);
    layoutWindow();
    // Tab 0 is the plant total, which InitBar adds first. Selecting it also runs the first
    // refresh.
    selectTab(0);
    setWindowTitle(host_.ProgramName());
    // Started last, so no timer tick arrives before the tabs, texts and displays are ready.
    Timer1.setEnabled(true);
    qInfo("The monitor window is open");
}

QString Form1::defaultLayout(const MonitorDeviceList& devices, Integer MachineMax, const QString& plantCaption)
{
    QList<LayoutMachine> machines;
    // Both limits count: devices beyond MachineMax get no panel, and a MachineMax larger than the
    // list does not read past its end.
    for (int i = 0; i < MachineMax && i < int(devices.size()); ++i) {
        const MonitorDevice& d = *devices[size_t(i)];
        machines.append(LayoutMachine{readOr<Integer>([&] { return toInteger(d.GetMachineMun()); }),
                                      readOr<QString>([&] { return d.GetHumanName(); })});
    }
    return defaultPanelLayout(machines, plantCaption);
}

void Form1::InitBar(QString&)
{
    try {
        // The second argument is what selectTab later reads as MachineIndex, so tab number and
        // device index differ by one: with three devices, tab 2 is device 1 and tab 4 the map.
        bar_->AddTab(text(kPlantCaption), MonitorRefresh::kPlantTotal);
        const MonitorDeviceList devices = host_.devices();
        for (size_t i = 0; i < devices.size(); ++i)
            bar_->AddTab(devices[i]->GetHumanName(), Integer(i));
        bar_->AddTab(text(kArrayMapCaption), MonitorRefresh::kArrayMap);
    } catch (...) {
        Messages::show(text(kTabsFailed));
        // Fallback captions are numbered from 1 while the index passed stays zero-based: index 0
        // becomes "Machine1".
        for (int a = 0; a < host_.MachineMax(); ++a)
            bar_->AddTab(QStringLiteral("Machine%1").arg(a + 1), Integer(a));
    }
}

void Form1::ReNewBar()
{
    bar_->ReNewBar();
}

void Form1::selectTab(int i)
{
    TabBarModel& model = bar_->model();
    if (i < 0 || i >= model.TabCount())
        return;
    const int previous = model.SelectedTab;
    // The old tab is redrawn as unselected before the new one is drawn, so that choosing the same
    // tab again leaves it with the selected look. A stored number without a tab, or a hidden tab,
    // is passed over.
    if (previous >= 0 && previous < model.TabCount() && model.Tabs[size_t(previous)].Visible)
        bar_->DrawTab(model.Tabs[size_t(previous)].Caption, previous);
    bar_->DrawTabSelected(model.Tabs[size_t(i)].Caption, i);
    model.SelectedTab = i;
    const Integer machine = model.Tabs[size_t(i)].MachineIndex;
    showDisplay(machine);
    model.SelectedMachineIndex = machine;
    // Fills the new display at once instead of after up to a second. It must follow the line
    // above, because the tick passes on the selected machine index.
    Timer1_Timer();
}

void Form1::showDisplay(Integer machineIndex)
{
    QWidget* shown = nullptr;
    if (machineIndex == MonitorRefresh::kArrayMap) {
        shown = Area1;
    } else if (machineIndex == MonitorRefresh::kPlantTotal) {
        shown = TotalObj1;
    } else {
        const MonitorDeviceList devices = host_.devices();
        // The range is tested before the list is indexed; an index that fits no device gets the
        // NewSingle1 display.
        const bool hybrid = machineIndex >= 0 && size_t(machineIndex) < devices.size()
                            && MonitorRefresh::showsHybridBoard(*devices[size_t(machineIndex)]);
        shown = hybrid ? static_cast<QWidget*>(HybridObj1) : static_cast<QWidget*>(NewSingle1);
    }
    for (QWidget* display : std::initializer_list<QWidget*>{TotalObj1, NewSingle1, HybridObj1, Area1})
        display->setVisible(display == shown);
}

void Form1::Timer1_Timer()
{
    // selectTab calls this directly as well, so stopping the timer alone would not keep refreshes
    // from an unloaded window.
    if (unloaded_)
        return;
    refresh_.Tick(SelectedMachineIndex());
}

void Form1::UnloadME()
{
    // Only the first call does the work. A second would write the layout file again from a map
    // that is already unloaded.
    if (unloaded_)
        return;
    // Set before the steps below, so that a call arriving while they run finds the window already
    // closed to refreshes.
    unloaded_ = true;
    Timer1.setEnabled(false);
    FormOpen::set(kFormNumber, false);
    // The layout text comes from the map itself, so it must be saved before Area1 is unloaded at
    // the end. A failed save is logged and the unloading goes on.
    guarded("saving the layout", [&] {
        QString layout = Area1->GetSetupString();
        TrimLineEnds(layout);
        WriteTextFile(ProgramFolder::file(QStringLiteral("\\panel.qcf")), layout);
    });
    bar_->reset();
    // The add-component dialog adds to this window's map only: it closes with it.
    guarded("closing the add-component dialog", [] { WindowRegistry::unload(ObjectLIst::registryName()); });
    guarded("unloading the map", [&] { Area1->UnloadMe(); });
}

void Form1::InitLanguage()
{
    const LangTextArray& texts = language().LangText;
    // One guarded call per display: if one fails on its texts, the other three still get theirs.
    guarded("map texts", [&] { Area1->InitLanguage(texts); });
    guarded("single texts", [&] { NewSingle1->InitLanguage(texts); });
    guarded("plant texts", [&] { TotalObj1->InitLanguage(texts); });
    guarded("hybrid texts", [&] { HybridObj1->InitLanguage(texts); });
}

void Form1::followLanguage()
{
    SetFont(language().LanguageFont);
    InitLanguage();
    // The tab bar is built again: the plant's and the map's captions are language texts, and every caption
    // is measured in the new font.
    const int selected = bar_->model().SelectedTab;
    bar_->reset();
    QString layout;
    InitBar(layout);
    guarded("layout", [&] { layoutWindow(); });
    // The tab number taken before the reset is selected again. It fits because InitBar adds tabs
    // in a fixed order, and selectTab ignores it if the new bar has fewer tabs.
    selectTab(selected);
}

void Form1::SetFont(const QString& FontString)
{
    // The general pass over the children comes first, so that the fonts given to the displays, the
    // tab bar and the hint below are applied after it.
    guarded("fonts", [&] { setChildFontNames(*this, FontString); });
    guarded("map font", [&] { Area1->SetFont(FontString); });
    // The single and plant displays get another font in place of "MS Sans Serif"; any other name
    // reaches them unchanged. The map and the hybrid display take the name as given.
    const QString chainFont = FontString == QLatin1String("MS Sans Serif") ? QStringLiteral("MS Reference Sans Serif") : FontString;
    guarded("single font", [&] { NewSingle1->SetFont(chainFont); });
    guarded("plant font", [&] { TotalObj1->SetFont(chainFont); });
    guarded("hybrid font", [&] { HybridObj1->SetFont(FontString); });
    bar_->setFont(classicFont(FontString, kTabFontPoints));
    Label1->setFont(classicFont(FontString, kTabFontPoints));
}

void Form1::ReNewForm()
{
    const int w = width();
    guarded("band", [&] {
        paintPicture(band_, QRectF(0, 0, w, kBandHeight));
        line(0, kBandHeight, w, kBandHeight, QColor(196, 195, 199));
        paintPicture(band_, QRectF(0, TabBar::kTop, w, TabBar::kHeight));
        // Lies on the top edge of the band painted just before, which would cover it in the
        // reverse order.
        line(0, TabBar::kTop, w, TabBar::kTop, Qt::white);
    });
}

void Form1::layoutWindow()
{
    const int w = width();
    const int h = height();
    // QRect::right() is the last pixel inside, so 1 is added: a logo at x 16 with width 223 has
    // right() 238, and the free space starts at 239.
    const auto lefts = toolbarLefts(shown_, w, Picture7->geometry().right() + 1);
    // A negative left means the button has no place in the row, and it is not moved.
    for (int i = 0; i < kToolbarButtons; ++i)
        if (lefts[size_t(i)] >= 0)
            Picture4[size_t(i)]->move(lefts[size_t(i)], 0);
    bar_->placePagingButtons(w);
    // A window lower than the toolbar, tabs and bottom strip together gives a height of 0, not a
    // negative one.
    const int displayHeight = std::max(h - kDisplayTop - kBottomStrip, 0);
    // Hidden displays are sized too, so showDisplay only has to switch visibility.
    for (QWidget* display : std::initializer_list<QWidget*>{Area1, HybridObj1, TotalObj1, NewSingle1})
        display->setGeometry(0, kDisplayTop, w, displayHeight);
    ReNewForm();
    guarded("bottom strip", [&] { paintPicture(band_, QRectF(0, kDisplayTop + displayHeight, w, kBottomStrip)); });
}

void Form1::resizeEvent(QResizeEvent* event)
{
    PictureBox::resizeEvent(event);
    // The minimum holds only for a visible top-level window in its normal state, not for a
    // maximized, minimized or embedded one.
    if (windowState() == Qt::WindowNoState && isWindow() && isVisible() && frameGeometry().height() < kMinimumHeight) {
        // The minimum includes the window frame, while resize takes the inner height: a frame of
        // 639 around 600 means 39 is subtracted. The resize brings a new event that does the
        // layout, so this one returns.
        resize(width(), kMinimumHeight - (frameGeometry().height() - height()));
        return;
    }
    guarded("resize", [&] { layoutWindow(); });
}

void Form1::toolbarHover(int i)
{
    // Moves arrive continuously, so the pictures change only when the pointer reaches another
    // button. The previous button loses its hover picture first, as at most one is hot.
    if (HotButton_ != i) {
        if (HotButton_ >= 0)
            Picture4[size_t(HotButton_)]->clear();
        if (!Picture6[size_t(i)].isNull())
            Picture4[size_t(i)]->paintPicture(Picture6[size_t(i)], QRectF(0, 0, kToolbarButtonWidth, kToolbarButtonHeight));
        HotButton_ = i;
    }
    Label1->setText(text(toolbarHintText(i)));
    // Must run before the width is read below, or the hint box would be sized for the previous
    // text.
    Label1->adjustSize();
    const PictureBox& button = *Picture4[size_t(i)];
    // The label starts 10 pixels in, so adding 20 leaves the same margin on both sides: a 60-pixel
    // text gives an 80-pixel box.
    Picture5->setGeometry(button.x(), button.y() + button.height(), Label1->width() + 20, 17);
    Picture5->show();
    // The box hangs below the toolbar over sibling widgets, which would otherwise hide it.
    Picture5->raise();
}

void Form1::surfaceHover()
{
    if (HotButton_ >= 0)
        Picture4[size_t(HotButton_)]->clear();
    // -1 means that no button is hot. Calling this again without a hover changes nothing, so it
    // may run on every move.
    HotButton_ = -1;
    Picture5->hide();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // A pointer that leaves a button over the hint box or straight onto the tab bar never moves over the
    // window's own surface: leaving the button ends its hover as that surface would.
    if (event->type() == QEvent::Leave && HotButton_ >= 0 && watched == Picture4[size_t(HotButton_)])
        surfaceHover();
    // Moving onto the hint text only hides the box, while the logo counts as the window's surface
    // and ends the whole hover.
    if (event->type() == QEvent::MouseMove) {
        if (watched == Label1)
            Picture5->hide();
        else if (watched == Picture7)
            surfaceHover();
    }
    return PictureBox::eventFilter(watched, event);
}

void Form1::toolbarRelease(int i)
{
    Picture4[size_t(i)]->clear();
    // Buttons 1 and 3 start separate programs, 8 opens its window and waits for it, and the others
    // open theirs without waiting.
    switch (i) {
    case 1: {
        // Anything but Ok leaves the program running and starts nothing.
        if (Messages::show(text(kCloseForSettings), QString(), MessageButtons::OkCancel) != MessageAnswer::Ok)
            return;
        const qint64 pid = Processes::start(ProgramFolder::program(QStringLiteral("Setting")),
                                            {QString::number(settings().LanguageIndex)});
        if (pid == 0) {
            // Without the settings editor the program would only close: monitoring goes on instead.
            Messages::show(text(kSettingNotStarted));
            return;
        }
        // The shutdown unloads this window: nothing of it may be touched afterwards.
        host_.CloseProgram_Click();
        return;
    }
    case 3:
        Processes::start(ProgramFolder::program(QStringLiteral("TrendView")), {QString::number(settings().LanguageIndex)});
        return;
    case 8:
        openModal(toolbarWindow(i));
        return;
    default:
        openWindow(toolbarWindow(i));
        return;
    }
}

void Form1::openWindow(const QString& name)
{
    // An empty name is passed over silently, while an unregistered one is logged below.
    if (name.isEmpty())
        return;
    if (!WindowRegistry::show(name))
        qInfo("The window %s is not part of this build", qPrintable(name));
}

void Form1::openModal(const QString& name)
{
    // The loop below runs other events, during which this window or the dialog can be deleted. A
    // QPointer turns null then, where a plain pointer would dangle.
    QPointer<Form1> self(this);
    QPointer<QWidget> window = WindowRegistry::load(name);
    if (!window) {
        qInfo("The window %s is not part of this build", qPrintable(name));
        return;
    }
    // Set between loading and showing, because Qt applies a changed modality only when a window is
    // next shown.
    window->setWindowModality(Qt::ApplicationModal);
    WindowRegistry::show(name);
    // Waits until the window is closed (hidden or gone); the events of the program run meanwhile.
    QEventLoop wait;
    struct HideWatch : QObject {
        QEventLoop& loop;
        explicit HideWatch(QEventLoop& l) : loop(l) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                loop.quit();
            // The event is only observed; the window still handles its own hiding.
            return false;
        }
    } watch(wait);
    window->installEventFilter(&watch);
    // Covers a window that is deleted without a Hide event reaching the filter.
    connect(window, &QObject::destroyed, &wait, &QEventLoop::quit);
    // A window that is already closed, or was not shown, sends no further Hide, and the loop would
    // not end.
    if (window->isVisible())
        wait.exec();
    if (window)
        window->removeEventFilter(&watch);
    if (!self)
        return; // unloaded meanwhile
}

void Form1::AddButton(Integer Index, Integer MachineMun, const QString& MahcineName)
{
    Integer j = 0;
    const MonitorDeviceList devices = host_.devices();
    for (size_t k = 0; k < devices.size(); ++k) {
        // The map names a machine by its number, while the dialog also needs its position in the
        // device list. The number is read as a Single, so the argument is converted before
        // comparing, and the first match wins.
        if (readOr<Single>([&] { return devices[k]->GetMachineMun(); }) == Single(MachineMun)) {
            j = Integer(k);
            break;
        }
    }
    AddComponentRequest request;
    request.MyMachineIndex = j;
    request.MyMachineMun = MachineMun;
    request.MyIndex = Index;
    request.caption = MahcineName;
    request.map = Area1;
    ObjectLIst::open(request);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Guarded so that the close is accepted even when unloading throws.
    guarded("unload", [&] { UnloadME(); });
    event->accept();
}

// ---- the displays ----

void Form1::totalInitMachine(const QString& MyName, const QString& Title1, const QString& Title2, bool InHaveSencer)
{
    TotalObj1->InitMachine(MyName, Title1, Title2, InHaveSencer);
}

void Form1::totalInData(const QStringList& TxtData, const QList<bool>& ErrorOut, bool InIsConnect)
{
    TotalObj1->InData(TxtData, ErrorOut, InIsConnect);
}

void Form1::singleInitMachine(const QString& MyName, const QString& Title1, const QString& Title2, bool InHaveSencer)
{
    NewSingle1->InitMachine(MyName, Title1, Title2, InHaveSencer);
}

void Form1::singleInData(const QStringList& TxtData, const QList<bool>& ErrorOut, bool InIsConnect)
{
    NewSingle1->InData(TxtData, ErrorOut, InIsConnect);
}

void Form1::hybridInitMachine(const QString& MyName, Integer ZebeeMun)
{
    HybridObj1->InitMachine(MyName, ZebeeMun);
}

void Form1::hybridInData(const QStringList& TxtData, const QList<bool>& ErrorOut, const QList<bool>& UPSError,
                         bool InIsConnect)
{
    HybridObj1->InData(TxtData, ErrorOut, UPSError, InIsConnect);
}

void Form1::areaInData(Integer Index, const QList<Single>& MunData, const QStringList& TxtData, Long Inlong,
                       const QList<bool>& ErrorOut)
{
    // Of the display calls here, only the map's says which Index the data belong to.
    Area1->InData(Index, MunData, TxtData, Inlong, ErrorOut);
}

} // namespace lv
