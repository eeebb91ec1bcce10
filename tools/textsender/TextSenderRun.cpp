// TextSender's start-up, language texts and end.
#include "tools/textsender/TextSenderRun.h"

#include "platform/WaitingEvents.h"
#include "shared/FontSubstitutes.h"
#include "shared/Language.h"
#include "tools/textsender/TextSenderWindow.h"

namespace lv {

namespace {
constexpr int kOkText = 70;
constexpr int kStatusText = 184;
constexpr int kFirstStatusText = 228; // 228..234: StatusTexts 0..6
constexpr int kFirstResultText = 235; // 235..245: ResultTexts 0..10
constexpr int kFirstErrorText = 246;  // 246..271: ErrorTexts 0..25
} // namespace

TextSenderTexts loadTextSenderTexts(Integer language)
{
    // Each early return hands back this empty set; with the captions unset, the window keeps its
    // design captions.
    TextSenderTexts texts;
    // The check must come before the table is indexed, since a negative number cast to size_t
    // would become a huge index.
    if (language < 0 || language >= kLanguageCount) {
        qWarning("TextSender: the language table has no language %d", int(language));
        return texts;
    }
    if (!LoadLanguageTable())
        return texts;
    const LangTextArray& column = lv::language().LangTable[size_t(language)];
    texts.okCaption = column[kOkText];
    texts.statusCaption = column[kStatusText];
    for (int i = 0; i <= 6; ++i)
        texts.sms.StatusTexts[size_t(i)] = column[size_t(kFirstStatusText + i)];
    for (int i = 0; i <= 10; ++i)
        texts.sms.ResultTexts[size_t(i)] = column[size_t(kFirstResultText + i)];
    // ErrorTexts 18, for instance, is read from entry 246 + 18 = 264.
    for (int i = 0; i <= 25; ++i)
        texts.sms.ErrorTexts[size_t(i)] = column[size_t(kFirstErrorText + i)];
    return texts;
}

TextSenderRun::TextSenderRun(SmsCommandLine fields, QObject* parent)
    : QObject(parent), fields_(std::move(fields))
{
    limit_.setSingleShot(true);
    limit_.setInterval(HiddenRunLimitMs);
    // The timer is started only in start(), after sender_ has been created, so the pointer is set
    // whenever this runs.
    connect(&limit_, &QTimer::timeout, this, [this] {
        qWarning("TextSender: no outcome within %d ms; the send is given up", limit_.interval());
        sender_->SendFailed();
    });
}

TextSenderRun::~TextSenderRun() = default;

void TextSenderRun::start()
{
    TextSenderTexts texts;
    if (fields_.show) {
        window_ = std::make_unique<TextSenderWindow>();
        letWaitingEventsRun();
        const bool japanese = fields_.language == 10;
        // A language outside the table falls back to 0 for the fonts only; loadTextSenderTexts()
        // gets the number unchanged and leaves the texts empty.
        installFontSubstitutes(fields_.language >= 0 && fields_.language < kLanguageCount ? fields_.language : 0);
        window_->SetFont(japanese ? japaneseFontName() : latinFontName());
        texts = loadTextSenderTexts(fields_.language);
        if (texts.okCaption)
            window_->Label5->setText(*texts.okCaption);
        if (texts.statusCaption)
            window_->Label2->setText(*texts.statusCaption);
        window_->show();
        connect(window_.get(), &TextSenderWindow::okReleased, this, [this] { end(); });
        connect(window_.get(), &TextSenderWindow::closed, this, [this] { end(); });
    }
    sender_ = std::make_unique<SmsSender>(texts.sms, fields_.show);
    if (window_) {
        // The sender starts from the caption on screen, because SendFailed() appends to it: a
        // failure before any other status reads "<caption>-<failure>".
        sender_->setLabel(window_->Label2->text());
        connect(sender_.get(), &SmsSender::labelChanged, window_.get(), [this](const QString& text) { window_->Label2->setText(text); });
        connect(sender_.get(), &SmsSender::progress, window_.get(), [this](int psent) { window_->ShowProgress(psent); });
    } else {
        // A hidden run ends with its outcome, and never later than the limit.
        connect(sender_.get(), &SmsSender::finished, this, [this] { end(); });
        // The limit has to run before SendMsg(), which can finish before it returns; the slot
        // below then stops it.
        limit_.start();
    }
    // This is connected before SendMsg() for the same reason: a gateway number outside 0..2 emits
    // finished() inside that call.
    connect(sender_.get(), &SmsSender::finished, this, [this](bool success) {
        limit_.stop();
        qInfo("TextSender: %s", success ? "the gateway took the message" : "the message was not sent");
    });
    // SendMsg() changes fields_ itself, so fields() gives the encoded message from here on.
    sender_->SendMsg(fields_);
}

void TextSenderRun::end()
{
    // OK and a close of the window can both arrive in one run; only the first is passed on.
    if (ended_)
        return;
    ended_ = true;
    // The window's signals are connected before sender_ exists, hence the null test. Pressing OK
    // before an outcome is known gives 1.
    emit ended(sender_ && sender_->succeeded() ? 0 : 1);
}

} // namespace lv
