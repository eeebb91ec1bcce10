// The add-component dialog.
#include "monitor/ObjectLIst.h"

#include "boards/ArrayMap/Area.h"
#include "controls/ControlFont.h"
#include "platform/Messages.h"
#include "platform/gui/ClassicFont.h"
#include "platform/gui/WindowRegistry.h"
#include "shared/Language.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

namespace lv {

namespace {

// Offers five kinds of card for a device and puts the chosen one on the array map. A request is
// stored by open, which has the registry build the dialog; the constructor makes the controls, and
// load fills them from what the device delivers. Clicks and focus changes, caught by the event
// filter, move the selected section, which the add buttons take. An add runs once: cardString
// turns the section's choice into a component string, AddObj gives it to the map, and finish
// renews the map's font and texts and closes the dialog.
constexpr int kNewPanelRow = 0;
// Texts of the dialog.
constexpr int kAddText = 70;
constexpr int kCloseText = 71;
constexpr int kNewPanelText = 343;
constexpr int kTooManyRowsText = 96;
constexpr int kTimeSpanText = 97;
constexpr int kDayText = 98;
constexpr int kHourText = 99;
constexpr int kNoSecondLineText = 428;
// Indexed by section, not by place on the screen: the chart, section 4, takes text 95 although it
// stands third from the top.
constexpr int kSectionTitles[kComponentSections] = {90, 92, 93, 94, 95};
// The section pictures by section index: text rows, gauge, illumination, thermometer, chart.
const char* const kSectionIcons[kComponentSections] = {"rows", "gauge", "sun", "thermometer", "chart"};
// The sections from the top: text rows, gauge, chart, thermometer, illumination.
constexpr int kSectionOrder[kComponentSections] = {0, 1, 4, 3, 2};
constexpr int kIconSize = 48;
constexpr int kRowStep = 16; // 240 twips
// Boxes 0 to 14 fill the first column; the numbering goes on in the second.
constexpr int kRowsInFirstColumn = 15;

// Combo1 indexes.
constexpr int kTimeBaseList = 0;
// List 0 is the time base and lists 1 to 3 belong to the sections of the same number, so the
// chart's two lines take 4 and 5.
constexpr int kLine1List = 4;
constexpr int kLine2List = 5;

// The request waits here between open and the registry's factory, which takes no arguments. There
// is one for the whole program, and it keeps its last value after the dialog has closed.
AddComponentRequest& pending()
{
    static AddComponentRequest request;
    return request;
}

// Runs one call on the map and turns an exception into a log line, so that the steps after it,
// closing the dialog among them, still run and nothing is thrown into Qt's event handling.
template <typename F>
void guarded(const char* what, F&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        qInfo("Add-component dialog, %s: %s", what, e.what());
    } catch (...) {
        qInfo("Add-component dialog, %s failed", what);
    }
}

// The value number of a list's current entry; nothing when no entry is chosen.
std::optional<Integer> chosenValue(const QComboBox& list)
{
    if (list.currentIndex() < 0)
        return std::nullopt;
    // Tells an entry without a number from a true 0, since toInt returns 0 for both.
    bool ok = false;
    const int value = list.currentData().toInt(&ok);
    return ok ? std::optional<Integer>(Integer(value)) : std::nullopt;
}

} // namespace

void ObjectLIst::open(const AddComponentRequest& request)
{
    // A dialog still loaded belongs to an earlier request, so it goes before the new one is
    // stored.
    WindowRegistry::unload(registryName());
    // Must come before show: the factory reads the request while it builds the dialog.
    pending() = request;
    if (!WindowRegistry::show(registryName()))
        qInfo("The add-component dialog is not part of this build");
}

AddComponentRequest ObjectLIst::pendingRequest()
{
    return pending();
}

