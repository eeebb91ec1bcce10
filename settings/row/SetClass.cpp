// The device row: its controls at their design places, InitObj, the accessors and the reactions.
#include "settings/row/SetClass.h"

#include "controls/DrawBorder3D.h"
#include "controls/FittedIndicator.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "platform/gui/ClassicFont.h"
#include "platform/gui/Twips.h"
#include "settings/row/Editions.h"
#include "settings/row/RowInput.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

namespace lv {

namespace {

// Builds one editable device row and converts between its controls and the text fields of a device
// record. The constructor creates the controls and wires the signals, InitObj fills the lists and
// selects the given values, and the getters read the current values straight back from the
// controls. The reaction methods decide which controls are visible for the chosen link type,
// sensor box and model, and InitObj calls them itself after setting values. MyOEMVersion has to
// hold a known edition before InitObj runs, since the model and number lists come from it.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(qRound(twipsToPixels(left)), qRound(twipsToPixels(top)), qRound(twipsToPixels(width)),
                 qRound(twipsToPixels(height)));
}

Integer buttonCode(Qt::MouseButtons buttons)
{
    // The codes are bits that add up, so left and middle held together during a move give 1 + 4 =
    // 5.
    Integer code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

Integer shiftCode()
{
    // Read from the application at the moment of the call, because the picture box signals carry
    // only buttons and a point. Shift with Ctrl gives 1 + 2 = 3.
    const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
    return Integer(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
                   ((m & Qt::AltModifier) ? 4 : 0));
}

void fillNumbers(QComboBox& box, int first, int last, const QString& prefix = {})
{
    // Both ends are included, so 33 to 64 makes 32 entries and the entry at index i reads first +
    // i. The getters and InitObj rely on this offset.
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << prefix + QString::number(i);
    box.addItems(items);
}

// A caption that is wider than its label (less a margin that keeps it off the row's frame) gets a smaller
// font (down to 6 points), so no language's text is cut off; the others keep the row's font size.
void fitCaption(QLabel& label, double pointSize)
{
    QFont font = label.font();
    // Starts again from the full size on each call, not from the label's present size, so a
    // caption that was shrunk for a long text grows back for a short one.
    font.setPointSizeF(pointSize);
    // Shrinks in half-point steps, for example 8, 7.5, 7, and stops at 6 even when the text is
    // still too wide.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(label.text()) > label.width() - 5)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label.setFont(font);
}

constexpr double kFontPoints = 8;

[[noreturn]] void invalidValue(const QString& what)
{
    // The exception leaves InitObj at the point of the bad value, so the controls set before it
    // keep their new values and the later ones are not reached.
    throw LvError(InvalidCall, QStringLiteral("InitObj: invalid value: ") + what);
}

// Selects `index` of `box`; an index outside -1..count-1 fails.
void selectIndex(QComboBox& box, int index, const QString& what)
{
    // -1 is allowed because it means no selection in a combo box.
    if (index < -1 || index >= box.count())
        invalidValue(QStringLiteral("%1 %2").arg(what).arg(index));
    box.setCurrentIndex(index);
}

// Selects the first entry whose text equals `text`; false when there is none.
bool selectText(QComboBox& box, const QString& text)
{
    const int index = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Without a match the box keeps its present selection, so callers set a default first.
    if (index >= 0)
        box.setCurrentIndex(index);
    return index >= 0;
}

// Reads a link string into a serial-port list or four octet boxes (and the TCP port), by link type.
void readLinkString(const QString& type, const QString& config, QComboBox& port, QLineEdit* const* octets,
                    Long& tcpPort)
{
    // Splitting gives at least one field even for an empty string, so fields[0] exists; fields[1]
    // has to be checked before use. A type other than RS232 and RJ45 changes nothing.
    const QStringList fields = config.split(QLatin1Char('&'));
    if (type == QLatin1String("RS232")) {
        // The first field is the port number, so "3&9600,n,8,1" selects COM3. The serial settings
        // after it are not read, because linkString gets them anew from its caller.
        selectText(port, QStringLiteral("COM") + fields[0]);
    } else if (type == QLatin1String("RJ45")) {
        if (fields.size() < 2)
            invalidValue(QStringLiteral("address ") + config);
        const QStringList parts = fields[1].split(QLatin1Char('.'));
        if (parts.size() < 4)
            invalidValue(QStringLiteral("address ") + config);
        // octets points at the first box of a group of four, which lets the main link and the
        // sensor link share this function.
        for (int i = 0; i < 4; ++i)
            octets[i]->setText(parts[i]);
        const double number = leadingNumber(fields[0]);
        tcpPort = number >= 1 && number <= 65535 ? Long(number) : Long(1000);
    }
}

// A link string from the boxes by link type; the serial settings are given.
QString linkString(const QString& type, const QComboBox& port, QLineEdit* const* octets, const QString& serial,
                   Long tcpPort)
{
    if (type == QLatin1String("RS232")) {
        // A model without serial settings gives an empty string rather than a line with a port but
        // no rate.
        if (serial.isEmpty())
            return {};
        // The list starts at COM1, so index 2 with "9600,n,8,1" gives "3&9600,n,8,1".
        return QString::number(port.currentIndex() + 1) + QLatin1Char('&') + serial;
    }
    if (type == QLatin1String("USB"))
        return QStringLiteral("1&0");
    if (type == QLatin1String("RJ45")) {
        QStringList parts;
        // Each box goes through a number, so the address is built from numeric values and not from
        // the typed text.
        for (int i = 0; i < 4; ++i)
            parts << QString::number(leadingNumber(octets[i]->text()), 'g', 15);
        return QString::number(tcpPort) + QLatin1Char('&') + parts.join(QLatin1Char('.'));
    }
    return {};
}

} // namespace

