// The e-mail settings window: the mail server, sender, receiver and subject with which the alarm handling
// starts Epistra, and the alarms that send a mail. OK stores them in the settings and Set.qcf; the test
// button sends a test mail with the texts as they stand in the boxes. Closing it otherwise drops the edits.
#pragma once

#include "events/NotificationWindow.h"

#include <array>

namespace lv {

class MailSettingsWindow : public NotificationWindow {
    Q_OBJECT
public:
    // The window registry's name of the window; FormOpen(5) while it is loaded.
    static QString registryName() { return QStringLiteral("Form5"); }
    static constexpr int kFormNumber = 5;

    // Loads the window (hidden) from the settings globals.
    explicit MailSettingsWindow(QWidget* parent = nullptr);

    void InitLanguage();
    void SetFont(const QString& FontString);
    void Resizeinit();

    // The boxes in the order of MailFields: server, sender name, sender address, receiver name, receiver
    // address, subject (Text1, Text3, Text2, Text5, Text4, Text6).
    QLineEdit* box(int field) const { return boxes_[size_t(field)]; }

    // The test mail: Epistra with the boxes' texts, the server as typed and the others trimmed.
    void SendTestMail();
    // OK: the boxes and the grid into the settings, Set.qcf written, the window unloaded.
    void confirm() override;

protected:
    void testSend() override { SendTestMail(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<QLineEdit*, 6> boxes_{};
    bool loaded_ = false;
};

} // namespace lv
