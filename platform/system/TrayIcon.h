// The program's icon in the notification area: a picture and a tip, a double click that opens the monitor
// window, and a menu with Open and Close. The real icon (SystemTrayIcon) needs Qt Widgets; tests use
// FakeTrayIcon. The public calls keep the rules of the classic calls for every implementation:
// the tip is cut to the 63 characters the notification area kept, a change or removal of an icon that is
// not shown does nothing, and adding fails while no notification area is there (the caller tries again).
#pragma once

#include <QObject>
#include <QString>

namespace lv {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxTipLength = 63; // 64 characters with the terminating NUL
    // The tip as the notification area keeps it.
    static QString fitTip(const QString& tip);

    using QObject::QObject;

    // Whether a notification area is there to take an icon.
    virtual bool hostAvailable() const = 0;
    // The captions of the menu items Open and Close.
    virtual void setMenuCaptions(const QString& open, const QString& close) = 0;

    // Shows the icon with the picture file and tip; true when it was added (or already shown).
    bool add(const QString& pictureFile, const QString& tip);
    // Changes picture and tip of the shown icon.
    void modify(const QString& pictureFile, const QString& tip);
    // Takes the icon away.
    void remove();
    bool isShown() const { return shown_; }

signals:
    void doubleClicked(); // left double click on the icon
    void openChosen();    // menu item Open
    void closeChosen();   // menu item Close

protected:
    virtual bool showIcon(const QString& pictureFile, const QString& tip) = 0;
    virtual void changeIcon(const QString& pictureFile, const QString& tip) = 0;
    virtual void hideIcon() = 0;

private:
    bool shown_ = false;
};

} // namespace lv
