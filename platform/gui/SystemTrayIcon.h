// The real tray icon: QSystemTrayIcon with the menu Open / Close. A single click does nothing, a double
// click raises doubleClicked, the right button opens the menu.
//
// A picture file that is missing or unreadable is logged once and the icon keeps its previous picture;
// when there is none yet it takes the style's computer icon, so the icon and its menu are still there to
// open or close the program.
#pragma once

#include "platform/system/TrayIcon.h"

#include <QIcon>
#include <QSet>

class QMenu;
class QAction;
class QSystemTrayIcon;

namespace lv {

class SystemTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit SystemTrayIcon(QObject* parent = nullptr);
    ~SystemTrayIcon() override;

    bool hostAvailable() const override;
    void setMenuCaptions(const QString& open, const QString& close) override;

    QMenu* menu() const { return menu_; }

protected:
    bool showIcon(const QString& pictureFile, const QString& tip) override;
    void changeIcon(const QString& pictureFile, const QString& tip) override;
    void hideIcon() override;

private:
    QIcon picture(const QString& pictureFile);

    QSystemTrayIcon* icon_;
    QMenu* menu_;
    QAction* open_;
    QAction* close_;
    QIcon current_;
    QSet<QString> reportedMissing_;
};

} // namespace lv
