// The About box.
#include "monitor/Form16.h"

#include "monitor/DialogRules.h"
#include "platform/Messages.h"
#include "platform/gui/ClassicFont.h"

#include <QResizeEvent>
#include <QShowEvent>

namespace lv {

Form16::Form16(const AboutFacts& facts, QWidget* parent)
    : PictureBox(parent)
{
    setObjectName(registryName());
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About")); // a fixed caption, the same in every language
    setBackColor(QColor(192, 255, 255));
    setForeColor(QColor(64, 64, 64));
    // The client size to start with. Once the window is visible, holdOuterSize corrects it for the
    // real frame.
    resize(kPictureSize);
    for (int i = 0; i < int(Picture1.size()); ++i)
        Picture1[size_t(i)] = QImage(QStringLiteral(":/monitor/about-%1.png").arg(i));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(classicFont(QStringLiteral("MS Sans Serif"), 12, true));
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 192));
    Label1->setPalette(palette);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setGeometry(288, 48, 105, 17);

    // Load.
    Label1->setText(QString::fromLatin1(kVersion));
    // The fixed caption stays unless the web server is switched on. The address may still be empty
    // here, so aboutCaption gets it as it is.
    if (facts.webEnabled)
        setWindowTitle(aboutCaption(true, facts.webUrl));
    // An unknown edition leaves pictureIndex_ at -1: the message appears, and the box still opens
    // with its version label but no picture.
    if (const auto picture = aboutPicture(facts.edition))
        pictureIndex_ = *picture;
    else
        Messages::show(QStringLiteral("Not find Setting.OEMVersion in Form16"), facts.programName);
    paintEditionPicture();
}

void Form16::paintEditionPicture()
{
    clear();
    // The index is tested first because -1 cast to size_t would reach far outside the array. The
    // picture is stretched to the current client area.
    if (pictureIndex_ >= 0 && !Picture1[size_t(pictureIndex_)].isNull())
        paintPicture(Picture1[size_t(pictureIndex_)], QRectF(0, 0, width(), height()));
}

bool Form16::holdOuterSize()
{
    // The outer size is held; the window manager's frame (none offscreen) is what lies around the client.
    if (!isWindow() || !isVisible())
        return false;
    // The difference between frameGeometry and size is the frame's thickness. With a frame adding
    // 6 x 24 pixels the client becomes 508 x 276, which is kPictureSize.
    const QSize client = kOuterSize - (frameGeometry().size() - size());
    // Stopping at the right size ends the recursion, since the resize below leads back here
    // through resizeEvent.
    if (size() == client || !client.isValid())
        return false;
    resize(client);
    return true;
}

void Form16::resizeEvent(QResizeEvent* event)
{
    // If holdOuterSize changes the size, painting is left to the resize event that follows, so the
    // picture is not drawn for a size about to be replaced.
    PictureBox::resizeEvent(event);
    if (!holdOuterSize())
        paintEditionPicture();
}

void Form16::showEvent(QShowEvent* event)
{
    // Resizes before the window is visible are not corrected, so the size has to be checked again
    // on showing.
    PictureBox::showEvent(event);
    holdOuterSize();
}

} // namespace lv
