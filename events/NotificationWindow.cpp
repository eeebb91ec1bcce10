// The shared parts of the notification settings windows.
#include "events/NotificationWindow.h"

#include "platform/LvError.h"
#include "platform/Messages.h"
#include "platform/gui/PictureBox.h"
#include "platform/gui/Twips.h"
#include "platform/gui/WindowRegistry.h"
#include "shared/Language.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace lv {

namespace {

// Sizes in twips; px() turns them into pixels before they reach a widget.
constexpr int kBandHeight = 1095;
constexpr int kTestButtonWidth = 1020;
constexpr int kLabelWidth = 2415;
constexpr int kLabelHeight = 300;
constexpr int kBoxHeight = 270;
constexpr int kOkWidth = 1215;
constexpr int kOkHeight = 375;
// Language text of the message shown when a sending program cannot be started ("%1" its name).
constexpr int kCannotStartText = 222;

// Rounds to the nearest pixel instead of cutting off. At 15 twips to the pixel, 1095 gives 73.
int px(double twips)
{
    return int(std::lround(twipsToPixels(twips)));
}

// Swallows the mouse of a caption that is to handle no event of its own.
class SwallowMouse : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // True ends the event here. A QLabel otherwise leaves mouse events unaccepted, and
            // they would pass on to the parent button and count as a click on it.
            return true;
        default:
            return false;
        }
    }
};

} // namespace

QImage notificationPicture(const QString& name)
{
    // A name without a resource gives a null image, so the drawing code tests isNull() before
    // using one.
    return QImage(QStringLiteral(":/events/%1.png").arg(name));
}

// The nesting is band, button, caption, each the parent of the next, so the members must stay
// declared in that order: each initializer uses the one before it. Qt's parent ownership deletes
// them with the window.
NotificationWindow::NotificationWindow(const Design& design, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , design_(design)
    , band_(new PictureBox(this))
    , testButton_(new PictureBox(band_))
    , testCaption_(new QLabel(testButton_))
    , grid_(new AlarmFlagGrid(this))
    , ok_(new QPushButton(this))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(225, 248, 253));
    setPalette(p);
    resize(px(design.size.width()), px(design.size.height()));

    strip_ = notificationPicture(QStringLiteral("band"));
    title_ = notificationPicture(design.titlePicture);
    backdrop_ = notificationPicture(QStringLiteral("label"));
    buttonUp_ = notificationPicture(QStringLiteral("test"));
    buttonDown_ = notificationPicture(QStringLiteral("test-pressed"));

    band_->setObjectName(QStringLiteral("Picture2"));
    band_->setGeometry(0, 0, width(), px(kBandHeight));
    testButton_->setObjectName(QStringLiteral("Picture3"));
    testButton_->setGeometry(px(design.testButtonLeft), 0, px(kTestButtonWidth), px(kBandHeight));
    testCaption_->setObjectName(QStringLiteral("Label4"));
    testCaption_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    testCaption_->setGeometry(0, testButton_->height() - 20, testButton_->width(), 18);
    // Either the caption lets the mouse through to the button beneath, or the filter swallows it,
    // so that a click on the words sends nothing. The filter is a child of the caption and goes
    // with it.
    if (design.captionTakesClicks)
        testCaption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    else
        testCaption_->installEventFilter(new SwallowMouse(testCaption_));
    connect(testButton_, &PictureBox::mouseDown, this, [this](Qt::MouseButton, QPointF) { pressTest(true); });
    // The test is sent on release, and only for the left button with the pointer still over the
    // button, so dragging off cancels it. The raised picture is restored first, before testSend
    // can bring up a message.
    connect(testButton_, &PictureBox::mouseUp, this, [this](Qt::MouseButton button, QPointF pos) {
        pressTest(false);
        if (button == Qt::LeftButton && testButton_->rect().contains(pos.toPoint()))
            guardBoundary("test send", [&] { testSend(); });
    });

    // Backdrop i and label i belong together, and placeLabel indexes both lists without a check,
    // so its index must stay below labelCount.
    for (int i = 0; i < design.labelCount; ++i) {
        backdrops_.push_back(new PictureBox(this));
        backdrops_.back()->setObjectName(QStringLiteral("Picture12_%1").arg(i));
        labels_.push_back(new QLabel(backdrops_.back()));
        labels_.back()->setObjectName(QStringLiteral("Label1_%1").arg(i));
        labels_.back()->setAlignment(Qt::AlignCenter);
    }

    grid_->setGeometry(0, px(design.gridTop), width() - px(150), height() - px(kOkHeight) - px(300) - px(design.gridTop));
    ok_->setObjectName(QStringLiteral("Command2"));
    ok_->setGeometry(width() - px(kOkWidth) - px(150), height() - px(kOkHeight) - px(180), px(kOkWidth), px(kOkHeight));
    connect(ok_, &QPushButton::clicked, this, [this] { guardBoundary("notification settings OK", [&] { confirm(); }); });
}

