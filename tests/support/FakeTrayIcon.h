// A tray icon for tests: it keeps what it was asked to show, and the test plays the user (double click,
// menu items) and switches the notification area on and off.
#pragma once

#include "platform/system/TrayIcon.h"

namespace lv {

class FakeTrayIcon : public TrayIcon {
public:
    using TrayIcon::TrayIcon;

    bool hostAvailable() const override { return hostAvailable_; }
    void setHostAvailable(bool available) { hostAvailable_ = available; }
    void setMenuCaptions(const QString& open, const QString& close) override
    {
        openCaption = open;
        closeCaption = close;
    }

    void doubleClick() { emit doubleClicked(); }
    void chooseOpen() { emit openChosen(); }
    void chooseClose() { emit closeChosen(); }

    // What the notification area shows now (empty while no icon is shown), and how often it was changed.
    QString picture;
    QString tip;
    QString openCaption;
    QString closeCaption;
    int adds = 0;
    int changes = 0;
    int removals = 0;

protected:
    bool showIcon(const QString& pictureFile, const QString& newTip) override
    {
        picture = pictureFile;
        tip = newTip;
        ++adds;
        return true;
    }
    void changeIcon(const QString& pictureFile, const QString& newTip) override
    {
        picture = pictureFile;
        tip = newTip;
        ++changes;
    }
    void hideIcon() override
    {
        picture.clear();
        tip.clear();
        ++removals;
    }

private:
    bool hostAvailable_ = true;
};

} // namespace lv
