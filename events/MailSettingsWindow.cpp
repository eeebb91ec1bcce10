// The e-mail settings window.
#include "events/MailSettingsWindow.h"

#include "controls/ControlFont.h"
#include "platform/LvError.h"
#include "shared/Language.h"
#include "shared/NotificationCommands.h"
#include "shared/SetFile.h"
#include "shared/SettingsGlobals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lv {

namespace {
// Column places in twips. The left boxes end at 2640 + 1695 = 4335, just before the right labels
// at 4440.
constexpr int kLeftLabel = 120;
constexpr int kRightLabel = 4440;
constexpr int kLeftBox = 2640;
constexpr int kRightBox = 6960;
constexpr int kBoxWidth = 1695; // the left boxes of rows 2 and 3 end before the right labels

// Leading and trailing blanks removed; tabs and line ends stay, as typed.
QString trimBlanks(const QString& text)
{
    // Both scans stop where they meet, so a text of three blanks gives first = last = 3 and an
    // empty result.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}
} // namespace

MailSettingsWindow::MailSettingsWindow(QWidget* parent)
    : NotificationWindow({registryName(), QStringLiteral("title-mail"), 360, true, 6, 3000, 3120, QSize(12675, 9000)}, parent)
{
    setObjectName(registryName());
    setWindowState(Qt::WindowMaximized);
    // Labels and boxes by row: server; sender name and address; receiver name and address; subject.
    placeLabel(0, kLeftLabel, 1200);
    placeLabel(1, kLeftLabel, 1680);
    placeLabel(2, kRightLabel, 1680);
    placeLabel(3, kLeftLabel, 2160);
    placeLabel(4, kRightLabel, 2160);
    placeLabel(5, kLeftLabel, 2640);
    boxes_[0] = placeBox(QStringLiteral("Text1"), kLeftBox, 1200, kBoxWidth);
    boxes_[1] = placeBox(QStringLiteral("Text3"), kLeftBox, 1680, kBoxWidth);
    boxes_[2] = placeBox(QStringLiteral("Text2"), kRightBox, 1680, kBoxWidth);
    boxes_[3] = placeBox(QStringLiteral("Text5"), kLeftBox, 2160, kBoxWidth);
    boxes_[4] = placeBox(QStringLiteral("Text4"), kRightBox, 2160, kBoxWidth);
    boxes_[5] = placeBox(QStringLiteral("Text6"), kLeftBox, 2640, kBoxWidth);

    passOver([&] { SetFont(language().LanguageFont); });
    passOver([&] { InitLanguage(); });
    const SettingsGlobals& s = settings();
    for (int f = 0; f < 6; ++f)
        boxes_[size_t(f)]->setText(s.MailFields[size_t(f)]);
    // Filled after InitLanguage, which has set up the grid's titles by then.
    passOver([&] { grid_->fill(s.MailAlarmFlags); });
    Resizeinit();
}

void MailSettingsWindow::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
}

void MailSettingsWindow::InitLanguage()
{
    // The six captions are texts 185 to 190 in label order, so label 5, the subject, takes text
    // 190.
    const LangTextArray& t = language().LangText;
    for (int i = 0; i < 6; ++i)
        labels_[size_t(i)]->setText(t[size_t(185 + i)]);
    setWindowTitle(t[191]);
    testCaption_->setText(t[192]);
    ok_->setText(t[220]);
    grid_->setUpTitles(language().EventGridTitles, t, language().LanguageFont);
}

void MailSettingsWindow::Resizeinit()
{
    // The grid's top has to be recorded before layOutCommon, which subtracts it to get the grid's
    // height. Setting loaded_ lets resizeEvent lay out from here on.
    gridTopRecorded_ = grid_->y();
    loaded_ = true;
    layOutCommon(width() - title_.width(), 0);
}

void MailSettingsWindow::resizeEvent(QResizeEvent* event)
{
    NotificationWindow::resizeEvent(event);
    if (!loaded_)
        return;
    guardBoundary("mail settings resize", [&] {
        // Only the boxes with nothing to their right stretch, up to 10 pixels from the window's
        // edge: a box at x = 464 in a window 800 wide becomes 326 wide. Boxes 1 and 3 keep their
        // width because the right-hand labels stand beside them. In a window too narrow for a
        // positive width the box keeps its last size.
        for (int f : {0, 2, 4, 5}) {
            QLineEdit* b = boxes_[size_t(f)];
            const int w = width() - b->x() - 10;
            if (w > 0)
                b->resize(w, b->height());
        }
        layOutCommon(width() - title_.width(), 0);
    });
}

void MailSettingsWindow::SendTestMail()
{
    std::array<QString, 6> fields;
    fields[0] = boxes_[0]->text();
    for (int f = 1; f < 6; ++f)
        fields[size_t(f)] = trimBlanks(boxes_[size_t(f)]->text());
    // The fields come from the boxes and not from the settings, so edits can be tried before OK
    // stores them. The result is ignored because startProgram has already told a failure and
    // nothing needs undoing.
    startProgram(epistraStart(fields, QStringLiteral("TEST OK"), true, settings().LanguageIndex), QStringLiteral("Epistra"));
}

void MailSettingsWindow::confirm()
{
    // The settings are filled first because SaveSetFile is given no values of its own. The texts
    // are stored as typed, without the trimming that the test mail applies. Unloading comes last,
    // since the boxes and the grid are still read before it.
    SettingsGlobals& s = settings();
    for (int f = 0; f < 6; ++f)
        s.MailFields[size_t(f)] = boxes_[size_t(f)]->text();
    s.MailAlarmFlags = grid_->readBack();
    SaveSetFile();
    unloadSelf();
}

} // namespace lv