QLabel* NotificationWindow::placeLabel(int index, int left, int top)
{
    PictureBox* backdrop = backdrops_[size_t(index)];
    backdrop->setGeometry(px(left), px(top), px(kLabelWidth), px(kLabelHeight));
    if (!backdrop_.isNull())
        backdrop->paintPicture(backdrop_, QRectF(0, 0, backdrop->width(), backdrop->height()));
    QLabel* label = labels_[size_t(index)];
    // The label is a child of the backdrop, so the backdrop's own rectangle, starting at 0, 0,
    // covers it exactly.
    label->setGeometry(backdrop->rect());
    return label;
}

QLineEdit* NotificationWindow::placeBox(const QString& name, int left, int top, int width)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(px(left), px(top), px(width), px(kBoxHeight));
    box->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: 1px solid #7f9db9; }"));
    return box;
}

bool NotificationWindow::startProgram(const ProcessStart& request, const QString& name)
{
    // A result of 0 means that the program was not started.
    if (Processes::start(request) != 0)
        return true;
    Messages::show(language().LangText[kCannotStartText].arg(name), windowTitle());
    return false;
}

void NotificationWindow::pressTest(bool pressed)
{
    const QImage& picture = pressed ? buttonDown_ : buttonUp_;
    // Cleared first, so a missing picture leaves the button blank and not showing its previous
    // state.
    testButton_->clear();
    if (!picture.isNull())
        testButton_->paintPicture(picture, QRectF(0, 0, testButton_->width(), testButton_->height()));
}

// Needs gridTopRecorded_ set beforehand. Each size or place is changed only when the result is
// positive, so a very small window keeps the last usable layout.
void NotificationWindow::layOutCommon(int titleLeft, int gridLeftTwips)
{
    const int w = width();
    const int h = height();
    const int gridLeft = px(gridLeftTwips);
    if (w - px(150) > 0)
        lineRight_ = w - px(150);
    passOver([&] {
        const int gw = w - px(150) - gridLeft;
        // Height left between the grid's top and the OK button. With 15 twips to the pixel, a
        // window 600 high, a button of 25 and a top of 208 give 600 - 25 - 20 - 208 = 347. The
        // grid then ends at 555, and the button starts at 600 - 25 - 12 = 563.
        const int gh = h - ok_->height() - px(300) - gridTopRecorded_;
        if (gw > 0)
            grid_->resize(gw, grid_->height());
        if (gh > 0)
            grid_->resize(grid_->width(), gh);
    });
    passOver([&] {
        if (h - ok_->height() - px(150) > 0 && h - ok_->height() - px(180) > 0)
            ok_->move(ok_->x(), h - ok_->height() - px(180));
        if (w - ok_->width() - px(150) > 0)
            ok_->move(w - ok_->width() - px(150), ok_->y());
    });
    // Comes after the resizing above, so that the columns are fitted to the grid's new size.
    passOver([&] { grid_->fitColumns(); });
    passOver([&] {
        // The band takes its new width before paintBand, which reads that width to stretch the
        // strip and draw the lines.
        band_->resize(w, band_->height());
        paintBand(titleLeft);
        pressTest(false);
    });
    // The line is drawn in paintEvent, so a changed lineRight_ shows only after a repaint.
    update();
}

void NotificationWindow::paintBand(int titleLeft)
{
    band_->clear();
    const int bw = band_->width();
    const int bh = band_->height();
    if (!strip_.isNull())
        band_->paintPicture(strip_, QRectF(0, 0, bw, bh));
    if (!title_.isNull()) {
        // Scales the title to the band's height and keeps its proportions: a picture of 200 by 100
        // in a band 73 high is drawn 146 wide. The strip is painted earlier so that the title lies
        // over it.
        const double tw = double(bh) * title_.width() / title_.height();
        band_->paintPicture(title_, QRectF(titleLeft, 0, tw, bh));
    }
    // The last two pixel rows, 71 and 72 in a band 73 high, drawn last so that neither picture
    // covers them.
    band_->line(0, bh - 2, bw, bh - 2, QColor(196, 195, 199));
    band_->line(0, bh - 1, bw, bh - 1, QColor(255, 255, 255));
}

void NotificationWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The flat cap makes the thick line stop exactly at its end points; a square or round one
    // would run past them. The right end is already in pixels and gets no conversion.
    painter.setPen(QPen(QColor(128, 160, 176), 5, Qt::SolidLine, Qt::FlatCap));
    const int y = px(design_.lineTop);
    painter.drawLine(px(120), y, lineRight_, y);
}

void NotificationWindow::unloadSelf()
{
    // Comparing with this matters: the registry may hold another window under the same name, which
    // must not be unloaded in place of this one.
    if (WindowRegistry::loaded(design_.registryName) == this)
        WindowRegistry::unload(design_.registryName);
    else
        close();
}

} // namespace lv
