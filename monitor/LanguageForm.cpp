// The language picker.
#include "monitor/LanguageForm.h"

#include "platform/Messages.h"
#include "shared/FontSubstitutes.h"
#include "shared/Language.h"
#include "shared/SetFile.h"
#include "shared/SettingsGlobals.h"

#include <QResizeEvent>

namespace lv {

namespace {

// The buttons' places by language index (pixels): the design's three rows of three and a last row of two.
constexpr QPoint kButtonPlaces[kLanguageButtons] = {
    {16, 112}, {136, 112}, {256, 112}, {16, 160}, {136, 16}, {256, 16},
    {16, 64},  {136, 64},  {256, 64},  {16, 16},  {136, 160},
};
constexpr QSize kButtonSize(100, 35);

} // namespace

LanguageForm::LanguageForm(const QString& edition, QWidget* parent)
    : PictureBox(parent)
{
    setObjectName(registryName());
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Language")); // a fixed caption, the same in every language
    setBackColor(QColor(225, 248, 253));
    BackPic = QImage(QStringLiteral(":/monitor/monitor-band.png"));
    resize(kDesignWidth, kDesignHeight);

    for (int i = 0; i < kLanguageButtons; ++i) {
        auto* button = new PictureBox(this);
        button->setObjectName(QStringLiteral("Picture1_%1").arg(i));
        button->setPicture(QImage(QStringLiteral(":/monitor/language-%1.png").arg(i)));
        button->setGeometry(QRect(kButtonPlaces[i], kButtonSize));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &PictureBox::mouseUp, this, [this, button, i](Qt::MouseButton b, QPointF pos) {
            if (b == Qt::LeftButton && button->rect().contains(pos.toPoint()))
                Picture1_Click(i);
        });
        Picture1[size_t(i)] = button;
    }

    // Load.
    if (const auto shown = languageButtonVisibility(edition)) {
        for (int i = 0; i < kLanguageButtons; ++i)
            Picture1[size_t(i)]->setVisible((*shown)[size_t(i)]);
    } else {
        Messages::show(QStringLiteral("Not find Setting.OEMVersion in LangForm"));
    }
    paintBand();
}

void LanguageForm::paintBand()
{
    clear();
    if (!BackPic.isNull())
        paintPicture(BackPic, QRectF(0, 0, width(), kBandHeight));
}

void LanguageForm::resizeEvent(QResizeEvent* event)
{
    PictureBox::resizeEvent(event);
    paintBand();
}

void LanguageForm::Picture1_Click(int i)
{
    settings().LanguageIndex = Integer(i);
    // Chinese and Korean texts take the Noto CJK face of their language, not the first one fontconfig finds
    // (the Japanese one, whose Han characters have other forms).
    installFontSubstitutes(Integer(i));
    // The language change closes this window (it is unloaded, and destroyed once control is back in the
    // event loop); the settings file is written after it.
    ApplyLanguage(Integer(i));
    if (!SaveSetFile())
        qWarning("The language %d is in use but Set.qcf could not be written", i);
}

} // namespace lv
