// TextSender's window.
#include "tools/textsender/TextSenderWindow.h"

#include "platform/gui/ClassicFont.h"

#include <QMouseEvent>
#include <QWindow>

namespace lv {

namespace {
constexpr int kLabelPointSize = 9;
}

TextSenderWindow::TextSenderWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("TextSender")); // a fixed caption, the same in every language
    // TextSenderRun owns the window through a unique_ptr, so Qt must not delete it on close as
    // well.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Picture6 = new PictureBox(this);
    Picture6->setPicture(QImage(QStringLiteral(":/textsender/skin.png")));
    // The skin's picture sets its size, and through setFixedSize() below that of the whole window.
    Picture6->setGeometry(0, 0, Picture6->picture().width(), Picture6->picture().height());
    Picture13 = QImage(QStringLiteral(":/textsender/bar.png"));
    Picture8 = QImage(QStringLiteral(":/textsender/ok.png"));
    Picture9 = QImage(QStringLiteral(":/textsender/ok-pressed.png"));

    // The button is a child of the skin and its caption a child of the button, so 400, 33 counts
    // from the skin's corner and the caption moves with the button. The caption covers the whole
    // picture, so mouse events reach it first.
    Picture7 = new PictureBox(Picture6);
    Picture7->setPicture(Picture8);
    Picture7->setGeometry(400, 33, Picture8.width(), Picture8.height());
    Label5 = new QLabel(designOkCaption(), Picture7);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setGeometry(0, 0, Picture7->width(), Picture7->height());
    Label5->setAttribute(Qt::WA_TranslucentBackground);

    Label2 = new QLabel(designStatusCaption(), Picture6);
    // The status label spans the skin above the bar and the button, so the longest outcome fits
    // ("<status>-<failure>" in every language).
    Label2->setGeometry(32, 6, 440, 19);
    Label2->setAttribute(Qt::WA_TranslucentBackground);

    // Both labels share this one palette, in which only the text colour differs from the label's
    // own.
    QPalette palette = Label2->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    Label2->setPalette(palette);
    Label5->setPalette(palette);

    // The children receive the mouse events, not the window, so the window watches them through
    // eventFilter().
    for (QObject* watched : std::initializer_list<QObject*>{Picture6, Picture7, Label5, Label2})
        watched->installEventFilter(this);
    setFixedSize(Picture6->size());
}

QString TextSenderWindow::designOkCaption()
{
    return QString::fromUtf16(u"\u78BA  \u5B9A");
}

QString TextSenderWindow::designStatusCaption()
{
    return QString::fromUtf16(u"\u767C\u9001\u72C0\u614B");
}

void TextSenderWindow::SetFont(const QString& FontString)
{
    for (QWidget* control : std::initializer_list<QWidget*>{Label2, Label5}) {
        // Starting from the control's own font keeps every property except the name and the size.
        QFont font = control->font();
        setFontName(font, FontString);
        font.setPointSize(kLabelPointSize);
        control->setFont(font);
    }
}

void TextSenderWindow::ShowProgress(int psent)
{
    linepsent(27, 27, psent, *Picture6, Picture13);
}

void TextSenderWindow::linepsent(int Leftx, int Topy, int psent, PictureBox& Topic, const QImage& Srcpic)
{
    // The percent is clamped to 0..100 and the product is taken in 64 bits, so no input can
    // overflow it. The division rounds down: 33 percent of a bar 250 wide is 8250 / 100 = 82.
    const int width = int(qint64(qBound(0, psent, 100)) * Srcpic.width() / 100);
    // The source is read from row 1, so one row fewer is available.
    const int height = Srcpic.height() - 1;
    if (width <= 0 || height <= 0)
        return;
    // Column 0 is skipped as well: at 100 percent a bar 250 wide gives 249 columns, 1 to 249, and
    // the source rectangle stays inside the picture.
    const int taken = qMin(width, Srcpic.width() - 1);
    Topic.paintPicture(Srcpic, QRectF(Leftx, Topy, taken, height), PaintMode::Copy, QRect(1, 1, taken, height));
}

bool TextSenderWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool button = watched == Picture7 || watched == Label5;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (button) {
            Picture7->setPicture(Picture9);
            return true;
        }
        // The label starts the drag on the press itself, while the skin waits for a move with the
        // left button held.
        if (watched == Label2 && mouse->button() == Qt::LeftButton) {
            dragWindow();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && button) {
        // The normal picture is put back before the signal, since its receiver may end the
        // program.
        Picture7->setPicture(Picture8);
        emit okReleased();
        return true;
    } else if (event->type() == QEvent::MouseMove && watched == Picture6) {
        // For a move event button() is always NoButton; the buttons being held are in buttons().
        if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) {
            dragWindow();
            return true;
        }
    }
    // Events not used above go on to the base class, so the children still paint and behave as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void TextSenderWindow::closeEvent(QCloseEvent* event)
{
    // The base class handles the event first; closed() then lets TextSenderRun end the program
    // with the sender's result so far.
    QWidget::closeEvent(event);
    emit closed();
}

void TextSenderWindow::dragWindow()
{
    // The window system moves the borderless window with the pointer, as a drag on a title bar would.
    if (QWindow* handle = window()->windowHandle())
        handle->startSystemMove();
}

} // namespace lv
