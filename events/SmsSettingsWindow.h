// The SMS settings window: the gateway, account, password, phone number and api_id with which the alarm
// handling starts TextSender, and the alarms that send an SMS. OK stores them in the settings and Set.qcf
// (the password protected); the test button sends a test SMS with the settings as they stand in the window.
// The password box is masked, and the password reaches TextSender on its standard input only.
#pragma once

#include "events/NotificationWindow.h"
#include "platform/Values.h"

class QComboBox;

namespace lv {

class SmsSettingsWindow : public NotificationWindow {
    Q_OBJECT
public:
    static QString registryName() { return QStringLiteral("Form9"); }

    // The three gateways in index order (their home pages): Every8d, Clickatell, VoipCheap.
    static QStringList gatewayEntries();

    // Loads the window (hidden) from the settings globals.
    explicit SmsSettingsWindow(QWidget* parent = nullptr);

    void SetFont(const QString& FontString);
    void Resizeinit();

    // Starts TextSender with the eight fields (the same builder as the alarm path); ShowT "T" asks it to
    // show its window. Returns at once.
    void SendMsg(Integer severmun, const QString& name, const QString& pass, const QString& phonemun,
                 const QString& msg, const QString& apiid, const QString& ShowT);

    // The gateway list's choice, as a click on it makes it.
    void chooseGateway(int index);
    // The test SMS by the chosen gateway; nothing when none is chosen.
    void SendTestSms();
    // OK: the fields and the grid into the settings, Set.qcf written, the window unloaded.
    void confirm() override;

    QComboBox* gatewayList() const { return gateways_; }
    QLineEdit* accountBox() const { return account_; }
    QLineEdit* passwordBox() const { return password_; }
    QLineEdit* phoneBox() const { return phone_; }
    QLineEdit* apiIdBox() const { return apiId_; }
    Integer chosenGateway() const { return chosen_; }

protected:
    void testSend() override { SendTestSms(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitLanguage();
    int titleLeft() const;

    QComboBox* gateways_;
    QLineEdit* account_;
    QLineEdit* password_;
    QLineEdit* phone_;
    QLineEdit* apiId_;
    Integer chosen_ = -1;
    bool loaded_ = false;
};

} // namespace lv
