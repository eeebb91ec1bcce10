// One run of TextSender after its argument was split: in a shown run the window in the passed language
// with the outcome on its status label until the user presses OK; in a hidden run no window, no language
// table, no message box, and an end as soon as the outcome is known, HiddenRunLimitMs at the latest.
#pragma once

#include "tools/textsender/SmsCommandLine.h"
#include "tools/textsender/SmsSender.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace lv {

class TextSenderWindow;

// The texts of a shown run and the two captions, from the language table (column `language` + 1).
struct TextSenderTexts {
    SmsTexts sms;
    std::optional<QString> okCaption;     // text 70; nothing when it cannot be read
    std::optional<QString> statusCaption; // text 184
};
// Reads the texts from "\database\LangData.mdb"; all stay empty (and the captions unset) when the table
// cannot be read or has no column for `language`.
TextSenderTexts loadTextSenderTexts(Integer language);

class TextSenderRun : public QObject {
    Q_OBJECT
public:
    static constexpr int HiddenRunLimitMs = 30000;

    explicit TextSenderRun(SmsCommandLine fields, QObject* parent = nullptr);
    ~TextSenderRun() override;

    // Loads the window (shown run) and starts sending.
    void start();

    SmsSender& sender() { return *sender_; }
    TextSenderWindow* window() { return window_.get(); }
    const SmsCommandLine& fields() const { return fields_; }
    void setHiddenRunLimit(int ms) { limit_.setInterval(ms); }

signals:
    // The program is to end with this exit status (0 the message was sent, 1 not).
    void ended(int exitStatus);

private:
    void end();

    SmsCommandLine fields_;
    std::unique_ptr<TextSenderWindow> window_;
    std::unique_ptr<SmsSender> sender_;
    QTimer limit_;
    bool ended_ = false;
};

} // namespace lv