SetClass::SetClass(QWidget* parent) : PictureBox(parent)
{
    // The picture may fail to load; resizeEvent and stripColor test for a null image and do
    // without it.
    back_ = QImage(QStringLiteral(":/settings/row-back.png"));
    killPressed_ = QImage(QStringLiteral(":/settings/row-kill-pressed.png"));
    setBackColor(palette().color(QPalette::Base));
    setFont(classicFont(latinFontName(), kFontPoints));

    struct LabelPlace { int index, left, top, width, height; };
    const LabelPlace places[] = {{0, 3600, 2520, 1212, 252},  {1, 0, 240, 1212, 372},    {2, 0, 600, 1212, 372},
                                 {3, 0, 960, 1212, 372},      {4, 4920, 2520, 2052, 252}, {5, 0, 1320, 1215, 495},
                                 {6, 3240, 600, 2292, 372},   {7, 3600, 1320, 1932, 372}, {8, 3720, 1680, 1812, 372},
                                 {9, 3240, 240, 2292, 372},   {10, 0, 1680, 1215, 255},   {11, 3240, 960, 2292, 372}};
    for (const LabelPlace& p : places) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(p.index));
        label->setGeometry(twipsRect(p.left, p.top, p.width, p.height));
        label->setAlignment(p.index == 4 ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignRight | Qt::AlignTop);
        label->setAttribute(Qt::WA_TranslucentBackground);
        // Presses on a label reach the row (Qt passes an unhandled press on to the parent with the point
        // in the parent's pixels), so dragging works from the captions as from the background.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        labels_[size_t(p.index)] = label;
    }
    // These two captions start hidden and none of the reactions shows them. SetIndex still writes
    // its number into label 4.
    labels_[0]->hide();
    labels_[4]->hide();

    auto combo = [this](const char* name, int left, int top, int width) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(twipsRect(left, top, width, 315));
        box->setMaxVisibleItems(16);
        return box;
    };
    auto lineEdit = [this](const QString& name, int left, int top, int width) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setGeometry(twipsRect(left, top, width, 285));
        return box;
    };

    // Created in focus order: name, model, link type, port, octets 0..3, UPS, number, sensors box,
    // thermometer, illuminance meter, sensor link type, sensor port, octets 4..7.
    name_ = lineEdit(QStringLiteral("Text1(0)"), 1320, 210, 1695);
    name_->setValidator(new DeviceNameValidator(name_));
    model_ = combo("Combo1", 1320, 600, 1695);
    link_ = combo("Combo2", 1320, 960, 1695);
    port_ = combo("Combo3", 1320, 1320, 1695);
    // The octet boxes lie on the same spot as the port list, and linkReaction shows one or the
    // other. The sensor octets and the sensor port share a place in the same way.
    for (int i = 0; i < 4; ++i)
        octets_[size_t(i)] = lineEdit(QStringLiteral("Text2(%1)").arg(i), 1320 + 600 * i, 1320, 495);
    ups_ = combo("Combo8", 1320, 1680, 1695);
    number_ = combo("Combo7", 5640, 240, 1695);
    sensors_ = new QCheckBox(this);
    sensors_->setObjectName(QStringLiteral("Check1(0)"));
    sensors_->setGeometry(twipsRect(5640, 840, 195, 195));
    fitIndicatorToSize(*sensors_);
    sensorNumbers_[0] = combo("Combo4(0)", 5880, 600, 1455);
    sensorNumbers_[1] = combo("Combo4(1)", 5880, 960, 1455);
    sensorLink_ = combo("Combo5", 5640, 1320, 1695);
    sensorPort_ = combo("Combo6", 5640, 1680, 1695);
    for (int i = 4; i < 8; ++i)
        octets_[size_t(i)] = lineEdit(QStringLiteral("Text2(%1)").arg(i), 5640 + 600 * (i - 4), 1680, 495);
    for (QLineEdit* octet : octets_) {
        octet->setValidator(new OctetValidator(octet));
        octet->setAlignment(Qt::AlignRight);
    }

    kill_ = new PictureBox(this);
    kill_->setObjectName(QStringLiteral("KillPic"));
    kill_->setPicture(QImage(QStringLiteral(":/settings/row-kill.png")));
    kill_->setGeometry(twipsRect(4200, 360, 225, 225));

    // Wraps a reaction so that it runs inside guardBoundary under the given name. The name is kept
    // as a bare pointer, so it has to be a string literal or something else that outlives the
    // connection.
    auto boundary = [](const char* where, auto&& work) { return [where, work] { guardBoundary(where, work); }; };
    // activated and clicked fire for the user's choices only, not for setCurrentIndex or
    // setChecked. Code that sets these controls therefore has to call the matching reaction
    // itself, as InitObj does.
    connect(link_, &QComboBox::activated, this, boundary("SetClass link type", [this] { linkReaction(); }));
    connect(sensorLink_, &QComboBox::activated, this, boundary("SetClass sensor link", [this] { sensorLinkReaction(); }));
    connect(sensors_, &QCheckBox::clicked, this, boundary("SetClass sensors", [this] { ShowSensorControls(); }));
    connect(model_, &QComboBox::activated, this, boundary("SetClass model", [this] { modelReaction(); }));
    connect(number_, &QComboBox::activated, this, boundary("SetClass number", [this] { numberReaction(); }));
    // Unlike the signals above, textChanged also fires when code sets a different text, so InitObj
    // can emit ChangeName through this connection.
    connect(name_, &QLineEdit::textChanged, this, [this] { emit ChangeName(); });

    connect(this, &PictureBox::mouseDown, this, [this](Qt::MouseButton b, QPointF p) {
        emit MouseDown(buttonCode(b), shiftCode(), Single(p.x()), Single(p.y()));
    });
    connect(this, &PictureBox::mouseMove, this, [this](Qt::MouseButtons b, QPointF p) {
        emit MouseMove(buttonCode(b), shiftCode(), Single(p.x()), Single(p.y()));
    });
    connect(this, &PictureBox::mouseUp, this, [this](Qt::MouseButton b, QPointF p) {
        emit MouseUp(buttonCode(b), shiftCode(), Single(p.x()), Single(p.y()));
    });
    connect(kill_, &PictureBox::mouseDown, this, [this] {
        kill_->paintPicture(killPressed_, QRectF(0, 0, killPressed_.width(), killPressed_.height()));
    });
    // The click counts only when the button is released inside the picture, so dragging off it
    // before letting go cancels the removal. The pressed image is cleared in both cases.
    connect(kill_, &PictureBox::mouseUp, this, [this](Qt::MouseButton, QPointF p) {
        kill_->clear();
        if (kill_->rect().contains(p.toPoint()))
            emit KillMe();
    });

    // Comes last because resizeEvent moves kill_ and draws back_, which both have to exist by
    // then.
    resize(kDesignWidth, kDesignHeight);
}