// Creates the controls once; load and layoutControls then address them by index, so all must exist
// before either runs. Each child belongs to its Qt parent and is deleted with it. Areas, icons,
// labels and lists report to eventFilter, while check boxes and buttons use their clicked signal.
ObjectLIst::ObjectLIst(const AddComponentRequest& request, const ComponentDevice& device, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      MyMachineIndex(request.MyMachineIndex),
      MyMachineMun(request.MyMachineMun),
      MyIndex(request.MyIndex),
      device_(device),
      map_(request.map)
{
    setObjectName(registryName());
    setWindowTitle(request.caption);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor(192, 255, 192));
    setPalette(ground);
    setFont(classicFont(latinFontName(), 9));
    Picture3 = QImage(QStringLiteral(":/monitor/objlist-select.png"));

    for (int i = 0; i < kComponentSections; ++i) {
        auto* area = new PictureBox(this);
        area->setObjectName(QStringLiteral("Picture1_%1").arg(i));
        area->setBackColor(QColor(192, 192, 192));
        area->clear();
        area->installEventFilter(this);
        Picture1[size_t(i)] = area;
        auto* icon = new PictureBox(area);
        icon->setObjectName(QStringLiteral("Picture2_%1").arg(i));
        icon->setBackColor(QColor(192, 192, 192));
        icon->clear();
        icon->setPicture(QImage(QStringLiteral(":/monitor/objlist-%1.png").arg(QLatin1String(kSectionIcons[i]))));
        icon->resize(kIconSize, kIconSize);
        icon->installEventFilter(this);
        Picture2[size_t(i)] = icon;
        auto* title = new QLabel(area);
        title->setObjectName(QStringLiteral("Label1_%1").arg(i));
        title->setFont(classicFont(latinFontName(), 9, true));
        title->setWordWrap(true);
        title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        title->installEventFilter(this);
        Label1[size_t(i)] = title;
    }
    for (int k = 0; k < kTextRowBoxes; ++k) {
        auto* box = new QCheckBox(Picture1[0]);
        box->setObjectName(QStringLiteral("Check1_%1").arg(k));
        // The signal comes from a press, not from setChecked, so the corrections made in
        // checkBoxClicked and rowLabelClicked do not call back here.
        connect(box, &QCheckBox::clicked, this, [this, k](bool checked) { checkBoxClicked(k, checked); });
        Check1[size_t(k)] = box;
        auto* label = new QLabel(Picture1[0]);
        label->setObjectName(QStringLiteral("Label2_%1").arg(k));
        label->installEventFilter(this);
        Label2[size_t(k)] = label;
    }
    // Lists 1..3 in sections 1..3; the time base and the two line lists in the chart section.
    const int listSection[6] = {4, 1, 2, 3, 4, 4};
    for (int i = 0; i < 6; ++i) {
        auto* list = new QComboBox(Picture1[size_t(listSection[i])]);
        list->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        list->installEventFilter(this);
        Combo1[size_t(i)] = list;
    }
    Label3 = new QLabel(Picture1[4]);
    Label3->setObjectName(QStringLiteral("Label3"));
    const QColor lineColours[2] = {QColor(255, 0, 0), QColor(0, 0, 255)};
    // Colour keys beside the two line lists: red for the first, blue for the second.
    for (int i = 0; i < 2; ++i) {
        auto* square = new QWidget(Picture1[4]);
        square->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        square->setAutoFillBackground(true);
        QPalette fill = square->palette();
        fill.setColor(QPalette::Window, lineColours[i]);
        square->setPalette(fill);
        Shape1[size_t(i)] = square;
    }

    Picture4 = new PictureBox(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setBackColor(QColor(192, 255, 192));
    Picture4->clear();
    Command3 = new QPushButton(Picture4);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command1 = new QPushButton(Picture4);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(Picture4);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Reads the selection when pressed, not when connected.
    connect(Command1, &QPushButton::clicked, this, [this] { addCard(SelectedSection_); });
    connect(Command3, &QPushButton::clicked, this, [this] { addCardOnNewPanel(); });
    // The registry unloads the dialog if it is the one it holds; a dialog made outside the
    // registry is just closed.
    connect(Command2, &QPushButton::clicked, this, [this] { WindowRegistry::loaded(registryName()) == this
                                                                ? void(WindowRegistry::unload(registryName()))
                                                                : void(close()); });

    // Must precede load, whose layout is worked out from the window's width and height.
    resize(kDesignWidth, kRowSectionHeight + 4 * kSectionHeight + kBandHeight);
    load();
}

QString ObjectLIst::text(int number) const
{
    return language().LangText.at(size_t(number));
}

void ObjectLIst::load()
{
    SetFont(language().LanguageFont);
    layoutControls();
    Command1->setText(text(kAddText));
    Command2->setText(text(kCloseText));
    Command3->setText(text(kNewPanelText));
    // After the layout, because the selection picture is painted at the size its area has at that
    // moment.
    selectSection(0);

    // Text rows: a box and its label for each value the device delivers.
    Label1[0]->setText(text(kSectionTitles[0]));
    // Box k stands for RowValues[k] throughout. A hidden one keeps its place, so the rows do not
    // close up.
    for (int k = 0; k < kTextRowBoxes; ++k) {
        const Integer value = RowValues[size_t(k)];
        Label2[size_t(k)]->setText(text(value));
        const bool shown = device_.delivers(value);
        Check1[size_t(k)]->setVisible(shown);
        Label2[size_t(k)]->setVisible(shown);
    }
    // Gauge.
    Label1[1]->setText(text(kSectionTitles[1]));
    fillList(*Combo1[1], gaugeValues(device_));
    // Thermometer and illumination, only with their sensor.
    Label1[3]->setText(text(kSectionTitles[3]));
    fillList(*Combo1[3], thermometerValues(device_));
    // Hiding leaves a gap in the window, since layoutControls gives every section its height
    // whether it is shown or not.
    Picture1[3]->setVisible(device_.delivers(22));
    // Chart.
    Label1[4]->setText(text(kSectionTitles[4]));
    Label3->setText(text(kTimeSpanText));
    // Day must stay the first entry: cardString tells the time window by the index, not by the
    // number stored with the entry.
    Combo1[kTimeBaseList]->addItem(text(kDayText), 0);
    Combo1[kTimeBaseList]->addItem(text(kHourText), 1);
    Combo1[kTimeBaseList]->setCurrentIndex(0);
    const QList<Integer> lineValues = chartLineValues(device_.Machine_Type);
    fillList(*Combo1[kLine1List], lineValues);
    // Added before the values, so that index 0 means no second line and is the preset choice.
    Combo1[kLine2List]->addItem(text(kNoSecondLineText), int(kNoSecondLine));
    fillList(*Combo1[kLine2List], lineValues);
    Combo1[kLine2List]->setCurrentIndex(0);
    Label1[2]->setText(text(kSectionTitles[2]));
    fillList(*Combo1[2], illuminationValues(device_));
    Picture1[2]->setVisible(device_.delivers(20));
}

// Adds to what the list already holds and stores each value number with its text, for chosenValue
// to read back. A list that stays empty has no selection.
void ObjectLIst::fillList(QComboBox& list, const QList<Integer>& values)
{
    for (Integer v : values)
        list.addItem(text(v), int(v));
    if (list.count() > 0 && list.currentIndex() < 0)
        list.setCurrentIndex(0);
}

// Places everything from the window's current size and can be run again after each change.
// Positions inside a section are relative to its area, so a new section order moves only the
// areas.
void ObjectLIst::layoutControls()
{
    const int w = width();
    // Icon and title on the left of each section, its controls from kControlsLeft on.
    constexpr int kControlsLeft = 224;
    int y = 0;
    for (int i : kSectionOrder) {
        const int h = i == 0 ? kRowSectionHeight : kSectionHeight;
        // One pixel of the window's ground between sections.
        Picture1[size_t(i)]->setGeometry(0, y, w, h - 1);
        y += h;
        Picture2[size_t(i)]->move(8, (h - 1) / 2 - kIconSize / 2);
        Label1[size_t(i)]->setGeometry(64, 6, kControlsLeft - 70, 48);
    }
    // Half the space right of the titles: at a width of 624 a column gets (624 - 224) / 2 = 200,
    // and a row label 178 of it.
    const int column = (w - kControlsLeft) / 2;
    for (int k = 0; k < kTextRowBoxes; ++k) {
        const bool first = k < kRowsInFirstColumn;
        const int x = first ? kControlsLeft : kControlsLeft + column;
        const int row = first ? k : k - kRowsInFirstColumn;
        // Box 17 has row 2 and so a top of 8 + 2 * 16 = 40, level with box 2.
        Check1[size_t(k)]->setGeometry(x, 8 + row * kRowStep, 16, kRowStep);
        Label2[size_t(k)]->setGeometry(x + 18, 8 + row * kRowStep, column - 22, kRowStep);
    }
    for (int i = 1; i <= 3; ++i)
        Combo1[size_t(i)]->setGeometry(kControlsLeft, 20, 260, 24);
    Label3->setGeometry(kControlsLeft, 7, 104, 20);
    Combo1[kTimeBaseList]->setGeometry(kControlsLeft + 106, 5, 150, 24);
    Shape1[0]->setGeometry(kControlsLeft, 40, 12, 12);
    Combo1[kLine1List]->setGeometry(kControlsLeft + 16, 34, 190, 24);
    Shape1[1]->setGeometry(kControlsLeft + 214, 40, 12, 12);
    // Takes the width left over, but at least 100: at a width of 500 the rest is 500 - 224 - 238 =
    // 38, so 100 applies.
    Combo1[kLine2List]->setGeometry(kControlsLeft + 230, 34, std::max(w - kControlsLeft - 238, 100), 24);
    // By now y is the sum of the section heights. A taller window gives its extra height to the
    // band; in a shorter one the band runs past the edge and does not shrink.
    Picture4->setGeometry(0, y, w, std::max(height() - y, kBandHeight));
    const int buttonWidth = 120;
    const int top = (kBandHeight - 28) / 2;
    // Counted from the right edge in steps of 132, a button and its gap: the three start 396, 264
    // and 132 before the edge.
    Command3->setGeometry(w - 3 * (buttonWidth + 12), top, buttonWidth, 28);
    Command1->setGeometry(w - 2 * (buttonWidth + 12), top, buttonWidth, 28);
    Command2->setGeometry(w - (buttonWidth + 12), top, buttonWidth, 28);
}

void ObjectLIst::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // First, because both pictures below are painted to the new sizes.
    layoutControls();
    Picture4->clear();
    if (!Picture3.isNull())
        Picture4->paintPicture(Picture3, QRectF(0, 0, Picture4->width(), Picture4->height()));
    // The selected section's picture follows its new width.
    PictureBox& selected = *Picture1[size_t(SelectedSection_)];
    selected.clear();
    if (!Picture3.isNull())
        selected.paintPicture(Picture3, QRectF(0, 0, selected.width(), selected.height()));
}

