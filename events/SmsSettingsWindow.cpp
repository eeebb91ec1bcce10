// The SMS settings window.
#include "events/SmsSettingsWindow.h"

#include "controls/ControlFont.h"
#include "platform/LvError.h"
#include "platform/gui/Twips.h"
#include "shared/Language.h"
#include "shared/NotificationCommands.h"
#include "shared/SetFile.h"
#include "shared/SettingsGlobals.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace lv {

namespace {
// Shows the stored SMS settings in widgets, lets the user edit and test them, and writes them back
// on confirmation. The constructor builds the boxes, fills them from the global settings and ends
// with Resizeinit, which turns on the layout work in resizeEvent. Until confirm runs, edits live
// in the widgets only. The test send reads those widgets, and takes its gateway from chosen_ and
// not from the list, so the two can differ after loading.
constexpr int kLeftLabel = 120;
constexpr int kLeftBox = 2640;
constexpr int kBoxWidth = 2895;
constexpr int kTitleWidth = 2655;
const QString kTestText = QStringLiteral("Send Test OK");

int px(double twips)
{
    return int(std::lround(twipsToPixels(twips)));
}
} // namespace

QStringList SmsSettingsWindow::gatewayEntries()
{
    return {QStringLiteral("http://www.every8d.com"), QStringLiteral("http://www.clickatell.com"),
            QStringLiteral("http://www.voipcheap.com")};
}

SmsSettingsWindow::SmsSettingsWindow(QWidget* parent)
    : NotificationWindow({registryName(), QStringLiteral("title-sms"), 480, false, 5, 3240, 3360, QSize(12675, 9000)}, parent)
{
    setObjectName(registryName());
    setWindowTitle(QStringLiteral("SMS")); // a fixed caption, the same in every language
    // Label indexes: 0 gateway, 1 account, 2 api_id, 3 password, 4 phone number.
    placeLabel(0, kLeftLabel, 1440);
    placeLabel(1, kLeftLabel, 1920);
    placeLabel(2, 5760, 1920);
    placeLabel(3, kLeftLabel, 2400);
    placeLabel(4, kLeftLabel, 2880);
    gateways_ = new QComboBox(this);
    gateways_->setObjectName(QStringLiteral("Combo1"));
    gateways_->setGeometry(px(kLeftBox), px(1440), px(4095), gateways_->sizeHint().height());
    account_ = placeBox(QStringLiteral("Text3"), kLeftBox, 1920, kBoxWidth);
    apiId_ = placeBox(QStringLiteral("Text1"), 8280, 1920, kBoxWidth);
    password_ = placeBox(QStringLiteral("Text5"), kLeftBox, 2400, kBoxWidth);
    // Password echo changes the display only: text() still gives the typed characters, which
    // SendTestSms and confirm read.
    password_->setEchoMode(QLineEdit::Password);
    phone_ = placeBox(QStringLiteral("Text6"), kLeftBox, 2880, kBoxWidth);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the
    // constructor calls chooseGateway itself after selecting the stored entry.
    connect(gateways_, &QComboBox::activated, this,
            [this](int index) { guardBoundary("SMS gateway", [&] { chooseGateway(index); }); });

    passOver([&] { SetFont(language().LanguageFont); });
    passOver([&] { InitLanguage(); });
    gateways_->addItems(gatewayEntries());
    const SettingsGlobals& s = settings();
    const Integer stored = s.SmsFields.SmsGatewayIndex;
    // With three entries, a stored 5 selects nothing (-1). chooseGateway(-1) then hides the api_id
    // box and sets chosen_ to -1, so the stored value has to be put back after that call.
    gateways_->setCurrentIndex(stored >= 0 && stored < gateways_->count() ? stored : -1);
    chooseGateway(gateways_->currentIndex());
    chosen_ = stored; // a stored index outside the list stays chosen: the test then sends nothing
    account_->setText(s.SmsFields.Account);
    password_->setText(s.SmsFields.Password);
    apiId_->setText(s.SmsFields.ApiId);
    phone_->setText(s.SmsFields.PhoneNumber);
    passOver([&] { grid_->fill(s.SmsAlarmFlags); });
    Resizeinit();
}

void SmsSettingsWindow::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
}

void SmsSettingsWindow::InitLanguage()
{
    const LangTextArray& t = language().LangText;
    labels_[0]->setText(t[224]);
    labels_[2]->setText(QStringLiteral("api_id")); // the gateway's own field name: fixed in every language
    labels_[1]->setText(t[225]);
    labels_[3]->setText(t[226]);
    labels_[4]->setText(t[227]);
    testCaption_->setText(t[192]);
    grid_->setUpTitles(language().EventGridTitles, t, language().LanguageFont);
    ok_->setText(t[220]);
}

// Depends on the current width, so it is worked out again at each layout to keep the title block
// 600 twips from the right edge.
int SmsSettingsWindow::titleLeft() const
{
    return width() - px(kTitleWidth) - px(600);
}

void SmsSettingsWindow::Resizeinit()
{
    gridTopRecorded_ = grid_->y();
    loaded_ = true;
    layOutCommon(titleLeft(), 0);
}

void SmsSettingsWindow::resizeEvent(QResizeEvent* event)
{
    NotificationWindow::resizeEvent(event);
    if (!loaded_)
        return;
    guardBoundary("SMS settings resize", [&] {
        // These boxes keep their left edge and stretch to 150 twips from the window's right edge.
        // When the window is too narrow for that, w is zero or negative and the box keeps its last
        // width.
        for (QLineEdit* b : {apiId_, password_, phone_}) {
            const int w = width() - b->x() - px(150);
            if (w > 0)
                b->resize(w, b->height());
        }
        layOutCommon(titleLeft(), 0);
    });
}

// Only entry 1 shows the api_id box. Hiding it keeps its text, which confirm still stores.
void SmsSettingsWindow::chooseGateway(int index)
{
    apiId_->setVisible(index == 1);
    chosen_ = Integer(index);
}

void SmsSettingsWindow::SendMsg(Integer severmun, const QString& name, const QString& pass, const QString& phonemun,
                                const QString& msg, const QString& apiid, const QString& ShowT)
{
    // The values are matched to the members of SmsSettings by position, so this order must follow
    // the struct's.
    const SmsSettings fields{severmun, name, pass, phonemun, apiid};
    startProgram(textSenderStart(fields, msg, ShowT == QLatin1String("T"), settings().LanguageIndex),
                 QStringLiteral("TextSender"));
}

void SmsSettingsWindow::SendTestSms()
{
    switch (chosen_) {
    // These gateways are sent no api_id, even when the hidden box still holds text.
    case 0:
    case 2:
        SendMsg(chosen_, account_->text(), password_->text(), phone_->text(), kTestText, QString(), QStringLiteral("T"));
        break;
    case 1:
        SendMsg(chosen_, account_->text(), password_->text(), phone_->text(), kTestText, apiId_->text(), QStringLiteral("T"));
        break;
    default:
        break; // no gateway chosen
    }
}

void SmsSettingsWindow::confirm()
{
    SmsSettings& sms = settings().SmsFields;
    // Takes the list's selection, not chosen_: confirming with nothing selected stores -1 in place
    // of an out-of-range index.
    sms.SmsGatewayIndex = Integer(gateways_->currentIndex());
    sms.Account = account_->text();
    sms.Password = password_->text();
    sms.ApiId = apiId_->text();
    sms.PhoneNumber = phone_->text();
    settings().SmsAlarmFlags = grid_->readBack();
    // Takes no arguments, so the settings must be assigned before this call.
    SaveSetFile();
    unloadSelf();
}

} // namespace lv