void SetClass::InitObj(Integer MachineIndex, const QString& InTableName, const QString& Name,
                       const QString& MachineType, const QString& ConnectType, const QString& ConnectConfig,
                       const QString& HaveSensor, Integer TempatureNum, Integer illuminationNum,
                       const QString& SensorConnectType, const QString& SensorConnectSet, Integer UpsNum)
{
    TableName = InTableName;
    // Emptying the lists first lets InitObj run again on the same row without doubling the
    // entries.
    for (QComboBox* box : {model_, link_, port_, sensorNumbers_[0], sensorNumbers_[1], sensorLink_, sensorPort_,
                           number_, ups_})
        box->clear();

    if (const std::optional<EditionTable> edition = editionTable(MyOEMVersion)) {
        model_->addItems(edition->models);
        fillNumbers(*number_, 1, edition->topNumber);
        if (MachineIndex < 0)
            invalidValue(QStringLiteral("machine number %1").arg(MachineIndex));
        // Number 5 selects index 4. A number above the edition's range selects the first entry, so
        // 250 in a range of 200 shows 1, and 0 leaves nothing selected.
        selectIndex(*number_, MachineIndex > edition->topNumber ? 0 : MachineIndex - 1, QStringLiteral("machine number"));
        // MyMachineIndex still holds its earlier value here and is set further down, so the signal
        // depends on whether the shown number differs from the earlier one.
        if (number_->currentIndex() >= 0)
            numberReaction();
    } else {
        // The row goes on with empty model and number lists after this message, and the model step
        // at the end then throws.
        Messages::show(QStringLiteral("Not find Setting.OEMVersion in Setting Obj"));
    }

    link_->addItems({QStringLiteral("RS232"), QStringLiteral("USB"), QStringLiteral("RJ45")});
    fillNumbers(*port_, 1, 16, QStringLiteral("COM"));
    sensorLink_->addItems({QStringLiteral("RS232"), QStringLiteral("RJ45")});
    fillNumbers(*sensorPort_, 1, 16, QStringLiteral("COM"));
    fillNumbers(*ups_, 33, 64);
    fillNumbers(*sensorNumbers_[0], 0, 255);
    fillNumbers(*sensorNumbers_[1], 0, 255);

    sensors_->setChecked(HaveSensor == QLatin1String("T"));
    ShowSensorControls();
    MyMachineIndex = MachineIndex;
    // The list starts at 33, so 40 selects index 7. Anything up to 32 selects the first entry, and
    // 65 or more is past the end and throws.
    selectIndex(*ups_, UpsNum <= 32 ? 0 : UpsNum - 33, QStringLiteral("UPS number"));

    // Defaults for both links come before the given values are read, so a link type or port that
    // is not in the lists leaves RS232 and COM1 selected.
    link_->setCurrentIndex(0);
    linkReaction();
    port_->setCurrentIndex(0);
    sensorLink_->setCurrentIndex(0);
    sensorLinkReaction();
    sensorPort_->setCurrentIndex(0);

    selectIndex(*sensorNumbers_[0], TempatureNum, QStringLiteral("thermometer number"));
    selectIndex(*sensorNumbers_[1], illuminationNum, QStringLiteral("illuminance-meter number"));
    // setText does not ask the validator, so the separators are replaced here before the name
    // enters the box.
    name_->setText(allowedDeviceName(Name));

    if (selectText(*link_, ConnectType))
        linkReaction();
    // Reset because readLinkString sets a TCP port only for RJ45; otherwise a number from an
    // earlier InitObj would stay.
    tcpPort_ = 1000;
    sensorTcpPort_ = 1000;
    // The main link uses octets 0 to 3, and the sensor link below uses 4 to 7 through the shifted
    // pointer.
    readLinkString(ConnectType, ConnectConfig, *port_, octets_.data(), tcpPort_);
    if (selectText(*sensorLink_, SensorConnectType))
        sensorLinkReaction();
    readLinkString(SensorConnectType, SensorConnectSet, *sensorPort_, octets_.data() + 4, sensorTcpPort_);

    // A model that the edition does not offer is replaced by the first one in its list.
    if (!selectText(*model_, MachineType)) {
        if (model_->count() == 0)
            invalidValue(QStringLiteral("no model list"));
        model_->setCurrentIndex(0);
    }
    // Runs last because the model has the final say: a model without sensors clears and hides the
    // sensor controls that the steps above filled and showed.
    modelReaction();
}