void ObjectLIst::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
}

void ObjectLIst::selectSection(int i)
{
    // An unknown section leaves the selection as it is; the number is used as an array index
    // below.
    if (i < 0 || i >= kComponentSections)
        return;
    // The old area must be cleared before its number is overwritten. Choosing the selected section
    // again just repaints it.
    Picture1[size_t(SelectedSection_)]->clear();
    SelectedSection_ = i;
    PictureBox& area = *Picture1[size_t(i)];
    if (!Picture3.isNull())
        area.paintPicture(Picture3, QRectF(0, 0, area.width(), area.height()));
}

void ObjectLIst::checkBoxClicked(int k, bool checked)
{
    if (!rows_.boxClicked(k, checked)) {
        // Qt has already ticked the box when the signal arrives, so a refused tick is taken back
        // here to keep the box and rows_ alike.
        Check1[size_t(k)]->setChecked(false);
        Messages::show(text(kTooManyRowsText));
    }
}

void ObjectLIst::rowLabelClicked(int k)
{
    // A label does not toggle its box, so rows_ changes first and the box then follows it. After a
    // refusal the box was not touched and needs no undoing.
    if (rows_.labelClicked(k))
        Check1[size_t(k)]->setChecked(rows_.checked(k));
    else
        Messages::show(text(kTooManyRowsText));
    if (SelectedSection_ != 0)
        selectSection(0);
}

