// The main program's icon in the notification area and the status it shows. Timer3 adds the icon about a
// second after start-up and tries again each second while no notification area takes it; the picture
// "\Image\Ico<level>.ico" of the program folder and the tip "<program>(<status word>)" follow the status
// level from then on; shutdown removes the icon. A missing picture file is left to the icon, which keeps
// its previous picture (see SystemTrayIcon).
#pragma once

#include "platform/LvTimer.h"
#include "platform/Values.h"

#include <QObject>
#include <QString>

namespace lv {

class TrayIcon;

// The status word of a level: text 272, 218 or 219 of the current language for levels 0, 1 and 2; the
// empty text for any other level.
QString GetStatusText(Integer level);

class TrayStatus : public QObject {
    Q_OBJECT
public:
    // `programName` and `statusLevel` are the main window's, read at each use.
    TrayStatus(const QString& programName, const Integer& statusLevel, QObject* parent = nullptr);
    ~TrayStatus() override;

    // The icon to drive (not owned); without one Timer3 is never enabled. Also sets the menu captions and
    // keeps them following the language.
    void attachIcon(TrayIcon* icon);
    TrayIcon* icon() const { return icon_; }

    // Timer3: one second; the tick adds the icon and switches itself off once the icon is there.
    LvTimer Timer3{nullptr, 1000, false};
    void Timer3Tick();

    // Shows `level`: loads its picture and, while the icon exists, changes picture and tip. Before the icon
    // exists only the picture changes; the first tick then adds the icon of the current status level.
    void SetTrayStatus(Integer level);
    // Removes the icon when it exists.
    void DeleteTrayIcon();

    // 1 while the icon exists, 0 while there is none.
    Long TrayIconId = 0;
    // The picture file last loaded.
    QString TrayIconPicture;

    static QString pictureFile(Integer level);
    QString tip(Integer level) const;

signals:
    // Double click or the menu item Open: show the monitor window.
    void openRequested();
    // The menu item Close.
    void closeRequested();

private:
    void applyMenuCaptions();

    const QString& programName_;
    const Integer& statusLevel_;
    TrayIcon* icon_ = nullptr;
};

} // namespace lv