void SetClass::InitLanguage(const LangTextArray& InName)
{
    // Pairs of label index and text number. The main and sensor links share texts 351 and 352, and
    // labels 0 and 4 get no text here. The highest number read is 488.
    const std::pair<int, int> captions[] = {{0, 348}, {1, 349}, {2, 350}, {3, 351},  {5, 352},  {6, 487},
                                            {7, 351}, {8, 352}, {9, 353}, {10, 355}, {11, 488}};
    for (const auto& [label, number] : captions) {
        labels_[size_t(label)]->setText(InName[size_t(number)]);
        fitCaption(*labels_[size_t(label)], kFontPoints);
    }
}

void SetClass::SetFont(const QString& FontString)
{
    auto rename = [&FontString](QWidget* w) {
        // Each control is renamed on its own inside passOver, and only the font name changes.
        passOver([&] {
            QFont font = w->font();
            setFontName(font, FontString);
            w->setFont(font);
        });
    };
    for (QLabel* label : labels_) {
        rename(label);
        // Another font has other letter widths, so the caption is fitted again after the rename.
        fitCaption(*label, kFontPoints);
    }
    rename(name_);
}

void SetClass::SetIndex(Integer Index) { labels_[4]->setText(QString::number(Index)); }

// The list starts at 1, hence the added one; with nothing selected the result is 0.
Integer SetClass::getMachineNum() const { return Integer(number_->currentIndex() + 1); }
bool SetClass::getHaveSensor() const { return sensors_->isChecked(); }
// The sensor number lists start at 0, so the index is the number itself, and -1 means no
// selection.
Integer SetClass::getTempatureNum() const { return Integer(sensorNumbers_[0]->currentIndex()); }
Integer SetClass::getIlluminationNum() const { return Integer(sensorNumbers_[1]->currentIndex()); }
QString SetClass::getSensorConnectType() const { return sensorLink_->currentText(); }
QString SetClass::getMachineType() const { return model_->currentText(); }
QString SetClass::getConnectType() const { return link_->currentText(); }
QString SetClass::getMachineName() const { return name_->text(); }
// Read from the text because the list starts at 33. The value is returned even while the box is
// hidden for a model without a UPS part.
Integer SetClass::GetUpsNum() const { return toInteger(leadingNumber(ups_->currentText())); }