// Turns the current choice in one section into the component string for the map. The result is
// empty when a list it needs has no selection, and the caller then adds nothing.
std::optional<QString> ObjectLIst::cardString(int section) const
{
    switch (ComponentSection(section)) {
    case ComponentSection::TextRows:
        return textRowsString(rows_.values());
    case ComponentSection::Gauge:
        if (const auto v = chosenValue(*Combo1[1]))
            return gaugeString(*v);
        return std::nullopt;
    case ComponentSection::Illumination:
        if (const auto v = chosenValue(*Combo1[2]))
            return illuminationString(*v);
        return std::nullopt;
    case ComponentSection::Thermometer:
        if (const auto v = chosenValue(*Combo1[3]))
            return thermometerString(*v);
        return std::nullopt;
    case ComponentSection::Chart: {
        const auto line1 = chosenValue(*Combo1[kLine1List]);
        const auto line2 = chosenValue(*Combo1[kLine2List]);
        // The first line is required, while a missing second one becomes kNoSecondLine.
        if (!line1)
            return std::nullopt;
        ChartChoice choice;
        choice.dayWindow = Combo1[kTimeBaseList]->currentIndex() == 0;
        choice.line1 = *line1;
        choice.line2 = line2.value_or(kNoSecondLine);
        return chartString(device_.TableName, choice);
    }
    }
    return std::nullopt;
}

