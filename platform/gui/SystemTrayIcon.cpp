// QSystemTrayIcon behind the tray interface.
#include "platform/gui/SystemTrayIcon.h"

#include "platform/LvError.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QSystemTrayIcon>

namespace lv {

// The menu has no parent, so the destructor must delete it. Members initialise in declaration
// order, and menu_ has to come before open_ and close_, which are created from it. Both entries
// stay blank until setMenuCaptions.
SystemTrayIcon::SystemTrayIcon(QObject* parent)
    : TrayIcon(parent), icon_(new QSystemTrayIcon(this)), menu_(new QMenu), open_(menu_->addAction(QString())),
      close_(menu_->addAction(QString()))
{
    icon_->setContextMenu(menu_);
    connect(open_, &QAction::triggered, this, [this] { guardBoundary("tray menu Open", [this] { emit openChosen(); }); });
    connect(close_, &QAction::triggered, this, [this] { guardBoundary("tray menu Close", [this] { emit closeChosen(); }); });
    // Other activation reasons, such as a single click, are dropped here; Qt opens the context
    // menu by itself.
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            guardBoundary("tray double click", [this] { emit doubleClicked(); });
    });
}

SystemTrayIcon::~SystemTrayIcon()
{
    // Its two actions go with it; icon_, a child of this object, is deleted later by the QObject
    // base.
    delete menu_; // a QMenu cannot be the child of a non-widget
}

bool SystemTrayIcon::hostAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::setMenuCaptions(const QString& open, const QString& close)
{
    open_->setText(open);
    close_->setText(close);
}

QIcon SystemTrayIcon::picture(const QString& pictureFile)
{
    const QPixmap loaded(pictureFile);
    if (!loaded.isNull()) {
        current_ = QIcon(loaded);
        return current_;
    }
    // One warning per file name for this object's lifetime, so a repeatedly changing icon does not
    // flood the log.
    if (!reportedMissing_.contains(pictureFile)) {
        reportedMissing_.insert(pictureFile);
        qWarning("tray picture %s missing or unreadable; previous picture kept", qPrintable(pictureFile));
    }
    if (current_.isNull())
        current_ = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    return current_;
}

bool SystemTrayIcon::showIcon(const QString& pictureFile, const QString& tip)
{
    icon_->setIcon(picture(pictureFile));
    icon_->setToolTip(tip);
    icon_->show();
    return icon_->isVisible();
}

// Leaves visibility alone: a hidden icon stays hidden until showIcon.
void SystemTrayIcon::changeIcon(const QString& pictureFile, const QString& tip)
{
    icon_->setIcon(picture(pictureFile));
    icon_->setToolTip(tip);
}

void SystemTrayIcon::hideIcon()
{
    icon_->hide();
}

} // namespace lv