QString SetClass::getConnectConfig() const
{
    // The serial settings follow the model chosen now, so changing the model can change this
    // string without any change to the link controls.
    return linkString(link_->currentText(), *port_, octets_.data(), serialSettings(model_->currentText()), tcpPort_);
}

QString SetClass::getSensorConnectConfig() const
{
    return linkString(sensorLink_->currentText(), *sensorPort_, octets_.data() + 4, sensorSerialSettings(), sensorTcpPort_);
}

void SetClass::linkReaction()
{
    const QString type = link_->currentText();
    if (type != QLatin1String("RS232") && type != QLatin1String("USB") && type != QLatin1String("RJ45"))
        return;
    // USB needs neither a port nor an address, so the caption of that line goes too.
    labels_[5]->setVisible(type != QLatin1String("USB"));
    port_->setVisible(type == QLatin1String("RS232"));
    for (int i = 0; i < 4; ++i)
        octets_[size_t(i)]->setVisible(type == QLatin1String("RJ45"));
}

void SetClass::sensorLinkReaction()
{
    const QString type = sensorLink_->currentText();
    if (type != QLatin1String("RS232") && type != QLatin1String("USB") && type != QLatin1String("RJ45"))
        return;
    sensorPort_->setVisible(type == QLatin1String("RS232"));
    labels_[8]->setVisible(type != QLatin1String("USB"));
    for (int i = 4; i < 8; ++i)
        octets_[size_t(i)]->setVisible(type == QLatin1String("RJ45"));
}