void ObjectLIst::addCardOnNewPanel()
{
    if (adding_ || unloaded_)
        return;
    // Set only after the test above: AddObj reads this flag, so a press during a running add could
    // otherwise turn that add into a new panel.
    NewPanel = true;
    addCard(SelectedSection_);
}

void ObjectLIst::addCard(int section)
{
    // One add per opening: a second press while the first lets events run would add a second card.
    if (adding_ || unloaded_)
        return;
    // Not cleared again, since the dialog closes after its one add.
    adding_ = true;
    // Becomes null if the dialog is deleted while the map works.
    QPointer<ObjectLIst> self(this);
    if (const auto component = cardString(section))
        AddObj(MyIndex, *component);
    else
        qInfo("Add-component dialog: the choice of section %d makes no card", section);
    // The pointer must be tested first, because unloaded_ is itself a member of the dialog.
    if (!self || unloaded_)
        return; // closed while the map made the new panel
    // Runs also when the choice made no card, so that press closes the dialog as well.
    finish();
}

void ObjectLIst::AddObj(Integer Index, const QString& component)
{
    if (!map_ || unloaded_)
        return; // the monitor window and its map are gone
    // A new panel goes in at row 0 and Index is not used; its line carries the device's number and
    // name along with the component.
    if (NewPanel) {
        const QString line = newPanelLine(MyMachineMun, device_.HumanName, component);
        guarded("new panel", [&] { map_->AddPanel(kNewPanelRow, line); });
    } else {
        guarded("adding the card", [&] { map_->AddObjAndRelSize(Index, component); });
    }
}

// Gives the map the current language's font and texts after the add, so that what was just added
// is covered too, and then closes the dialog.
void ObjectLIst::finish()
{
    if (map_) {
        guarded("map font", [&] { map_->SetFont(language().LanguageFont); });
        // Tested again, as the map may have gone during the font call.
        if (map_)
            guarded("map texts", [&] { map_->InitLanguage(language().LangText); });
    }
    if (WindowRegistry::loaded(registryName()) == this)
        WindowRegistry::unload(registryName());
    else
        close();
}

void ObjectLIst::closeEvent(QCloseEvent* event)
{
    // The object can outlive its closed window; the flag stops an add that is still under way or
    // comes later.
    unloaded_ = true;
    event->accept();
}

// Watches clicks and focus changes of the child controls. The click branches return false, so the
// controls still get their own events.
bool ObjectLIst::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        const bool isDouble = type == QEvent::MouseButtonDblClick;
        for (int i = 0; i < kComponentSections; ++i) {
            // Area, title and icon act as one target for their section.
            if (watched == Picture1[size_t(i)] || watched == Label1[size_t(i)] || watched == Picture2[size_t(i)]) {
                if (isDouble)
                    addCard(i);
                else
                    selectSection(i);
                // Leaves at once: addCard may have ended the dialog, so no member is read after
                // it.
                return false;
            }
        }
        if (!isDouble) {
            for (int k = 0; k < kTextRowBoxes; ++k) {
                if (watched == Label2[size_t(k)]) {
                    rowLabelClicked(k);
                    return false;
                }
            }
        }
    } else if (type == QEvent::FocusIn) {
        // A list that takes the focus selects the section it stands in: 1 to 3 match their section
        // numbers, and 0, 4 and 5 all belong to the chart.
        for (int i = 0; i < int(Combo1.size()); ++i)
            if (watched == Combo1[size_t(i)])
                selectSection(i == 1 || i == 2 || i == 3 ? i : int(ComponentSection::Chart));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lv