void SetClass::ShowSensorControls()
{
    // DisableSensors may have hidden the box and these two captions, so they are brought back
    // whether or not the box is checked.
    sensors_->show();
    labels_[6]->show();
    labels_[11]->show();
    if (sensors_->isChecked()) {
        for (QWidget* w : {static_cast<QWidget*>(sensorNumbers_[0]), static_cast<QWidget*>(sensorNumbers_[1]),
                           static_cast<QWidget*>(sensorLink_), static_cast<QWidget*>(labels_[7])})
            w->show();
        // Port or octets depend on the sensor link type, so that choice is left to
        // sensorLinkReaction.
        sensorLinkReaction();
    } else {
        for (QWidget* w : {static_cast<QWidget*>(sensorNumbers_[0]), static_cast<QWidget*>(sensorNumbers_[1]),
                           static_cast<QWidget*>(sensorLink_), static_cast<QWidget*>(labels_[7]),
                           static_cast<QWidget*>(labels_[8]), static_cast<QWidget*>(sensorPort_)})
            w->hide();
        for (int i = 4; i < 8; ++i)
            octets_[size_t(i)]->hide();
    }
}

void SetClass::DisableSensors()
{
    // Unchecking makes getHaveSensor return false for such a model, and the check does not come
    // back when a model with sensors is chosen later.
    sensors_->setChecked(false);
    ShowSensorControls();
    // Has to follow ShowSensorControls, which shows the box and its captions even when unchecked.
    for (QWidget* w : {static_cast<QWidget*>(sensors_), static_cast<QWidget*>(sensorNumbers_[0]),
                       static_cast<QWidget*>(sensorNumbers_[1]), static_cast<QWidget*>(sensorLink_),
                       static_cast<QWidget*>(labels_[6]), static_cast<QWidget*>(labels_[7]),
                       static_cast<QWidget*>(labels_[8]), static_cast<QWidget*>(labels_[11]),
                       static_cast<QWidget*>(sensorPort_)})
        w->hide();
    for (int i = 4; i < 8; ++i)
        octets_[size_t(i)]->hide();
}

void SetClass::modelReaction()
{
    const ModelClass kind = modelClass(model_->currentText());
    // A model without a known class leaves the controls as they are.
    if (kind == ModelClass::Unknown)
        return;
    if (kind == ModelClass::PvWithoutSensors)
        DisableSensors();
    else
        ShowSensorControls();
    ups_->setVisible(kind == ModelClass::Hybrid);
    labels_[10]->setVisible(kind == ModelClass::Hybrid);
}

void SetClass::numberReaction()
{
    // The list index is one below the number: with MyMachineIndex at 5, choosing 7 compares 6 + 1
    // with 5 and emits the signal, while choosing 5 does not.
    if (number_->currentIndex() + 1 != MyMachineIndex)
        emit ChangeName();
}

QColor SetClass::stripColor(int row) const
{
    if (back_.isNull())
        return palette().color(QPalette::Base);
    // Takes the leftmost pixel of the given row. Rows outside the image use its nearest edge, so
    // row 15 of a 10-pixel-high image reads row 9.
    return back_.pixelColor(0, std::clamp(row, 0, back_.height() - 1));
}

void SetClass::DrawRowFrame(int X1, int Y1, int X2, int Y2)
{
    // The border is drawn first, because the single pixels set after it retouch its corners and
    // would otherwise be drawn over.
    DrawBorder3D(*this, X1, Y1, X2, Y2);
    const QColor inner(196, 195, 199);
    setPixel(X1 - 1, Y1 - 1, stripColor(Y1 - 1));
    setPixel(X1, Y1, inner);
    setPixel(X1 - 1, Y2, stripColor(Y2));
    setPixel(X1, Y2, inner);
    setPixel(X2, Y1 - 1, stripColor(Y1));
    setPixel(X2, Y2, QColor(245, 245, 255));
}

void SetClass::resizeEvent(QResizeEvent* event)
{
    PictureBox::resizeEvent(event);
    const int W = width();
    const int H = height();
    // Keeps the remove button 8 pixels from the right edge at any width: a row 500 wide with a
    // 15-pixel button puts it at 477.
    kill_->move(W - kill_->width() - 8, 4);
    // The background is stretched over the whole row, so it has to be painted before the frame or
    // it would cover it.
    if (!back_.isNull())
        paintPicture(back_, QRectF(0, 0, W, H));
    DrawRowFrame(2, 1, W - 2, H - 1);
}

} // namespace lv
